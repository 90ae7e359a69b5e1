#pragma once
// Replacing a file the user keeps (the playlist, the settings) so that it is
// never left cut: the old contents or the new ones, nothing in between.
#include <QByteArray>
#include <QString>

// Removes the temporary files that writers of this file, killed while
// writing, left beside it (a live writer's file is kept).
void RemoveLeftTemporariesOf(const QString& path);

// Replaces the file with bytes in one rename: the bytes go to a temporary
// file beside it (named after the file and this process), which is flushed
// to disk (fsync) and then renamed over the old file, and the folder is
// flushed after the rename. A kill, a crash or a full disk
// leaves the old file or the new one, never a cut one; a temporary file that
// a killed process left behind is removed by the next write. A read-only
// existing file, or a FIFO, socket or device in its place, is not replaced.
// On failure returns false with the reason; notCreated tells whether the
// failure came before anything was written (a file that is read-only or not
// a regular file, a folder that is missing or not writable).
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool* notCreated = nullptr);
