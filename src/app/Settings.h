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
