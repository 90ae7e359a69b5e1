#pragma once
// The audio library's table of audio types as the player uses it: which
// names are audio files, and the MIME types the desktop is told.
#include <QString>
#include <QStringList>

namespace AudioFiles {

// True when the path's file name ends in an extension of the table (any
// letter case). Cheap: a folder scan asks it of every entry.
bool IsAudioFile(const QString& path);
// The same for a name's bytes as the file system has them.
bool IsAudioFileName(const char* nameBytes);
// True for the extensions of MPEG audio, which the audio library may decode
// without loading FFmpeg.
bool IsMpegAudioFile(const QString& path);

// Every extension of the table, lower case, with the dot, in the table's order.
QStringList Extensions();
// Every MIME type of the table, in its order.
QStringList MimeTypes();
// The MIME types of the playlist files the player reads (M3U).
QStringList PlaylistMimeTypes();

}  // namespace AudioFiles
