#include "app/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QList>

#include "base/DirectoryListing.h"
#include "base/Location.h"
#include "base/WholeFile.h"
#include "playlist/PlayListFunctions.h"

namespace {
// The fonts' module state.
struct FontState {
    QStringList Files;
    QList<int> Ids;  // the ids the font database gave, one per registered file
};
FontState Fonts;
}  // namespace

QStringList& FontFiles = Fonts.Files;

void ScanFontFiles(const QString& folder) {
    // Listed in the file system's order, not sorted as QDir would.
    // A folder that cannot be read contributes nothing.
    ForEachDirectoryEntry(folder, [&folder](const DirectoryEntry& entry) {
        const QString path = folder + entry.Name();
        if (PlayListFunctions::ExtensionPart(path).toLower() == QLatin1String(".ttf"))
            FontFiles.append(path);
        else if (PlayListFunctions::IsPlainDirectory(path))
            ScanFontFiles(path + '/');
        return EntryStep::Continue;
    });
}

void RegisterFonts() {
    for (const QString& path : FontFiles) {
        // By its name where Qt opens the same file: the font engine maps the
        // file then, instead of keeping a copy of it in memory for as long as
        // the font is registered. A path that is not UTF-8 Qt could not
        // open: that font goes in by its bytes.
        int id = -1;
        if (QFile::encodeName(path) == Location::ToBytes(path)) {
            id = QFontDatabase::addApplicationFont(path);
        } else {
            const WholeFile file = ReadWholeFile(path, kListFileLimit);
            if (!file.ok()) continue;
            id = QFontDatabase::addApplicationFontFromData(file.bytes);
        }
        if (id >= 0) Fonts.Ids.append(id);
    }
}

void UnregisterFonts() {
    for (int id : Fonts.Ids) QFontDatabase::removeApplicationFont(id);
    Fonts.Ids.clear();
    FontFiles.clear();
}
