#pragma once
// Lists a folder in the order the file system gives its entries (readdir),
// the order the folder scans, the fonts and the skin menu keep.
#include <QString>
#include <functional>
#include <sys/stat.h>

// One entry of the folder being listed; valid only inside the callback.
class DirectoryEntry {
public:
    DirectoryEntry(int folderFd, const char* name, unsigned char type)
        : folderFd_(folderFd), name_(name), type_(type) {}

    // The name's bytes as the file system has them, UTF-8 or not.
    const char* NameBytes() const { return name_; }
    // The name with its bytes kept (Location::FromBytes).
    QString Name() const;
    // The type readdir reports (DT_DIR, DT_REG, DT_LNK, ...); DT_UNKNOWN
    // where the file system does not tell.
    unsigned char Type() const { return type_; }
    // The entry's own status, a symbolic link not followed; false when it
    // cannot be had (the entry went away meanwhile).
    bool Lstat(struct stat* st) const;

private:
    int folderFd_;
    const char* name_;
    unsigned char type_;
};

enum class EntryStep { Continue, Stop };

// Calls visit for every entry of folder except "." and "..", in readdir
// order, until visit returns Stop. The folder is closed however the listing
// ends, also when visit throws (a handler run from the event pump may).
// Returns false when the folder could not be opened.
bool ForEachDirectoryEntry(const QString& folder,
                           const std::function<EntryStep(const DirectoryEntry&)>& visit);
