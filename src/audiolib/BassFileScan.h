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

// Where the frames of an MPEG file begin and end (bytes before the first and
// after the last are not audio), and the lowest bit rate among the first
// kBoundsFrames frames and the last ones: a header's frame count beyond what
// the bytes hold at that rate is not believed. Reads the head and the tail only.
struct MpegBounds {
    std::int64_t firstFrame = -1;  // -1: no MPEG audio
    std::int64_t end = -1;
    int rate = 0;
    int lowestKbps = 0;
    std::int64_t Bytes() const { return end - firstFrame; }
};
constexpr int kBoundsFrames = 256;
MpegBounds FindMpegBounds(int fd, AudioSpan span);

// The info frame (Xing or Info header) that an encoder may put first. FFmpeg
// takes one with a frame count as the file's header, not as audio, and cuts
// what the encoder's gapless tag (LAME's, or FFmpeg's own) says: the start
// cut always, the end cut only where it took its length from the header.
struct InfoFrame {
    bool counted = false;  // a frame count: the frame itself is not decoded
    int samples = 0;       // the frame's own length in samples
    std::int64_t startSkip = 0;
    std::int64_t endSkip = 0;
    bool gaplessTag = false;        // the encoder's tag is there (its cuts are the two above)
    std::int64_t frameCount = -1;   // the header's count of the frames after it; -1: none
    std::int64_t streamBytes = -1;  // the header's count of the frames' bytes, its own frame's too; -1: none
};
// Reads a few hundred bytes at `frameOffset`.
InfoFrame ReadInfoFrame(int fd, std::int64_t fileSize, std::int64_t frameOffset);

// The length of an Ogg file in frames at `outRate` where FFmpeg's figure is
// wrong: a file of several links (chained streams), each link converted
// from its own rate, and an Opus file without its pre-skip. -1 for
// anything else (one link of Vorbis or FLAC, a multiplex).
std::int64_t OggFrames(int fd, std::int64_t fileSize, int outRate);

// A FLAC file's length in samples from its last frame's header, not from
// STREAMINFO, which an encoder that could not seek back leaves at 0 (and a
// damaged file may overstate); -1 when the span holds no FLAC.
std::int64_t FlacFrames(int fd, AudioSpan span);

// A WavPack file's length in samples from its last block (the index of its
// first sample and its count), not from the first block's announcement,
// which a streaming encoder leaves unknown; -1 when it is not WavPack.
std::int64_t WavPackFrames(int fd, std::int64_t fileSize);

}  // namespace bassimpl
