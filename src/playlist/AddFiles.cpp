// Adding paths, folder scans and the folder-browse dialog.
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "base/EventPump.h"
#include "base/Location.h"
#include "engine/PlayerCore.h"
#include "playlist/PlayListFunctions.h"
#include "ui/UiDialogs.h"

namespace PlayListFunctions {

namespace {

bool IsPlainDirectoryStat(const struct stat& st) { return S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR); }

bool IsMp3(const QString& path) { return ExtensionPart(path).toLower() == QLatin1String(".mp3"); }

// An entry that shows its file name as its title.
void AppendFile(const QString& path, const QString& name) {
    PlaylistLocations.append(path);
    PlaylistTitles.append(Location::DisplayName(name));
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
    // Closed however the scan ends, also when what runs from its pump ends
    // it by an exception.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Location::ToBytes(folder).constData()),
                                                  ::closedir);
    if (!dir) return;  // a folder that cannot be read adds nothing
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!AddingForwarded) ProcessPendingMessages();
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        // The name's bytes are kept as they are, UTF-8 or not.
        const QString name = Location::FromBytes(QByteArray(raw));
        const QString path = folder + name;
        if (IsMp3(path)) {
            // A folder called "x.mp3" becomes an entry as well and is not entered.
            AppendFile(path, name);
            continue;
        }
        if (raw[0] == '.') continue;  // hidden: never entered
        const unsigned char type = entry->d_type;
        if (type != DT_DIR && type != DT_UNKNOWN) continue;  // files, links, devices
        struct stat st {};
        if (::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (IsPlainDirectoryStat(st)) ScanFolder(path + '/');
    }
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
    if (IsMp3(path)) {
        AppendFile(path, FileNamePart(path));
    } else if (IsPlaylistFile(path)) {
        ReadM3U(path, false);
        RefreshPlaylistBox();
    }
}

QString PickFolder(QWidget* owner) {
    const QString folder = UiDialogs::ShowFolderDialog(owner, QStringLiteral("Выберите папку"));
    if (folder.isEmpty()) return QString();
    return folder.endsWith('/') ? folder : folder + '/';
}

}  // namespace PlayListFunctions
