#pragma once
// Small services of the desktop: bringing the player's window forward,
// trimming the process's memory, and the shell's default handler of a file
// type (freedesktop: a desktop entry and the default in mimeapps.list).
#include <QString>
#include <QStringList>

class QWidget;

// Restores (also from minimised), raises and activates the window; with no
// window it does nothing.
void BringWindowForward(QWidget* window);
// Hands freed heap memory back to the system.
void TrimWorkingSet();

// True only when the default application of the extension's file type is
// exactly className + ".desktop" (letter case counts). A missing or
// unreadable mimeapps.list counts as not associated.
bool IsAssociated(const QString& extension, const QString& className);
// Writes the desktop entry className + ".desktop" (Exec: executablePath, then
// %f; Icon: iconPath; the extension's MIME type) and makes it the default for
// that type, keeping every other line of mimeapps.list. hideFromMenus keeps
// the entry out of the menus (NoDisplay), where the installed player's own
// entry stands already. Throws AppError with the reason when a file cannot
// be written.
void Associate(const QString& extension, const QString& executablePath, const QString& iconPath,
               const QString& className, bool hideFromMenus = false);
// Makes the installed menu entry desktopEntry + ".desktop" the default of
// every one of the MIME types in mimeapps.list, keeping every other line;
// no desktop entry is written. Throws AppError when the list cannot be
// read or written.
void MakeDefaultForTypes(const QStringList& mimeTypes, const QString& desktopEntry);
// True when an installed player's menu entry (sonvara.desktop) is there: in
// the applications folder of shippedData (the program's own share/ folder;
// empty: none), of $XDG_DATA_HOME or of one of $XDG_DATA_DIRS.
bool HasInstalledMenuEntry(const QString& shippedData);

namespace Winutils {
// The MIME type that stands for a file extension (".mp3": "audio/mpeg").
QString MimeTypeOfExtension(const QString& extension);
// $XDG_CONFIG_HOME/mimeapps.list (else ~/.config/mimeapps.list).
QString MimeAppsListPath();
// $XDG_DATA_HOME/applications (else ~/.local/share/applications), without "/".
QString ApplicationsFolder();
// The Exec value for a program with one file argument: the program quoted by
// the Desktop Entry rules, then %f.
QString ExecLine(const QString& executablePath);
}  // namespace Winutils
