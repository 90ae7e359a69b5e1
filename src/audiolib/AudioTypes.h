#pragma once
// The kinds of audio file the player plays: for each its file name
// extensions, its MIME types and the FFmpeg demuxers that read it. What is
// playable, what a scan or a drop adds, what the desktop is told and what the
// decoder may open are all read from this one table.
#include <array>
#include <string>
#include <string_view>

namespace bassimpl {

struct AudioType {
    std::string_view name;
    std::array<std::string_view, 3> extensions;  // lower case, with the dot; unused ones empty
    std::array<std::string_view, 4> mimeTypes;   // the shared MIME database's name first
    std::array<std::string_view, 2> demuxers;    // FFmpeg's names
};

inline constexpr AudioType kAudioTypes[] = {
    {"MPEG audio",
     {".mp1", ".mp2", ".mp3"},
     {"audio/mpeg", "audio/mp2", "audio/mp3", "audio/x-mp3"},
     {"mp3"}},
    {"Ogg Vorbis", {".ogg", ".oga"}, {"audio/ogg", "audio/x-vorbis+ogg", "audio/vorbis"}, {"ogg"}},
    {"Opus", {".opus"}, {"audio/x-opus+ogg", "audio/opus"}, {"ogg"}},
    {"FLAC", {".flac"}, {"audio/flac", "audio/x-flac", "audio/x-flac+ogg"}, {"flac", "ogg"}},
    {"WAV", {".wav"}, {"audio/x-wav", "audio/wav", "audio/vnd.wave"}, {"wav"}},
    {"AIFF", {".aiff", ".aif", ".aifc"}, {"audio/x-aiff", "audio/aiff", "audio/x-aifc"}, {"aiff"}},
    {"AAC, ALAC (MP4)", {".m4a", ".mp4", ".m4b"}, {"audio/mp4", "audio/x-m4a", "audio/x-m4b"}, {"mov"}},
    {"WavPack", {".wv"}, {"audio/x-wavpack", "audio/wavpack"}, {"wv"}},
    {"Monkey's Audio", {".ape"}, {"audio/x-ape"}, {"ape"}},
    {"Musepack", {".mpc"}, {"audio/x-musepack"}, {"mpc", "mpc8"}},
    {"WMA", {".wma"}, {"audio/x-ms-wma"}, {"asf"}},
};

// The longest extension of the table, its dot included.
inline constexpr std::size_t kLongestAudioExtension = 5;

// True when the name (bytes, any letter case) ends in an extension of the table.
bool IsAudioFileName(std::string_view name);
// The same for the extensions of MPEG audio, which a file may be decoded
// from without FFmpeg.
bool IsMpegAudioName(std::string_view name);

// Demuxers that an internet radio station's stream may need beyond the
// table's: ADTS AAC, and WebM (Matroska) audio, which have no file type of
// their own here.
inline constexpr std::string_view kStationOnlyDemuxers[] = {"aac", "matroska"};

// The demuxers the decoder may open, comma-separated: the table's and the
// stations', each once. Nothing that follows references to other files or
// protocols (playlists, concat).
const std::string& FormatWhitelist();

}  // namespace bassimpl
