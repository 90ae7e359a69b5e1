#pragma once
// Internal to the audio library: quick looks at a local file's own bytes,
// where FFmpeg's figures are only a guess. Where the tags end and the audio
// begins, the true length of an MPEG audio file without a frame-count header
// (by hopping from frame header to frame header, nothing decoded), and the
// length of an Ogg file whose links differ in rate. Every search is bounded,
// so a file of gigabytes of zeros costs no more than a few megabytes of reads.
#include <cstdint>

namespace bassimpl {

// The bytes of a file without its tags: ID3v2 at the start, APE and ID3v1 at the end.
struct AudioSpan {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::int64_t Bytes() const { return end - begin; }
};

// Junk or zeros between frames longer than this end the search for audio.
constexpr std::int64_t kMaxAudioGapBytes = 4 << 20;
// An MPEG scan reads at most this much; longer files are extrapolated from it.
constexpr std::int64_t kMaxScanBytes = 32 << 20;

// Reads from an open descriptor (pread: its offset is not moved).
AudioSpan FindAudioSpan(int fd, std::int64_t fileSize);

struct MpegScan {
    std::int64_t frames = -1;      // decoded sample frames at `rate`; -1: not MPEG audio
    std::int64_t firstFrame = -1;  // offset of the first frame header
    int rate = 0;
    bool complete = false;  // false when extrapolated from the first kMaxScanBytes
};
// Counts the MPEG audio frames in the span (layers I to III, every version).
MpegScan ScanMpegFrames(int fd, AudioSpan span);

// The info frame (Xing or Info header) that an encoder may put first. FFmpeg
// takes one with a frame count as the file's header, not as audio, and cuts
// what the encoder's gapless tag (LAME's, or FFmpeg's own) says: the start
// cut always, the end cut only where it took its length from the header.
struct InfoFrame {
    bool counted = false;  // a frame count: the frame itself is not decoded
    int samples = 0;       // the frame's own length in samples
    std::int64_t startSkip = 0;
    std::int64_t endSkip = 0;
};
// Reads a few hundred bytes at `frameOffset`.
InfoFrame ReadInfoFrame(int fd, std::int64_t fileSize, std::int64_t frameOffset);

// For an Ogg file of several links (chained streams): the total length in
// frames at `outRate`, each link converted from its own rate. -1 for a
// file of one link, or for anything other than a chain of Vorbis or Opus links.
std::int64_t ChainedOggFrames(int fd, std::int64_t fileSize, int outRate);

}  // namespace bassimpl
