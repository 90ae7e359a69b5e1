// M3U playlist files: the reader takes any bytes, the writer replaces the old
// file only once the new one is complete.
#include <algorithm>
#include <string_view>

#include "base/AppError.h"
#include "base/FileReplace.h"
#include "base/Location.h"
#include "base/WholeFile.h"
#include "engine/PlayerCore.h"
#include "playlist/M3UReadAhead.h"
#include "playlist/PlayListFunctions.h"
#include "text/CodePage.h"

namespace PlayListFunctions {

QList<QByteArray> SplitTextLines(const QByteArray& bytes, bool stopAtEof) {
    QList<QByteArray> lines;
    qsizetype end = bytes.size();
    if (stopAtEof) {
        const qsizetype eof = bytes.indexOf('\x1A');
        if (eof >= 0) end = eof;
    }
    const char* data = bytes.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < end && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < end) lines.append(QByteArray(data + start, end - start));
    return lines;
}

namespace {

// Leading and trailing bytes with codes up to 32 go (blanks and control characters).
QByteArray TrimLow(const QByteArray& line) {
    qsizetype b = 0, e = line.size();
    while (b < e && quint8(line[b]) <= 32) ++b;
    while (e > b && quint8(line[e - 1]) <= 32) --e;
    return line.mid(b, e - b);
}

// The first seven characters, ASCII letters upper-cased, equal the tag.
bool StartsWithTag(const QByteArray& line, const char (&tag)[8]) {
    if (line.size() < 7) return false;
    for (int i = 0; i < 7; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != tag[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

// A line's text: UTF-8, else code page 1251 (playlists saved on Windows).
QString LineText(const QByteArray& line) {
    const std::string_view bytes(line.constData(), size_t(line.size()));
    if (codepage::IsWellFormedUtf8(bytes)) return QString::fromUtf8(line);
    return QString::fromStdString(codepage::Cp1251ToUtf8(bytes));
}

// A drive path ("C:\..."): relative here like any other, but its
// backslashes are no folders of this machine.
bool IsDrivePath(const QString& text) { return text.size() >= 3 && text[1] == ':' && text[2] == '\\'; }

struct LineLocation {
    QString location;
    QString title;  // when the line has no "#EXTINF" title of its own
};

LineLocation LocationOfLine(const QString& text, const QString& folder) {
    if (const auto local = Location::LocalPathOfFileUri(text))
        return {*local, Location::DisplayName(FileNamePart(*local))};
    // An address, a file URI naming another host and an absolute path stay
    // as written.
    if (PlayerCore::IsUrl(text, Qt::CaseInsensitive) || text.startsWith('/') ||
        text.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return {text, FileNamePart(text)};
    // Anything else is relative to the playlist's own folder, taken as
    // written; written on Windows (backslashes and no "/"), its backslashes
    // separate its folders.
    QString relative = text;
    if (!relative.contains('/') && !IsDrivePath(relative)) relative.replace('\\', '/');
    return {folder + relative, FileNamePart(relative)};
}

}  // namespace

std::vector<M3UEntry> M3UEntries(const QByteArray& bytes, const QString& playlistPath) {
    const QString folder = FolderPart(playlistPath);
    // A byte-order mark is no part of the first line.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // A title waits for its location; a second "#EXTINF" before a location,
    // or the end of the file, drops the waiting one, so both lists stay paired.
    std::vector<M3UEntry> entries;
    QString pendingTitle;
    bool hasTitle = false;
    for (const QByteArray& raw : SplitTextLines(text, true)) {
        const QByteArray line = TrimLow(raw);
        if (line.isEmpty()) continue;
        if (StartsWithTag(line, "#EXTM3U")) continue;
        if (StartsWithTag(line, "#EXTINF")) {
            const qsizetype comma = line.indexOf(',');
            pendingTitle = comma < 0 ? QString() : LineText(line.mid(comma + 1));
            hasTitle = true;
            continue;
        }
        if (line.startsWith('#')) continue;
        LineLocation entry = LocationOfLine(LineText(line), folder);
        entries.push_back({std::move(entry.location), hasTitle ? pendingTitle : std::move(entry.title)});
        hasTitle = false;
        pendingTitle.clear();
    }
    return entries;
}

void ParseM3U(const QByteArray& bytes, const QString& playlistPath) {
    for (const M3UEntry& entry : M3UEntries(bytes, playlistPath)) AddEntry(entry.location, entry.title);
}

std::optional<QByteArray> ReadListFile(const QString& path, Absent absent) {
    WholeFile file = ReadWholeFile(path, kListFileLimit);
    if (file.ok()) return std::move(file.bytes);
    const bool missing =
        file.status == WholeFile::Status::Missing || file.status == WholeFile::Status::Folder;
    if (missing && absent == Absent::Quiet) return std::nullopt;
    throw AppError(
        QStringLiteral("Ошибка ввода/вывода: не удалось прочитать файл \"%1\" (%2)").arg(path, file.reason));
}

void ReadM3U(const QString& path, bool clear) {
    // The restored list may have been read already, while the program started.
    std::optional<std::vector<M3UEntry>> read = TakeReadAhead(path);
    ChangeAsAWhole([&] {
        if (clear) ClearEntries();
        if (!read) {
            // Only a file counts; a folder of that name is no playlist.
            const std::optional<QByteArray> bytes = ReadListFile(path, Absent::Quiet);
            if (!bytes) return;
            read = M3UEntries(*bytes, path);
        }
        for (const M3UEntry& entry : *read) AddEntry(entry.location, entry.title);
    });
}

QByteArray M3UText(const QStringList& locations, const QStringList& titles) {
    const qsizetype count = std::min(locations.size(), titles.size());
    QByteArray text;
    qsizetype size = 9;
    for (qsizetype i = 0; i < count; ++i) size += 12 + titles[i].size() * 2 + locations[i].size() * 2;
    text.reserve(size);
    text += "#EXTM3U\r\n";
    for (qsizetype i = 0; i < count; ++i) {
        text += "#EXTINF:0,";
        // Each entry stays two lines: a title loses its control characters,
        // a location that cannot stand on one line goes out in a form that
        // reads back as the same location.
        text += Location::PlaylistTitleText(titles[i]).toUtf8();
        text += "\r\n";
        text += Location::PlaylistLine(locations[i]).toUtf8();
        text += "\r\n";
    }
    return text;
}

void WriteM3UText(const QString& path, const QByteArray& text) {
    // The new text replaces the old file in one rename, so a crash, a kill or
    // a full disk never leaves a truncated playlist.
    QString reason;
    bool notCreated = false;
    if (ReplaceFileContents(path, text, &reason, &notCreated) || notCreated)
        return;  // cannot be created: silently nothing
    throw AppError(QStringLiteral("Ошибка ввода/вывода при записи файла \"%1\" (%2)").arg(path, reason));
}

void WriteM3U(const QString& path) { WriteM3UText(path, M3UText(PlaylistLocations, PlaylistTitles)); }

}  // namespace PlayListFunctions
