#include "engine/AudioFiles.h"

#include <string_view>

#include "audiolib/AudioTypes.h"

namespace AudioFiles {

namespace {

// The table's test of a name, asked of the path's extension alone.
bool ExtensionPasses(const QString& path, bool (*test)(std::string_view)) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.size() - dot > qsizetype(bassimpl::kLongestAudioExtension)) return false;
    char bytes[bassimpl::kLongestAudioExtension];
    const qsizetype length = path.size() - dot;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = path[dot + i].unicode();
        if (c >= 0x80 || c == '/') return false;  // no extension of the table
        bytes[i] = static_cast<char>(c);
    }
    return test(std::string_view(bytes, size_t(length)));
}

}  // namespace

bool IsAudioFile(const QString& path) { return ExtensionPasses(path, &bassimpl::IsAudioFileName); }

bool IsMpegAudioFile(const QString& path) { return ExtensionPasses(path, &bassimpl::IsMpegAudioName); }

bool IsAudioFileName(const char* nameBytes) { return bassimpl::IsAudioFileName(nameBytes); }

QStringList Extensions() {
    QStringList out;
    for (const bassimpl::AudioType& type : bassimpl::kAudioTypes)
        for (std::string_view e : type.extensions)
            if (!e.empty()) out << QString::fromLatin1(e.data(), qsizetype(e.size()));
    return out;
}

QStringList MimeTypes() {
    QStringList out;
    for (const bassimpl::AudioType& type : bassimpl::kAudioTypes)
        for (std::string_view m : type.mimeTypes)
            if (!m.empty() && !out.contains(QLatin1String(m.data(), qsizetype(m.size()))))
                out << QString::fromLatin1(m.data(), qsizetype(m.size()));
    return out;
}

QStringList PlaylistMimeTypes() {
    return {QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/mpegurl")};
}

}  // namespace AudioFiles
