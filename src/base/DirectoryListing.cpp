#include "base/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>

#include "base/Location.h"

QString DirectoryEntry::Name() const { return Location::FromBytes(QByteArray(name_)); }

bool DirectoryEntry::Lstat(struct stat* st) const {
    return ::fstatat(folderFd_, name_, st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ForEachDirectoryEntry(const QString& folder,
                           const std::function<EntryStep(const DirectoryEntry&)>& visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Location::ToBytes(folder).constData()),
                                                  ::closedir);
    if (!dir) return false;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        if (visit(DirectoryEntry(fd, raw, entry->d_type)) == EntryStep::Stop) break;
    }
    return true;
}
