#pragma once
// Where the player keeps its files. Two layouts:
// - portable: the executable's folder holds skins/ (the build folder, an
//   unpacked archive): the settings, the playlist and the skins all sit in
//   that folder;
// - installed (anything else, such as /usr/bin): the settings and the
//   playlist live in $XDG_CONFIG_HOME/sonvara/, and the skins are listed from
//   $XDG_DATA_HOME/sonvara/skins/ first and then from the prefix's
//   share/sonvara/skins/ (the executable's ../share/sonvara/skins/).
// Every folder here ends in "/".
#include <QString>
#include <QStringList>

namespace FileLayout {

struct Folders {
    bool installed = false;
    QString settings;       // Config.ini and CurPlayList.M3U
    QStringList skinRoots;  // searched in this order; an earlier one's skin hides a later one's
    QString shippedData;    // installed: the prefix's share/ folder; portable: empty
};

// Everything in the one program folder.
Folders Portable(const QString& programFolder);
// The layout an executable's folder stands for.
Folders ForExecutableFolder(const QString& executableFolder);
// The layout of the running executable.
Folders OfThisProgram();

// An XDG base folder from its variable (an absolute value), else the given
// folder below $HOME; without "/" at its end.
QString XdgFolder(const char* variable, const QString& fallbackBelowHome);

// Makes the settings folder when it is missing (the installed one private to
// the user, mode 700). True when it is a folder afterwards.
bool MakeSettingsFolder(const Folders& folders);

// The first root's folder or file of that name (a folder name ends in "/"),
// else the first root's: the place a lookup fails at, as with one root.
QString FindInSkinRoots(const Folders& folders, const QString& name);
// The skin folder the root's "defskin/" is taken from: the first root whose
// defskin holds its skin.ini.
QString DefaultSkinFolder(const Folders& folders);
// A saved skin folder as it is used now. Installed, a skin of one of the
// roots (or one whose folder is gone, after the tree moved) is found again
// by its name in the roots, so a user's skin hides a shipped one of the
// same name here as in the menu; anything else stays as saved.
QString ResolveSavedSkin(const Folders& folders, const QString& saved);

}  // namespace FileLayout
