// The decoder over arbitrary bytes in a file named as MPEG audio, where
// libmpg123 takes a file whose encoder's header checks out and FFmpeg every
// other: it opens or refuses, decodes a bounded run, seeks and decodes
// again. A file libmpg123 took never gives more frames than it announced.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "audiolib/BassDecoder.h"

namespace {

// The first byte names the file: the two MPEG extensions the table lists
// most, so both ways of choosing a decoder are met.
std::string FilePath(std::uint8_t selector) {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    }();
    return folder + "/fuzz_audio_" + std::to_string(getpid()) + ((selector & 1) != 0 ? ".mp3" : ".mp2");
}

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void Fail(const char* what, long long a, long long b) {
    std::fprintf(stderr, "%s: %lld against %lld\n", what, a, b);
    std::abort();
}

// Decodes at most `blocks` blocks; the frames they held.
std::int64_t Decode(bassimpl::Decoder& decoder, int blocks) {
    std::int64_t total = 0;
    for (int i = 0; i < blocks; ++i) {
        const std::int16_t* data = nullptr;
        int frames = 0;
        if (!decoder.Next(data, frames)) break;
        if (frames < 0 || (frames > 0 && data == nullptr)) Fail("a block without its frames", frames, 0);
        // Every sample of the block is readable.
        volatile std::int32_t sum = 0;
        for (int s = 0; s < frames * decoder.Channels(); ++s) sum = sum + data[s];
        total += frames;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = FilePath(data[0]);
    if (!WriteFile(path, data + 1, size - 1)) return 0;
    {
        bassimpl::Decoder decoder;
        if (decoder.Open(path, false)) {
            if (decoder.Rate() <= 0 || decoder.Channels() < 1 || decoder.Channels() > 2)
                Fail("an open decoder's rate and channels", decoder.Rate(), decoder.Channels());
            const std::int64_t announced = decoder.ContainerFrames();
            const std::int64_t decoded = Decode(decoder, 400);
            if (decoder.WithoutFfmpeg() && decoded > announced) Fail("more frames than announced", decoded, announced);
            if (decoder.Seekable() && announced > 0) {
                const std::int64_t middle = announced / 2;
                if (decoder.Seek(middle)) {
                    const std::int64_t rest = Decode(decoder, 400);
                    if (decoder.WithoutFfmpeg() && middle + rest > announced)
                        Fail("more frames after the seek than announced", middle + rest, announced);
                }
            }
        }
    }
    unlink(path.c_str());
    return 0;
}
