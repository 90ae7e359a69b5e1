#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "app/Fonts.h"
#include "base/Location.h"

namespace {

class FontScan : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root() const { return dir.path() + "/"; }
    void File(const QString& rel) { ASSERT_TRUE(AppTest::WriteAll(root() + rel, "x")); }
    void Folder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(root() + rel)); }
    void SetUp() override { FontFiles.clear(); }
    void TearDown() override {
        FontFiles.clear();
        // Give the folders their write bit back so that they can be removed.
        for (const char* rel : {"readonly"}) ::chmod(QFile::encodeName(root() + rel).constData(), 0755);
    }
};

TEST_F(FontScan, ListsFontsByLowerCasedExtensionAndEntersOnlyPlainFolders) {
    File("a.ttf");
    File("B.TTF");
    File("c.Ttf");
    File("not.ttf.txt");
    File("ttf");
    File(".hidden.ttf");    // a hidden font file is still a .ttf entry
    Folder("x.ttf/inner");  // listed as a font; not entered
    File("x.ttf/inner/skipped.ttf");
    Folder("skin/fonts");
    File("skin/fonts/deep.TTF");
    Folder(".hidden");
    File(".hidden/h.ttf");
    Folder("readonly");
    File("readonly/r.ttf");
    ::chmod(QFile::encodeName(root() + "readonly").constData(), 0555);
    Folder("target");
    File("target/linked.ttf");
    ASSERT_EQ(::symlink(QFile::encodeName(root() + "target").constData(),
                        QFile::encodeName(root() + "link").constData()),
              0);

    ScanFontFiles(root());
    QStringList found = FontFiles;
    found.sort();
    QStringList expected{root() + "a.ttf",
                         root() + "B.TTF",
                         root() + "c.Ttf",
                         root() + ".hidden.ttf",
                         root() + "x.ttf",
                         root() + "skin/fonts/deep.TTF",
                         root() + "target/linked.ttf"};
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(FontScan, KeepsTheFileSystemOrderAndScansSubFoldersInPlace) {
    for (int i = 0; i < 12; ++i) File(QString("f%1.ttf").arg(i));
    Folder("sub");
    File("sub/s1.ttf");
    File("sub/s2.ttf");

    // The order readdir gives, with the sub-folder's fonts where it stands.
    QStringList expected;
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        DIR* d = ::opendir(QFile::encodeName(folder).constData());
        ASSERT_NE(d, nullptr);
        while (const dirent* e = ::readdir(d)) {
            const QString name = QFile::decodeName(e->d_name);
            if (name == "." || name == "..") continue;
            if (name == "sub")
                walk(folder + "sub/");
            else
                expected << folder + name;
        }
        ::closedir(d);
    };
    walk(root());
    ScanFontFiles(root());
    EXPECT_EQ(FontFiles, expected);
}

TEST_F(FontScan, AMissingFolderAddsNothing) {
    ScanFontFiles(root() + "absent/");
    EXPECT_TRUE(FontFiles.isEmpty());
}

TEST_F(FontScan, RegisteredFontsAreUsableUntilUnregistered) {
    // A font file that the system's own font list does not carry already.
    QString shipped;
    for (const char* candidate : {"/usr/share/qt6/doc/global/template/style/icomoon.ttf",
                                  "/usr/share/ghostscript/10.00.0/Resource/CIDFSubst/DroidSansFallback.ttf"})
        if (shipped.isEmpty() && QFile::exists(candidate)) shipped = candidate;
    if (shipped.isEmpty()) GTEST_SKIP() << "no spare font file on this system";
    QFile source(shipped);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray font = source.readAll();
    const TestSupport::RawNamesCleanup cleanup(dir.path());
    // Also in a folder whose name is not UTF-8 (a program folder can be one).
    for (const QByteArray& sub : {QByteArray("plain"), QByteArray("caf\xE9")}) {
        SCOPED_TRACE(sub.toHex().toStdString());
        const QByteArray folder = QFile::encodeName(root()) + sub + '/';
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_TRUE(TestSupport::WriteBytesFile(folder + "skinfont.TTF", font));
        ASSERT_EQ(::mkdir((folder + "broken.ttf").constData(), 0755),
                  0);  // a folder named like a font: it fails

        const QStringList before = QFontDatabase::families();
        ScanFontFiles(Location::FromBytes(folder));
        ASSERT_EQ(FontFiles.size(), 2);
        RegisterFonts();
        const QStringList during = QFontDatabase::families();
        UnregisterFonts();
        EXPECT_TRUE(FontFiles.isEmpty());
        EXPECT_GT(during.size(), before.size());
        EXPECT_EQ(QFontDatabase::families(), before);
    }
}

}  // namespace
