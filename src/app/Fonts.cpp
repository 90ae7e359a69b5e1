#include "app/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QList>
#include <dirent.h>

#include "base/Location.h"
#include "base/WholeFile.h"
#include "playlist/PlayListFunctions.h"

QStringList FontFiles;

namespace {
// The ids the font database gave, one per registered file.
QList<int> g_fontIds;
}  // namespace

void ScanFontFiles(const QString& folder) {
    // opendir/readdir rather than QDir: the list keeps the file system's order.
    DIR* dir = ::opendir(Location::ToBytes(folder).constData());
    if (!dir) return;  // a folder that cannot be read contributes nothing
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        const QString path = folder + Location::FromBytes(QByteArray(raw));
        if (PlayListFunctions::ExtensionPart(path).toLower() == QLatin1String(".ttf")) {
            FontFiles.append(path);
            continue;
        }
        if (PlayListFunctions::IsPlainDirectory(path)) ScanFontFiles(path + '/');
    }
    ::closedir(dir);
}

void RegisterFonts() {
    for (const QString& path : FontFiles) {
        // Read by its bytes: Qt could not open a font whose path is not UTF-8.
        const WholeFile file = ReadWholeFile(path, kListFileLimit);
        if (!file.ok()) continue;
        const int id = QFontDatabase::addApplicationFontFromData(file.bytes);
        if (id >= 0) g_fontIds.append(id);
    }
}

void UnregisterFonts() {
    for (int id : g_fontIds) QFontDatabase::removeApplicationFont(id);
    g_fontIds.clear();
    FontFiles.clear();
}
