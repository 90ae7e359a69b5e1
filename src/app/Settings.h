#pragma once
// A profile file (INI) with the semantics the player's settings and skins use:
// sections and keys matched without regard to letter case, the spelling of the
// first write kept, integers in decimal or with 0x, booleans as integers, and a
// default for anything missing or unreadable. Writes replace the file
// atomically (temporary file in the same folder, then rename), so a crash or a
// full disk never leaves a half-written file.
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& path);

    const QString& FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Each returns false when the file could not be written; the old file then stays.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);

private:
    QString path_;
};

// Replaces the file with bytes in one rename: the bytes go to a temporary
// file beside it (named after the file and this process), which is flushed
// to disk and then renamed over the old file. A kill, a crash or a full disk
// leaves the old file or the new one, never a cut one; a temporary file that
// a killed process left behind is removed by the next write. A read-only
// existing file is not replaced. On failure returns false with the reason;
// notCreated tells whether the failure came before anything was written
// (a read-only file, a folder that is missing or not writable).
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool* notCreated = nullptr);
