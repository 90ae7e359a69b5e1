#include "audiolib/AudioTypes.h"

#include <algorithm>

namespace bassimpl {

namespace {

// The type whose extension ends the name, if any.
const AudioType* TypeOfName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot > kLongestAudioExtension) return nullptr;
    // Extensions are ASCII, so the bytes compare whatever the name's encoding.
    char lower[kLongestAudioExtension];
    const std::size_t length = name.size() - dot;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[dot + i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view extension(lower, length);
    for (const AudioType& type : kAudioTypes)
        for (std::string_view e : type.extensions)
            if (e == extension) return &type;
    return nullptr;
}

}  // namespace

bool IsAudioFileName(std::string_view name) { return TypeOfName(name) != nullptr; }

bool IsMpegAudioName(std::string_view name) {
    const AudioType* type = TypeOfName(name);
    return type != nullptr && type->demuxers[0] == "mp3";
}

const std::string& FormatWhitelist() {
    static const std::string list = [] {
        std::string out;
        auto add = [&out](std::string_view demuxer) {
            if (demuxer.empty()) return;
            // Each name once: "ogg" serves three types.
            for (std::size_t at = 0; at < out.size();) {
                const std::size_t end = std::min(out.find(',', at), out.size());
                if (std::string_view(out).substr(at, end - at) == demuxer) return;
                at = end + 1;
            }
            if (!out.empty()) out += ',';
            out += demuxer;
        };
        for (const AudioType& type : kAudioTypes)
            for (std::string_view d : type.demuxers) add(d);
        for (std::string_view d : kStationOnlyDemuxers) add(d);
        return out;
    }();
    return list;
}

}  // namespace bassimpl
