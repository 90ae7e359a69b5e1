#pragma once
// Importing song lists saved from the web: an HTML page (".vkpl") and a JSON
// answer (".get"). Both are read by scanning for fixed text markers; the
// markers and the cutting rules are the format. Every import empties the
// playlist first and appends one entry per song, announced as a whole.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "base/AppError.h"

namespace PlayListFunctions {

// One entry of the JSON form.
struct TvkmusDat {
    QString aid;
    QString owner_id;
    QString artist;
    QString title;
    std::int32_t duration = 0;
    QString url;
    QString lyrics_id;
};

// A duration that is not a whole number: "'<text>' is not a valid integer value".
// The entries taken before it stay in the playlist.
class BadIntegerError : public AppError {
public:
    using AppError::AppError;
};

// HTML form. A missing file gives an empty playlist without a message.
void ImportVkpl(const QString& path);
// The same for the page's bytes (any bytes).
void ImportVkplText(const QByteArray& bytes);
// Appends the entries of one gathered chunk that contains "playAudioNew(".
void ParseVkplChunk(const QString& chunk);

// JSON form. A file that cannot be opened throws AppError naming the file,
// and the playlist stays as it was.
void ImportGet(const QString& path);
// The same for the file's bytes (any bytes); throws BadIntegerError.
void ImportGetText(const QByteArray& bytes);
void ParseGetLine(const QString& line);
TvkmusDat ParseGetEntry(const QString& text);

// Deletes the first "amp;" of s, so "&amp;" becomes "&" once per field.
QString StripAmp(const QString& s);

}  // namespace PlayListFunctions
