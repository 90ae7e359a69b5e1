#pragma once
// The front cover embedded in a local file, read with TagLib's reader for
// its kind: ID3v2 pictures (MP3, WAV, AIFF), FLAC pictures, the pictures of
// Vorbis comments (Ogg Vorbis, Opus, FLAC in Ogg), MP4 cover atoms, ASF
// pictures (WMA) and APE tags' front cover (WavPack, Monkey's Audio,
// Musepack, MP3). Plain C++: the picture's bytes as they are stored.
#include <cstddef>
#include <string>

namespace bassimpl {

// A larger picture is left alone: no desktop widget needs one.
constexpr std::size_t kMaxCoverBytes = 16 << 20;

// The picture marked as the front cover, else the first picture of the
// file's tags; empty when it has none (or none under kMaxCoverBytes).
std::string ReadFrontCover(const std::string& path);

}  // namespace bassimpl
