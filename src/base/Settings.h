#pragma once
// A profile file (INI) with the semantics the player's settings and skins use:
// sections and keys matched without regard to letter case, the spelling of the
// first write kept, integers in decimal or with 0x, booleans as integers, and a
// default for anything missing or unreadable. Writes replace the file
// atomically (temporary file in the same folder, then rename), so a crash or a
// full disk never leaves a half-written file.
#include <QString>
#include <QStringList>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(const QString& path);

    const QString& FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // True when something is at the path that cannot be read as a regular
    // file (no permission, a FIFO, a device); a missing file is not.
    bool Unreadable() const;

    // Each returns false when the file could not be written; the old file then stays.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // Writes every value in one replacement of the file: the file afterwards
    // holds all of them, or (on failure) is what it was. Values that would
    // break the file's lines are left out, as WriteString refuses them.
    struct IniValue {
        QString section;
        QString key;
        QString value;
    };
    bool WriteValues(const std::vector<IniValue>& values);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

private:
    QString path_;
};

// Removes the temporary files that writers of this file, killed while
// writing, left beside it (a live writer's file is kept).
void RemoveLeftTemporariesOf(const QString& path);

// Replaces the file with bytes in one rename: the bytes go to a temporary
// file beside it (named after the file and this process), which is flushed
// to disk and then renamed over the old file. A kill, a crash or a full disk
// leaves the old file or the new one, never a cut one; a temporary file that
// a killed process left behind is removed by the next write. A read-only
// existing file, or a FIFO, socket or device in its place, is not replaced.
// On failure returns false with the reason; notCreated tells whether the
// failure came before anything was written (a file that is read-only or not
// a regular file, a folder that is missing or not writable).
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool* notCreated = nullptr);
