// Where the player keeps its files: beside a portable executable, or in the
// user's XDG folders and the prefix's share/ folder when installed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "base/FileLayout.h"
#include "base/Location.h"

namespace {

using Env = AppTest::EnvOverride;

bool Touch(const QString& path) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class Layout : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/";
    }
};

}  // namespace

TEST_F(Layout, AnExecutableBesideSkinsIsPortableAnyOtherIsInstalled) {
    Env config("XDG_CONFIG_HOME", (root + "cfg").toUtf8());
    Env data("XDG_DATA_HOME", (root + "data/").toUtf8());
    QDir().mkpath(root + "portable/skins");
    QDir().mkpath(root + "prefix/bin");
    Touch(root + "plainfile/skins");  // a file named skins/ is no skins folder
    QDir().mkpath(root + "linked/bin");
    QFile::link(root + "portable/skins", root + "linked/bin/skins");  // a link to one is

    struct Case {
        const char* what;
        QString executableFolder;
        bool installed;
        QString settings;
        QStringList skinRoots;
        QString shippedData;
    } cases[] = {
        {"build folder", root + "portable/", false, root + "portable/", {root + "portable/skins/"}, ""},
        {"linked skins", root + "linked/bin/", false, root + "linked/bin/", {root + "linked/bin/skins/"}, ""},
        {"prefix",
         root + "prefix/bin/",
         true,
         root + "cfg/sonvara/",
         {root + "data/sonvara/skins/", root + "prefix/share/sonvara/skins/"},
         root + "prefix/share/"},
        {"a file named skins",
         root + "plainfile/",
         true,
         root + "cfg/sonvara/",
         {root + "data/sonvara/skins/", root + "share/sonvara/skins/"},
         root + "share/"},
        {"the root folder", "/", true, root + "cfg/sonvara/",
         QStringList{root + "data/sonvara/skins/", "/share/sonvara/skins/"}, "/share/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileLayout::Folders f = FileLayout::ForExecutableFolder(c.executableFolder);
        EXPECT_EQ(f.installed, c.installed);
        EXPECT_EQ(f.settings, c.settings);
        EXPECT_EQ(f.skinRoots, c.skinRoots);
        EXPECT_EQ(f.shippedData, c.shippedData);
    }
}

TEST_F(Layout, UnsetOrRelativeXdgFoldersFallBackBelowHome) {
    Env home("HOME", (root + "home").toUtf8());
    for (const QByteArray& value : {QByteArray(), QByteArray(""), QByteArray("relative/cfg")}) {
        SCOPED_TRACE(value.isNull() ? "unset" : value.constData());
        Env config("XDG_CONFIG_HOME", value);
        Env data("XDG_DATA_HOME", value);
        const FileLayout::Folders f = FileLayout::ForExecutableFolder(root + "prefix/bin/");
        EXPECT_EQ(f.settings, root + "home/.config/sonvara/");
        EXPECT_EQ(f.skinRoots.value(0), root + "home/.local/share/sonvara/skins/");
    }
    // A name that is not UTF-8 keeps its bytes.
    Env config("XDG_CONFIG_HOME", "/tmp/caf\xE9");
    EXPECT_EQ(Location::ToBytes(FileLayout::ForExecutableFolder(root + "prefix/bin/").settings),
              QByteArray("/tmp/caf\xE9/sonvara/"));
}

TEST_F(Layout, TheInstalledSettingsFolderIsMadePrivateOnDemand) {
    Env config("XDG_CONFIG_HOME", (root + "a/b").toUtf8());
    const FileLayout::Folders installed = FileLayout::ForExecutableFolder(root + "prefix/bin/");
    ASSERT_FALSE(QFileInfo::exists(installed.settings));
    EXPECT_TRUE(FileLayout::MakeSettingsFolder(installed));
    EXPECT_EQ(ModeOf(installed.settings), 0700u);
    EXPECT_EQ(ModeOf(root + "a/b"), 0700u);  // the missing XDG folder too
    // A folder the user opened stays as it is.
    ASSERT_TRUE(QFile::setPermissions(installed.settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                              QFileDevice::ExeGroup));
    EXPECT_TRUE(FileLayout::MakeSettingsFolder(installed));
    EXPECT_EQ(ModeOf(installed.settings), 0750u);

    // Portable: the program folder is never made, only found.
    EXPECT_FALSE(FileLayout::MakeSettingsFolder(FileLayout::Portable(root + "gone/")));
    EXPECT_FALSE(QFileInfo::exists(root + "gone"));
    // A file in the way is no folder.
    Env blocked("XDG_CONFIG_HOME", (root + "file").toUtf8());
    ASSERT_TRUE(Touch(root + "file"));
    EXPECT_FALSE(FileLayout::MakeSettingsFolder(FileLayout::ForExecutableFolder(root + "prefix/bin/")));
}

TEST_F(Layout, DefaultSkinAndFilesComeFromTheFirstRootThatHasThem) {
    FileLayout::Folders f;
    f.installed = true;
    f.skinRoots = {root + "user/", root + "shipped/"};
    Touch(root + "shipped/defskin/skin.ini");
    Touch(root + "shipped/Import_13.Ico");
    QDir().mkpath(root + "user/defskin");  // an empty defskin does not count
    EXPECT_EQ(FileLayout::DefaultSkinFolder(f), root + "shipped/defskin/");
    EXPECT_EQ(FileLayout::FindInSkinRoots(f, "Import_13.Ico"), root + "shipped/Import_13.Ico");

    Touch(root + "user/defskin/skin.ini");
    Touch(root + "user/Import_13.Ico");
    EXPECT_EQ(FileLayout::DefaultSkinFolder(f), root + "user/defskin/");
    EXPECT_EQ(FileLayout::FindInSkinRoots(f, "Import_13.Ico"), root + "user/Import_13.Ico");

    // None has it: the first root's, where loading then fails as with one root.
    EXPECT_EQ(FileLayout::FindInSkinRoots(f, "none.ico"), root + "user/none.ico");
    f.skinRoots = {root + "nothing/", root + "shipped/"};
    QDir(root + "shipped/defskin").removeRecursively();
    EXPECT_EQ(FileLayout::DefaultSkinFolder(f), root + "nothing/defskin/");
}

TEST_F(Layout, ASavedSkinIsFoundAgainByItsNameWhenInstalled) {
    const QString user = root + "user/", shipped = root + "shipped/";
    for (const char* skin : {"shipped/pearl/", "shipped/defskin/", "shipped/plain/", "user/pearl/",
                             "custom/mine/", "user/defskin/"})
        Touch(root + skin + "skin.ini");
    FileLayout::Folders installed;
    installed.installed = true;
    installed.skinRoots = {user, shipped};
    struct Case {
        const char* what;
        QString saved;
        QString used;
    } cases[] = {
        {"a shipped skin the user's hides", shipped + "pearl/", user + "pearl/"},
        {"the shipped default the user's hides", shipped + "defskin/", user + "defskin/"},
        {"a shipped skin of its own", shipped + "plain/", shipped + "plain/"},
        {"a user's skin", user + "pearl/", user + "pearl/"},
        {"a skin of the tree before it moved", root + "old/share/sonvara/skins/plain/", shipped + "plain/"},
        {"a folder elsewhere", root + "custom/mine/", root + "custom/mine/"},
        {"a gone skin no root has", root + "old/gone/", root + "old/gone/"},
        {"nothing saved", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileLayout::ResolveSavedSkin(installed, c.saved), c.used);
        // Portable, the saved folder is used as it is.
        EXPECT_EQ(FileLayout::ResolveSavedSkin(FileLayout::Portable(root), c.saved), c.saved);
    }
}
