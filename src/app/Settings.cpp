// Placeholder: the profile-file semantics land with the settings work.
#include "app/Settings.h"

TIniFile::TIniFile(const QString& path) : path_(path) {}
QString TIniFile::ReadString(const QString&, const QString&, const QString& def) const { return def; }
int TIniFile::ReadInteger(const QString&, const QString&, int def) const { return def; }
bool TIniFile::ReadBool(const QString&, const QString&, bool def) const { return def; }
bool TIniFile::WriteString(const QString&, const QString&, const QString&) { return false; }
bool TIniFile::WriteInteger(const QString&, const QString&, int) { return false; }
bool TIniFile::WriteBool(const QString&, const QString&, bool) { return false; }
