// M3U playlist files: the reader takes any bytes, the writer replaces the old
// file only once the new one is complete.
#include <QFile>
#include <QFileInfo>

#include "app/AppError.h"
#include "app/Settings.h"
#include "playlist/PlayListFunctions.h"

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

void ParseM3U(const QByteArray& bytes, const QString& playlistPath) {
    const QString folder = FolderPart(playlistPath);
    // A title waits for its location; a second "#EXTINF" before a location,
    // or the end of the file, drops the waiting one, so both lists stay paired.
    QString pendingTitle;
    bool hasTitle = false;
    for (const QByteArray& raw : SplitTextLines(bytes, true)) {
        const QByteArray line = TrimLow(raw);
        if (line.isEmpty()) continue;
        if (StartsWithTag(line, "#EXTM3U")) continue;
        if (StartsWithTag(line, "#EXTINF")) {
            const qsizetype comma = line.indexOf(',');
            pendingTitle = comma < 0 ? QString() : QString::fromUtf8(line.mid(comma + 1));
            hasTitle = true;
            continue;
        }
        if (line.startsWith('#')) continue;
        const QString text = QString::fromUtf8(line);
        // An absolute path or an "http://" address stays; anything else is
        // relative to the playlist's own folder, taken as written.
        const bool keep = text.startsWith('/') || StartsWithTag(line, "HTTP://");
        PlaylistLocations.append(keep ? text : folder + text);
        PlaylistTitles.append(hasTitle ? pendingTitle : FileNamePart(text));
        hasTitle = false;
        pendingTitle.clear();
    }
}

void ReadM3U(const QString& path, bool clear) {
    if (clear) ClearEntries();
    // Only a file counts; a folder of that name is no playlist.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Ошибка ввода/вывода: не удалось прочитать файл \"%1\" (%2)")
                           .arg(path, file.errorString()));
    ParseM3U(file.readAll(), path);
}

void WriteM3U(const QString& path) {
    QByteArray text;
    qsizetype size = 9;
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i)
        size += 12 + PlaylistTitles[i].size() * 2 + PlaylistLocations[i].size() * 2;
    text.reserve(size);
    text += "#EXTM3U\r\n";
    for (qsizetype i = 0; i < PlaylistLocations.size(); ++i) {
        text += "#EXTINF:0,";
        text += PlaylistTitles[i].toUtf8();
        text += "\r\n";
        text += PlaylistLocations[i].toUtf8();
        text += "\r\n";
    }
    // The new text replaces the old file in one rename, so a crash, a kill or
    // a full disk never leaves a truncated playlist.
    QString reason;
    bool notCreated = false;
    if (ReplaceFileContents(path, text, &reason, &notCreated) || notCreated) return;  // cannot be created: silently nothing
    throw AppError(QStringLiteral("Ошибка ввода/вывода при записи файла \"%1\" (%2)").arg(path, reason));
}

}  // namespace PlayListFunctions
