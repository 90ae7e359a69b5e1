// Adding paths, folder scans and the folder-browse dialog.
#include <dirent.h>
#include <sys/stat.h>

#include "base/DirectoryListing.h"
#include "base/EventPump.h"
#include "base/Location.h"
#include "engine/AudioFiles.h"
#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "ui/UiDialogs.h"

namespace PlayListFunctions {

namespace {

bool IsPlainDirectoryStat(const struct stat& st) { return S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR); }

// An entry that shows its file name as its title.
void AppendFile(const QString& path, const QString& name) { AddEntry(path, Location::DisplayName(name)); }

void ScanEntries(const QString& folder) {
    // A folder that cannot be read adds nothing.
    ForEachDirectoryEntry(folder, [&folder](const DirectoryEntry& entry) {
        if (!AddingForwarded) ProcessPendingMessages();
        // The type is told by the name's bytes: no text is made for the
        // entries that are neither audio nor folders.
        if (AudioFiles::IsAudioFileName(entry.NameBytes())) {
            // The name's bytes are kept as they are, UTF-8 or not. A folder
            // called "x.mp3" becomes an entry as well and is not entered.
            const QString name = entry.Name();
            AppendFile(folder + name, name);
            return EntryStep::Continue;
        }
        if (entry.NameBytes()[0] == '.') return EntryStep::Continue;  // hidden: never entered
        const unsigned char type = entry.Type();
        if (type != DT_DIR && type != DT_UNKNOWN) return EntryStep::Continue;  // files, links, devices
        struct stat st {};
        if (entry.Lstat(&st) && IsPlainDirectoryStat(st)) ScanEntries(folder + entry.Name() + '/');
        return EntryStep::Continue;
    });
}

}  // namespace

bool IsPlainDirectory(const QString& path) {
    QString name = path;
    while (name.size() > 1 && name.endsWith('/')) name.chop(1);
    if (FileNamePart(name).startsWith('.')) return false;
    struct stat st {};
    if (::lstat(Location::ToBytes(path).constData(), &st) != 0) return false;
    return IsPlainDirectoryStat(st);
}

void ScanFolder(const QString& folder) {
    ChangeAsAWhole([&folder] { ScanEntries(folder); });
}

bool IsPlaylistFile(const QString& path) {
    const QString ext = ExtensionPart(path).toLower();
    return ext == QLatin1String(".m3u") || ext == QLatin1String(".m3u8");
}

void AddPath(const QString& path) {
    // An address is a stream whatever it ends with.
    if (PlayerCore::IsUrl(path)) {
        AppendFile(path, FileNamePart(path));
        return;
    }
    if (IsPlainDirectory(path)) {
        ScanFolder(path.endsWith('/') ? path : path + '/');
        return;
    }
    if (AudioFiles::IsAudioFile(path)) {
        AppendFile(path, FileNamePart(path));
    } else if (IsPlaylistFile(path)) {
        ReadM3U(path, false);
    }
}

QString PickFolder(QWidget* owner) {
    const QString folder = UiDialogs::ShowFolderDialog(owner, QStringLiteral("Выберите папку"));
    if (folder.isEmpty()) return QString();
    return folder.endsWith('/') ? folder : folder + '/';
}

}  // namespace PlayListFunctions
