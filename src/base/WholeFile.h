#pragma once
// Reading a file whole without trusting what its name points to. Every file
// the player reads in one piece (playlists, web lists, skin pictures) comes
// through here, so a FIFO, a device or a socket behind a name never blocks
// the window and a name that links to an endless device is never read whole.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Playlists and web lists: far above any real list, far below the memory a
// desktop has.
inline constexpr qint64 kListFileLimit = 256ll * 1024 * 1024;

struct WholeFile {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at the path (a dangling link, a missing folder on the way)
        Folder,      // a folder of that name
        Unreadable,  // anything else: no permission, not a regular file, over the limit, a read error
    };
    Status status = Status::Missing;
    QByteArray bytes;
    // The failure in the system's words ("Permission denied", "Not a regular
    // file", "File too large"), for the message the user sees.
    QString reason;

    bool ok() const { return status == Status::Read; }
};

// Opens the path without blocking, checks on the opened descriptor that it is
// a regular file (no window between the check and the read) and reads at
// most limit bytes of it; a longer file is refused whole, not cut.
WholeFile ReadWholeFile(const QString& path, qint64 limit);
