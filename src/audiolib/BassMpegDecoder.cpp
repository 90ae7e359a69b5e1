#include "audiolib/BassMpegDecoder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mpg123.h>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>

namespace bassimpl {

namespace {

// One MPEG frame is at most 1152 samples a channel; a few of them a call.
constexpr std::size_t kBlockSamples = 4 * 1152 * 2;
// Frames decoded ahead of a seek's target: 255 bytes of reservoir over
// frames of a dozen bytes of data at the lowest rates.
constexpr long kSeekPreframes = 32;

mpg123_ssize_t Read(void* from, void* buffer, std::size_t bytes) {
    auto* s = static_cast<MpegDecoder::Source*>(from);
    const std::int64_t left = s->end - s->at;
    const std::size_t want = static_cast<std::size_t>(
        std::clamp<std::int64_t>(left, 0, static_cast<std::int64_t>(std::min<std::size_t>(bytes, 1 << 30))));
    if (want == 0) return 0;
    ssize_t got;
    do {
        got = ::pread(s->fd, buffer, want, static_cast<off_t>(s->at));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    s->at += got;
    return got;
}

off_t Reposition(void* from, off_t offset, int whence) {
    auto* s = static_cast<MpegDecoder::Source*>(from);
    const std::int64_t size = s->end - s->begin;
    std::int64_t to = offset;
    if (whence == SEEK_CUR)
        to += s->at - s->begin;
    else if (whence == SEEK_END)
        to += size;
    else if (whence != SEEK_SET)
        return -1;
    if (to < 0 || to > size) return -1;
    s->at = s->begin + to;
    return static_cast<off_t>(to);
}

}  // namespace

MpegDecoder::~MpegDecoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
    if (source_.fd >= 0) ::close(source_.fd);
}

bool MpegDecoder::Open(int fd, std::int64_t begin, std::int64_t end, int rate, std::int64_t frames) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });  // needed by older libraries only
    if (begin < 0 || end <= begin || rate <= 0 || frames <= 0) return false;
    source_.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (source_.fd < 0) return false;
    source_.begin = source_.at = begin;
    source_.end = end;
    int rc = MPG123_OK;
    handle_ = mpg123_new(nullptr, &rc);
    if (!handle_) return false;
    // The encoder's cuts; no guessing in seeks; a second stream glued on
    // behind the first is not looked for (the caller checked the bytes).
    // (Its look at the end for a tag stays: without it, it cannot seek back
    // into the first frames.)
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN, 0);
    mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_FUZZY | MPG123_AUTO_RESAMPLE, 0);
    // After a seek, the frames before the target are decoded first to fill
    // the bit reservoir. At low rates (small frames, MPEG-2 above all) it
    // reaches back over many frames, and with too few a frame is dropped
    // and everything after the seek comes one frame early.
    mpg123_param(handle_, MPG123_PREFRAMES, kSeekPreframes, 0);
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return false;
    if (mpg123_replace_reader_handle(handle_, &Read, &Reposition, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &source_) != MPG123_OK)
        return false;
    mpg123_set_filesize(handle_, static_cast<off_t>(end - begin));
    long gotRate = 0;
    int gotChannels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &gotRate, &gotChannels, &encoding) != MPG123_OK || gotRate != rate ||
        encoding != MPG123_ENC_SIGNED_16 || gotChannels < 1 || gotChannels > 2)
        return false;
    if (mpg123_length(handle_) != frames) return false;
    rate_ = rate;
    channels_ = gotChannels;
    return true;
}

bool MpegDecoder::Next(const std::int16_t*& data, int& frames) {
    if (!handle_ || ended_) return false;
    if (out_.size() < kBlockSamples) out_.resize(kBlockSamples);
    for (;;) {
        std::size_t done = 0;
        const int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out_.data()),
                                   out_.size() * sizeof(std::int16_t), &done);
        const int got = static_cast<int>(done / (sizeof(std::int16_t) * channels_));
        if (got > 0 && (rc == MPG123_OK || rc == MPG123_DONE || rc == MPG123_NEW_FORMAT)) {
            data = out_.data();
            frames = got;
            return true;
        }
        if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && got == 0)) continue;
        // The end, a read error, or a damaged stretch it cannot get past.
        ended_ = true;
        return false;
    }
}

bool MpegDecoder::Seek(std::int64_t frame) {
    if (!handle_ || frame < 0) return false;
    if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) != static_cast<off_t>(frame)) return false;
    ended_ = false;
    return true;
}

}  // namespace bassimpl
