#pragma once
// A profile file (INI) with the semantics the player's settings and skins use:
// sections and keys matched without regard to letter case, the spelling of the
// first write kept, integers in decimal or with 0x, booleans as integers, and a
// default for anything missing or unreadable. Writes replace the file
// atomically (ReplaceFileContents), so a crash or a full disk never leaves a
// half-written file.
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
