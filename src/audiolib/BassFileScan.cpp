#include "audiolib/BassFileScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <vector>

namespace bassimpl {

namespace {

// Forward reads through a window of the file; a miss refills the window at
// the position asked for.
class Reader {
public:
    Reader(int fd, std::int64_t size, std::size_t window = 256 << 10)
        : fd_(fd), size_(size), window_(window) {}

    // `need` bytes at `pos`, or null when the file is shorter or cannot be read.
    const std::uint8_t* At(std::int64_t pos, std::size_t need) {
        if (pos < 0 || pos + static_cast<std::int64_t>(need) > size_) return nullptr;
        if (pos >= at_ && pos + static_cast<std::int64_t>(need) <= at_ + static_cast<std::int64_t>(len_))
            return buf_.data() + (pos - at_);
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(std::max(need, window_), size_ - pos));
        if (buf_.size() < want) buf_.resize(want);
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n =
                ::pread(fd_, buf_.data() + got, want - got, pos + static_cast<std::int64_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        at_ = pos;
        len_ = got;
        return got >= need ? buf_.data() : nullptr;
    }

private:
    int fd_;
    std::int64_t size_;
    std::size_t window_;
    std::vector<std::uint8_t> buf_;
    std::int64_t at_ = 0;
    std::size_t len_ = 0;
};

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
std::int64_t Le64(const std::uint8_t* p) {
    return static_cast<std::int64_t>(std::uint64_t{Le32(p + 4)} << 32 | Le32(p));
}

// --- MPEG audio frame headers ---

struct FrameHeader {
    int bytes = 0;
    int samples = 0;
    int rate = 0;
    int kbps = 0;
};

// Version, layer and sample rate: what stays the same from frame to frame.
constexpr std::uint32_t kSameStreamMask = 0xFFE00000u | (3u << 19) | (3u << 17) | (3u << 10);

// False for anything that is not a frame header of a known size (free-format
// frames included: their size is not in the header).
bool DecodeFrameHeader(std::uint32_t h, FrameHeader& f) {
    static constexpr int kBitRates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
    const unsigned version = (h >> 19) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const unsigned layerBits = (h >> 17) & 3;
    const unsigned rateIndex = (h >> 12) & 15;
    const unsigned freqIndex = (h >> 10) & 3;
    if (version == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || freqIndex == 3) return false;
    const int layer = 4 - static_cast<int>(layerBits);  // 1..3
    const bool mpeg1 = version == 3;
    const int bitRate = kBitRates[mpeg1 ? 0 : 1][layer - 1][rateIndex] * 1000;
    f.rate = kRates[freqIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    f.kbps = bitRate / 1000;
    const int padding = (h >> 9) & 1;
    if (layer == 1) {
        f.bytes = (12 * bitRate / f.rate + padding) * 4;
        f.samples = 384;
    } else if (layer == 2 || mpeg1) {
        f.bytes = 144 * bitRate / f.rate + padding;
        f.samples = 1152;
    } else {
        f.bytes = 72 * bitRate / f.rate + padding;
        f.samples = 576;
    }
    return f.bytes > 4;
}

bool HeaderAt(Reader& r, std::int64_t pos, std::uint32_t key, FrameHeader& f, std::uint32_t* raw = nullptr) {
    const std::uint8_t* p = r.At(pos, 4);
    if (!p) return false;
    const std::uint32_t h = Be32(p);
    if (key && (h & kSameStreamMask) != key) return false;
    if (!DecodeFrameHeader(h, f)) return false;
    if (raw) *raw = h;
    return true;
}

// The next offset from `from` at which a frame header (of the stream `key`,
// any when 0) is followed by another one, or ends the span exactly; -1 when
// none lies within the gap limit.
std::int64_t FindFrame(Reader& r, std::int64_t from, std::int64_t end, std::uint32_t key) {
    const std::int64_t stop = std::min(end - 4, from + kMaxAudioGapBytes);
    for (std::int64_t pos = from; pos <= stop; ++pos) {
        const std::uint8_t* p = r.At(pos, 2);
        if (!p) return -1;
        if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) continue;
        FrameHeader f;
        std::uint32_t h = 0;
        if (!HeaderAt(r, pos, key, f, &h)) continue;
        const std::int64_t next = pos + f.bytes;
        FrameHeader g;
        if (next == end || HeaderAt(r, next, h & kSameStreamMask, g)) return pos;
    }
    return -1;
}

// The first frame of the span (-1: none), its header and the key of its stream.
std::int64_t FirstFrame(Reader& r, AudioSpan span, FrameHeader& f, std::uint32_t& key) {
    const std::int64_t first = FindFrame(r, span.begin, span.end, 0);
    std::uint32_t raw = 0;
    if (first < 0 || !HeaderAt(r, first, 0, f, &raw)) return -1;
    key = raw & kSameStreamMask;
    return first;
}

// Bytes of side information after a Layer III header, by version and channels.
int SideInfoBytes(std::uint32_t h) {
    const bool mpeg1 = ((h >> 19) & 3) == 3;
    const bool mono = ((h >> 6) & 3) == 3;
    return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

// --- Ogg pages ---

struct Page {
    std::int64_t granule = -1;
    std::uint32_t serial = 0;
    bool bos = false;
    int headerBytes = 0;
    std::int64_t bytes = 0;  // header and payload
};

bool PageAt(Reader& r, std::int64_t pos, Page& page) {
    const std::uint8_t* p = r.At(pos, 27);
    if (!p || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return false;
    page.bos = (p[5] & 0x02) != 0;
    page.granule = Le64(p + 6);
    page.serial = Le32(p + 14);
    const int segments = p[26];
    const std::uint8_t* table = r.At(pos + 27, static_cast<std::size_t>(segments));
    if (!table) return false;
    std::int64_t payload = 0;
    for (int i = 0; i < segments; ++i) payload += table[i];
    page.headerBytes = 27 + segments;
    page.bytes = page.headerBytes + payload;
    return true;
}

struct Link {
    std::uint32_t serial = 0;
    int rate = 0;
    std::int64_t preSkip = 0;
    std::int64_t lastGranule = 0;
};

// The codec of a link from its first packet; false for anything but Vorbis and Opus.
bool ReadLinkHeader(Reader& r, std::int64_t payload, Link& link) {
    const std::uint8_t* p = r.At(payload, 19);
    if (!p) return false;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        link.rate = static_cast<int>(Le32(p + 12));
        return link.rate > 0;
    }
    if (std::memcmp(p, "OpusHead", 8) == 0) {
        link.rate = 48000;  // Opus granules count at 48 kHz whatever the input rate
        link.preSkip = p[10] | p[11] << 8;
        return true;
    }
    return false;
}

// The last page, searched for in the file's tail.
bool LastPage(Reader& r, std::int64_t fileSize, Page& last) {
    constexpr std::int64_t kTail = 65536 + 27 + 255;  // more than one page can hold
    const std::int64_t from = std::max<std::int64_t>(0, fileSize - kTail);
    // The whole tail is in the reader's window now, so PageAt below reads from it.
    const std::uint8_t* p = r.At(from, static_cast<std::size_t>(fileSize - from));
    if (!p) return false;
    for (std::int64_t i = fileSize - from - 27; i >= 0; --i) {
        Page page;
        if (p[i] == 'O' && PageAt(r, from + i, page) && from + i + page.bytes <= fileSize) {
            last = page;
            return true;
        }
    }
    return false;
}

}  // namespace

AudioSpan FindAudioSpan(int fd, std::int64_t fileSize) {
    AudioSpan span{0, std::max<std::int64_t>(fileSize, 0)};
    Reader r(fd, span.end);
    // ID3v2 tags at the start; some taggers leave more than one.
    for (int tags = 0; tags < 8; ++tags) {
        const std::uint8_t* p = r.At(span.begin, 10);
        if (!p || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF ||
            ((p[6] | p[7] | p[8] | p[9]) & 0x80))
            break;
        const std::int64_t body = std::int64_t{p[6]} << 21 | std::int64_t{p[7]} << 14 | p[8] << 7 | p[9];
        const std::int64_t total = 10 + body + ((p[5] & 0x10) ? 10 : 0);  // a footer repeats the header
        if (span.begin + total > span.end) break;
        span.begin += total;
    }
    // ID3v1 is the last 128 bytes; an APE tag stands before it, or at the very end.
    if (span.Bytes() >= 128) {
        const std::uint8_t* p = r.At(span.end - 128, 3);
        if (p && std::memcmp(p, "TAG", 3) == 0) span.end -= 128;
    }
    if (span.Bytes() >= 32) {
        const std::uint8_t* p = r.At(span.end - 32, 32);
        if (p && std::memcmp(p, "APETAGEX", 8) == 0) {
            const std::int64_t size = Le32(p + 12) + ((Le32(p + 20) & 0x80000000u) ? 32 : 0);
            if (size >= 32 && size <= span.Bytes()) span.end -= size;
        }
    }
    return span;
}

MpegScan ScanMpegFrames(int fd, AudioSpan span) {
    MpegScan scan;
    Reader r(fd, span.end);
    FrameHeader f;
    std::uint32_t key = 0;
    const std::int64_t first = FirstFrame(r, span, f, key);
    if (first < 0) return scan;
    scan.firstFrame = first;
    scan.rate = f.rate;
    scan.complete = true;
    std::int64_t frames = 0;
    std::int64_t pos = first;
    const std::int64_t limit = first + kMaxScanBytes;
    while (pos + 4 <= span.end) {
        if (pos >= limit) {
            // A very long file: the rest is taken at the average so far.
            const long double perByte =
                static_cast<long double>(frames) / static_cast<long double>(pos - first);
            frames = static_cast<std::int64_t>(perByte * static_cast<long double>(span.end - first));
            scan.complete = false;
            break;
        }
        if (HeaderAt(r, pos, key, f)) {
            if (pos + f.bytes > span.end) break;  // a cut last frame decodes to nothing
            frames += f.samples;
            pos += f.bytes;
            continue;
        }
        pos = FindFrame(r, pos + 1, span.end, key);
        if (pos < 0) break;
    }
    scan.frames = frames;
    return scan;
}

MpegBounds FindMpegBounds(int fd, AudioSpan span) {
    MpegBounds bounds;
    Reader r(fd, span.end, 64 << 10);
    FrameHeader f;
    std::uint32_t key = 0;
    const std::int64_t first = FirstFrame(r, span, f, key);
    if (first < 0) return bounds;
    bounds.firstFrame = first;
    bounds.rate = f.rate;
    bounds.lowestKbps = f.kbps;
    // Hops from `pos` while frames follow each other; the end of the last one.
    auto hop = [&](std::int64_t pos, int maxFrames) {
        std::int64_t end = -1;
        for (int n = 0; n < maxFrames && pos >= 0 && pos + 4 <= span.end;) {
            if (HeaderAt(r, pos, key, f) && pos + f.bytes <= span.end) {
                bounds.lowestKbps = std::min(bounds.lowestKbps, f.kbps);
                pos += f.bytes;
                end = pos;
                ++n;
                continue;
            }
            pos = FindFrame(r, pos + 1, span.end, key);
        }
        return end;
    };
    hop(first, kBoundsFrames);
    // The last frame: looked for in a tail that grows until it holds one,
    // as far back as the longest gap a search for audio crosses.
    for (std::int64_t tail = 64 << 10;; tail *= 4) {
        const std::int64_t from = std::max(first, span.end - tail);
        const std::int64_t at = FindFrame(r, from, span.end, key);
        const std::int64_t end = at >= 0 ? hop(at, std::numeric_limits<int>::max()) : -1;
        if (end > 0) {
            bounds.end = end;
            break;
        }
        if (from == first || tail > kMaxAudioGapBytes) {
            bounds.end = span.end;
            break;
        }
    }
    return bounds;
}

InfoFrame ReadInfoFrame(int fd, std::int64_t fileSize, std::int64_t frameOffset) {
    InfoFrame info;
    // The info header and the encoder's tag after it: about 200 bytes.
    Reader r(fd, fileSize, 512);
    FrameHeader f;
    std::uint32_t h = 0;
    if (!HeaderAt(r, frameOffset, 0, f, &h) || ((h >> 17) & 3) != 1) return info;  // Layer III only
    std::int64_t at = frameOffset + 4 + SideInfoBytes(h);
    const std::uint8_t* p = r.At(at, 8);
    if (!p || (std::memcmp(p, "Xing", 4) != 0 && std::memcmp(p, "Info", 4) != 0)) return info;
    const std::uint32_t flags = Be32(p + 4);
    if (!(flags & 1)) return info;  // without a frame count FFmpeg decodes the frame as audio
    info.counted = true;
    info.samples = f.samples;
    if (const std::uint8_t* counts = r.At(at + 8, (flags & 2) ? 8 : 4)) {
        info.frameCount = Be32(counts);
        if (flags & 2) info.streamBytes = Be32(counts + 4);
    }
    at += 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    p = r.At(at, 24);
    if (!p ||
        !(std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "Lavf", 4) == 0 || std::memcmp(p, "Lavc", 4) == 0))
        return info;
    const std::uint32_t delays = std::uint32_t{p[21]} << 16 | std::uint32_t{p[22]} << 8 | p[23];
    // The decoder's own delay of 529 samples moves both cuts.
    constexpr std::int64_t kDecoderDelay = 529;
    info.gaplessTag = true;
    info.startSkip = (delays >> 12) + kDecoderDelay;
    info.endSkip = std::max<std::int64_t>(0, std::int64_t{delays & 0xFFF} - kDecoderDelay);
    return info;
}

std::int64_t OggFrames(int fd, std::int64_t fileSize, int outRate) {
    if (outRate <= 0) return -1;
    Reader r(fd, fileSize);
    Page page;
    if (!PageAt(r, 0, page) || !page.bos) return -1;
    Page last;
    if (!LastPage(r, fileSize, last)) return -1;
    if (last.serial == page.serial) {
        // One link. FFmpeg's figure holds for Vorbis and FLAC; for Opus it
        // counts the pre-skip, which the decoder drops.
        Link link;
        if (!ReadLinkHeader(r, page.headerBytes, link) || link.preSkip == 0 || last.granule < 0) return -1;
        return static_cast<std::int64_t>(
            static_cast<long double>(std::max<std::int64_t>(0, last.granule - link.preSkip)) * outRate /
                link.rate +
            0.5L);
    }

    std::vector<Link> links;
    bool linkHasData = false;
    std::int64_t pos = 0;
    while (pos + 27 <= fileSize) {
        if (!PageAt(r, pos, page)) {
            // Damage between pages: look for the next one, not too far.
            std::int64_t next = -1;
            const std::int64_t stop = std::min(fileSize - 27, pos + kMaxAudioGapBytes);
            for (std::int64_t at = pos + 1; at <= stop && next < 0; ++at)
                if (PageAt(r, at, page)) next = at;
            if (next < 0) break;
            pos = next;
        }
        if (page.bos) {
            // Several streams side by side (a multiplex) are not a chain of songs.
            if (!links.empty() && !linkHasData) return -1;
            Link link;
            link.serial = page.serial;
            if (!ReadLinkHeader(r, pos + page.headerBytes, link)) return -1;
            links.push_back(link);
            linkHasData = false;
        } else if (!links.empty()) {
            if (page.serial != links.back().serial) return -1;
            linkHasData = true;
            if (page.granule >= 0) links.back().lastGranule = page.granule;
        }
        pos += page.bytes;
    }
    if (links.size() < 2) return -1;
    long double total = 0;
    for (const Link& link : links)
        total += static_cast<long double>(std::max<std::int64_t>(0, link.lastGranule - link.preSkip)) *
                 outRate / link.rate;
    return static_cast<std::int64_t>(total + 0.5L);
}

namespace {

// A WavPack block header at `p` (32 bytes) that fits in the file at `pos`:
// its first sample's index and its count of samples.
bool WavPackBlock(const std::uint8_t* p, std::int64_t pos, std::int64_t fileSize, std::int64_t& index,
                  std::int64_t& samples) {
    if (std::memcmp(p, "wvpk", 4) != 0) return false;
    const std::uint32_t size = Le32(p + 4);
    const unsigned version = p[8] | p[9] << 8;
    if (size < 24 || pos + 8 + size > fileSize || version < 0x402 || version > 0x410) return false;
    index = static_cast<std::int64_t>(std::uint64_t{p[10]} << 32 | Le32(p + 16));
    samples = Le32(p + 20);
    return true;
}

}  // namespace

std::int64_t WavPackFrames(int fd, std::int64_t fileSize) {
    constexpr std::int64_t kSearch = 1 << 20;  // more than one block holds
    Reader r(fd, fileSize, 64 << 10);
    std::int64_t firstIndex = -1, samples = 0;
    for (std::int64_t pos = 0; pos + 32 <= std::min(fileSize, kSearch); ++pos) {
        const std::uint8_t* p = r.At(pos, 32);
        std::int64_t index = 0;
        if (p && p[0] == 'w' && WavPackBlock(p, pos, fileSize, index, samples)) {
            firstIndex = index;
            break;
        }
    }
    if (firstIndex < 0) return -1;
    // The last block that holds samples (a closing block may hold only metadata).
    const std::int64_t from = std::max<std::int64_t>(0, fileSize - kSearch);
    const std::uint8_t* tail = r.At(from, static_cast<std::size_t>(fileSize - from));
    if (!tail) return -1;
    for (std::int64_t i = fileSize - from - 32; i >= 0; --i) {
        std::int64_t index = 0;
        if (tail[i] == 'w' && WavPackBlock(tail + i, from + i, fileSize, index, samples) && samples > 0 &&
            index >= firstIndex)
            return index + samples - firstIndex;
    }
    return -1;
}

namespace {

std::uint8_t Crc8(const std::uint8_t* p, std::size_t n) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

struct FlacStreamInfo {
    int blockSize = 0;  // the largest; every frame but the last has it in a fixed-size stream
    int rate = 0;
    std::int64_t totalSamples = 0;  // 0: unknown
};

// A frame header at `p` (with `avail` bytes there) that checks out (its CRC
// and the stream's rate): the first sample after the frame.
bool FlacFrameEnd(const std::uint8_t* p, std::size_t avail, const FlacStreamInfo& info, std::int64_t& end) {
    if (avail < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8 || (p[3] & 1) != 0) return false;
    const bool variable = p[1] & 1;
    const int sizeCode = p[2] >> 4, rateCode = p[2] & 15, channels = p[3] >> 4;
    if (sizeCode == 0 || rateCode == 15 || channels > 10 || ((p[3] >> 1) & 7) == 3 || ((p[3] >> 1) & 7) == 7)
        return false;
    // The frame's or the first sample's number, coded as UTF-8 is (up to 7 bytes).
    std::size_t at = 4;
    std::uint64_t number = p[at++];
    if (number >= 0x80) {
        int lead = 0;
        while (lead < 8 && (number & (0x80u >> lead))) ++lead;
        if (lead < 2 || lead > 7 || (lead == 7 && !variable)) return false;
        number &= 0x7Fu >> lead;
        for (int i = 1; i < lead; ++i, ++at) {
            if (at >= avail || (p[at] & 0xC0) != 0x80) return false;
            number = number << 6 | (p[at] & 0x3F);
        }
    }
    int block = 0;
    if (sizeCode == 1) {
        block = 192;
    } else if (sizeCode <= 5) {
        block = 576 << (sizeCode - 2);
    } else if (sizeCode == 6) {
        block = at < avail ? p[at] + 1 : 0;
        at += 1;
    } else if (sizeCode == 7) {
        block = at + 1 < avail ? (p[at] << 8 | p[at + 1]) + 1 : 0;
        at += 2;
    } else {
        block = 256 << (sizeCode - 8);
    }
    static constexpr int kRates[12] = {0,     88200, 176400, 192000, 8000,  16000,
                                       22050, 24000, 32000,  44100,  48000, 96000};
    int rate = rateCode < 12 ? kRates[rateCode] : 0;
    if (rateCode == 12) {
        rate = at < avail ? p[at] * 1000 : 0;
        at += 1;
    } else if (rateCode == 13 || rateCode == 14) {
        rate = at + 1 < avail ? (p[at] << 8 | p[at + 1]) * (rateCode == 13 ? 1 : 10) : 0;
        at += 2;
    }
    if (block <= 0 || at >= avail || (rateCode != 0 && rate != info.rate) || Crc8(p, at) != p[at])
        return false;
    const std::int64_t first =
        variable ? static_cast<std::int64_t>(number) : static_cast<std::int64_t>(number) * info.blockSize;
    end = first + block;
    return true;
}

}  // namespace

std::int64_t FlacFrames(int fd, AudioSpan span) {
    Reader r(fd, span.end, 64 << 10);
    const std::uint8_t* p = r.At(span.begin, 4 + 4 + 34);
    // "fLaC", then STREAMINFO, always the first metadata block.
    if (!p || std::memcmp(p, "fLaC", 4) != 0 || (p[4] & 0x7F) != 0) return -1;
    const std::uint8_t* si = p + 8;
    FlacStreamInfo info;
    info.blockSize = si[2] << 8 | si[3];
    info.rate = static_cast<int>(std::uint32_t{si[10]} << 12 | std::uint32_t{si[11]} << 4 | si[12] >> 4);
    info.totalSamples = static_cast<std::int64_t>(std::uint64_t{si[13] & 15u} << 32 | Be32(si + 14));
    if (info.blockSize < 16 || info.rate <= 0) return -1;
    // The last frame: searched backwards from the end, as far as a frame can be long.
    constexpr std::int64_t kTail = 1 << 20;
    const std::int64_t from = std::max(span.begin + 42, span.end - kTail);
    if (from >= span.end) return -1;
    const std::uint8_t* tail = r.At(from, static_cast<std::size_t>(span.end - from));
    if (!tail) return -1;
    for (std::int64_t i = span.end - from - 6; i >= 0; --i) {
        std::int64_t end = 0;
        if (tail[i] == 0xFF &&
            FlacFrameEnd(tail + i, static_cast<std::size_t>(span.end - from - i), info, end))
            return end;
    }
    return -1;
}

}  // namespace bassimpl
