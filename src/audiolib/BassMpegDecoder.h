#pragma once
// Internal to the audio library: the frames of an MPEG audio file decoded
// with libmpg123 into interleaved 16-bit PCM at the file's own rate, for the
// files whose encoder's header says exactly what they hold. Loading FFmpeg
// costs megabytes that the commonest kind of file does not need.
#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

namespace bassimpl {

class MpegDecoder {
public:
    MpegDecoder() = default;
    ~MpegDecoder();
    MpegDecoder(const MpegDecoder&) = delete;
    MpegDecoder& operator=(const MpegDecoder&) = delete;

    // Decodes the bytes [begin, end) of the open file `fd` (its own copy of
    // the descriptor is kept): the frames from the first one on, the tags
    // left out. True only when the frames are at `rate` and the decoder
    // would give exactly `frames` frames, the encoder's cuts made.
    bool Open(int fd, std::int64_t begin, std::int64_t end, int rate, std::int64_t frames);

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // As Decoder::Next and Decoder::Seek.
    bool Next(const std::int16_t*& data, int& frames);
    bool Seek(std::int64_t frame);

    // What the decoder reads: bytes [begin, end) of the file; `at` the next one.
    struct Source {
        int fd = -1;
        std::int64_t begin = 0, end = 0, at = 0;
    };

private:
    mpg123_handle_struct* handle_ = nullptr;
    Source source_;
    int rate_ = 0;
    int channels_ = 0;
    bool ended_ = false;
    std::vector<std::int16_t> out_;
};

}  // namespace bassimpl
