// Listing a folder: every entry but "." and ".." in the file system's order,
// names by their bytes, links reported as links, the folder closed however
// the listing ends.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/DirectoryListing.h"
#include "base/Location.h"

namespace {

// The folder's names as readdir gives them, the two dot entries left out.
QList<QByteArray> ReaddirNames(const QByteArray& folder) {
    QList<QByteArray> names;
    DIR* d = ::opendir(folder.constData());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..") names << n;
    }
    ::closedir(d);
    return names;
}

// The descriptors this process has open.
int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

class DirectoryListing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray Root() const { return QFile::encodeName(dir.path()) + '/'; }
    void File(const QByteArray& name) { ASSERT_TRUE(TestSupport::WriteBytesFile(Root() + name, "x")); }
    void Folder(const QByteArray& name) { ASSERT_EQ(::mkdir((Root() + name).constData(), 0755), 0); }
    void Link(const QByteArray& target, const QByteArray& name) {
        ASSERT_EQ(::symlink(target.constData(), (Root() + name).constData()), 0);
    }
    QString RootLocation() const { return Location::FromBytes(Root()); }
};

TEST_F(DirectoryListing, GivesEveryEntryInReaddirOrderWithItsBytesAndType) {
    const TestSupport::RawNamesCleanup cleanup(dir.path());
    for (int i = 0; i < 20; ++i) File("f" + QByteArray::number(i) + ".mp3");
    File(".hidden");
    File("caf\xE9.mp3");               // Latin-1, not UTF-8
    File("\xCF\xE5\xF1\xED\xFF.mp3");  // code page 1251
    Folder("sub");
    Folder("..x");
    Link("sub", "to-sub");
    Link("absent", "dangling");

    QList<QByteArray> names;
    std::vector<std::pair<QByteArray, mode_t>> kinds;
    ASSERT_TRUE(ForEachDirectoryEntry(RootLocation(), [&](const DirectoryEntry& e) {
        names << QByteArray(e.NameBytes());
        EXPECT_EQ(Location::ToBytes(e.Name()), QByteArray(e.NameBytes()));
        struct stat st {};
        EXPECT_TRUE(e.Lstat(&st)) << e.NameBytes();
        kinds.emplace_back(e.NameBytes(), st.st_mode & S_IFMT);
        const unsigned char expectedType = S_ISDIR(st.st_mode)   ? DT_DIR
                                           : S_ISLNK(st.st_mode) ? DT_LNK
                                                                 : DT_REG;
        if (e.Type() != DT_UNKNOWN) {
            EXPECT_EQ(e.Type(), expectedType) << e.NameBytes();
        }
        return EntryStep::Continue;
    }));
    EXPECT_EQ(names, ReaddirNames(Root()));
    EXPECT_EQ(names.size(), 27);
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name.constData());
        if (name == "sub" || name == "..x")
            EXPECT_EQ(kind, mode_t(S_IFDIR));
        else if (name == "to-sub" || name == "dangling")
            EXPECT_EQ(kind, mode_t(S_IFLNK));  // the link itself, not what it points to
        else
            EXPECT_EQ(kind, mode_t(S_IFREG));
    }
}

TEST_F(DirectoryListing, StopsWhereTheCallerSays) {
    for (int i = 0; i < 10; ++i) File("f" + QByteArray::number(i));
    const QList<QByteArray> all = ReaddirNames(Root());
    for (int stopAt : {1, 4, 10}) {
        SCOPED_TRACE(stopAt);
        QList<QByteArray> seen;
        EXPECT_TRUE(ForEachDirectoryEntry(RootLocation(), [&](const DirectoryEntry& e) {
            seen << QByteArray(e.NameBytes());
            return seen.size() == stopAt ? EntryStep::Stop : EntryStep::Continue;
        }));
        EXPECT_EQ(seen, all.mid(0, stopAt));
    }
}

TEST_F(DirectoryListing, WhatCannotBeListedGivesNothing) {
    File("file");
    struct Case {
        const char* name;
        QByteArray path;
    } cases[] = {
        {"a missing folder", Root() + "absent/"},
        {"a file", Root() + "file"},
        {"a folder below a file", Root() + "file/x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int visits = 0;
        EXPECT_FALSE(ForEachDirectoryEntry(Location::FromBytes(c.path), [&](const DirectoryEntry&) {
            ++visits;
            return EntryStep::Continue;
        }));
        EXPECT_EQ(visits, 0);
    }
    Folder("empty");
    int visits = 0;
    EXPECT_TRUE(ForEachDirectoryEntry(Location::FromBytes(Root() + "empty"), [&](const DirectoryEntry&) {
        ++visits;
        return EntryStep::Continue;
    }));
    EXPECT_EQ(visits, 0);
}

// A handler run from a pump inside the listing may end it by an exception;
// the folder must not stay open (a scan of many folders would run out of
// descriptors).
TEST_F(DirectoryListing, ClosesTheFolderWhenTheCallbackThrows) {
    File("a");
    File("b");
    const int before = OpenDescriptors();
    for (int i = 0; i < 50; ++i) {
        EXPECT_THROW(ForEachDirectoryEntry(
                         RootLocation(),
                         [](const DirectoryEntry&) -> EntryStep { throw std::runtime_error("ended"); }),
                     std::runtime_error);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
