#pragma once
// The TrueType fonts found below the program's folder (the skins carry their
// own) are made available to the player while it runs.
#include <QString>
#include <QStringList>

// Full paths of the font files, in the order the scan found them.
extern QStringList& FontFiles;

// Appends every entry of folder (ending in "/") whose lower-cased extension
// is ".ttf" (a folder so named too), in the file system's own order, and
// scans each plain sub-folder (not a link, not hidden, writable by its owner)
// at once, before the next entry.
void ScanFontFiles(const QString& folder);
// Adds every font of FontFiles to the application; failures are ignored.
void RegisterFonts();
// Removes them again and empties FontFiles.
void UnregisterFonts();
