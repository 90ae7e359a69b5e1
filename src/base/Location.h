#pragma once
// What a location is: the one place that turns the text the player keeps for
// a path into the bytes handed to open(), and back.
//
// File names on Linux are bytes. Names that are valid UTF-8 are kept as their
// text; every byte that is not part of valid UTF-8 (a Latin-1 or cp1251 name
// from an old disk) is kept as the lone code unit U+DC80 + byte, which valid
// UTF-8 never yields. So a name read from readdir, the command line, a drop
// or a forwarded path reaches open() with exactly its bytes.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Location {

// The bytes for open(), stat() and the audio library.
QByteArray ToBytes(const QString& location);
// The location of a name's bytes (readdir, argv, a decoded file URI).
QString FromBytes(const QByteArray& bytes);
// True when the location holds bytes that are not UTF-8.
bool HasRawBytes(const QString& location);
// A readable form of a name for titles: names with raw bytes are read as
// code page 1251 (old Russian disks and archives), others stay as they are.
QString DisplayName(const QString& name);

// "file:///p" and "file://localhost/p" (scheme and host in any letter case)
// name the local path p, percent-decoded to its bytes. Anything else, a file
// URI naming another host and one whose path holds a NUL included, is none.
std::optional<QString> LocalPathOfFileUri(const QString& text);
// The file URI of a local absolute path: every byte outside the unreserved
// characters and "/" percent-encoded, so the URI is one line of ASCII.
QString FileUriOf(const QString& path);

// A path from the command line or forwarded by a second start: a local file
// URI becomes its path, an "http://" or "https://" address and an absolute
// path stay, a relative path is taken against workingFolder (ends in "/";
// empty: left as it is). An empty argument stays empty.
QString FromArgument(const QString& argument, const QString& workingFolder);
// The process's working folder with "/" at its end, from its bytes; empty
// when it cannot be read (the folder was removed).
QString WorkingFolder();

// How a location is written as one line of a playlist file so that reading
// gives it back: as it stands when it can be, else a local path as its file
// URI and an address with its control bytes percent-encoded. Other text loses
// its control characters (they become spaces), so it stays one line.
QString PlaylistLine(const QString& location);
// A title for one line of a playlist file: control characters become spaces.
QString PlaylistTitleText(const QString& title);

// A regular file (after links) at the location.
bool IsRegularFile(const QString& location);
// A directory (after links) at the location.
bool IsDirectory(const QString& location);

// The running executable and its folder (with "/" at its end), by their
// bytes, so that the player runs from a folder whose name is not UTF-8 too.
QString ExecutablePath();
QString ExecutableFolder();

}  // namespace Location
