#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "base/IniFile.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("test.ini"); }
    void Put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray Get() const {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
};

TEST_F(IniFileTest, ReadsStringsWithProfileSemantics) {
    Put("; comment line\r\n"
        "orphan=before any section\r\n"
        "[Player]\r\n"
        "Skindat =   /home/u/skins/blue/   \r\n"
        "empty=\r\n"
        "quoted=\"  spaced  \"\r\n"
        "twice=first\r\n"
        "twice=second\r\n"
        "eq=a=b\r\n"
        "no equals sign\r\n"
        "  [ Other ]  \r\n"
        "Skindat=other\n"
        "unicode=Привет\n"
        "[player]\r\n"
        "late=in a second section of the same name\r\n");
    TIniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"Player", "Skindat", "/home/u/skins/blue/"},
        {"PLAYER", "skindat", "/home/u/skins/blue/"},
        {"player", "SKINDAT", "/home/u/skins/blue/"},
        {"Player", "empty", ""},
        {"Player", "quoted", "  spaced  "},
        {"Player", "twice", "first"},
        {"Player", "eq", "a=b"},
        {"Player", "no equals sign", "def"},
        {"Player", "orphan", "def"},
        {"Player", "missing", "def"},
        {"Other", "Skindat", "other"},
        {"other", "unicode", QString::fromUtf8("Привет")},
        {"Missing", "Skindat", "def"},
        {"player", "late", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileReadsDefaults) {
    TIniFile ini(dir.filePath("absent.ini"));
    EXPECT_EQ(ini.ReadString("Player", "Skindat", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Player", "Volume", 60), 60);
    EXPECT_TRUE(ini.ReadBool("Player", "Stop", true));
    EXPECT_FALSE(ini.ReadBool("Player", "Mute", false));
}

TEST_F(IniFileTest, LongValuesAreCutAt2047Characters) {
    const QByteArray longValue(5000, 'a');
    Put("[s]\r\nk=" + longValue + "\r\nnext=1\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("s", "k", "").size(), 2047);
    EXPECT_EQ(ini.ReadInteger("s", "next", 0), 1);
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    struct Case {
        const char* text;
        int integer;   // read with default -7
        bool boolean;  // read with default true
    } cases[] = {
        {"60", 60, true},   {"0", 0, false},           {"-1", -1, true},         {"+5", 5, true},
        {"0x10", 16, true}, {"0X1f", 31, true},        {"0xFFFFFFFF", -1, true}, {"0x", -7, true},
        {"0x1G", -7, true}, {"12abc", -7, true},       {"abc", -7, true},        {"", -7, true},
        {"1.5", -7, true},  {"99999999999", -7, true}, {"  42  ", 42, true},     {"2", 2, true},
        {"0x0", 0, false},  {"-0x10", -7, true},
    };
    for (const Case& c : cases) {
        Put(QByteArray("[s]\nk=") + c.text + "\n");
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadInteger("s", "k", -7), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool("s", "k", true), c.boolean) << c.text;
    }
}

TEST_F(IniFileTest, FirstWriteSpellingIsKeptAndLinesAreCrLf) {
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteInteger("player", "Volume", 60));
    ASSERT_TRUE(ini.WriteInteger("Player", "Playind", -1));
    ASSERT_TRUE(ini.WriteBool("PLAYER", "Stop", true));
    ASSERT_TRUE(ini.WriteString("Player", "volume", "75"));  // replaces, keeps "Volume"
    ASSERT_TRUE(ini.WriteString("Player", "Skindat", QString::fromUtf8("/папка с пробелом/")));
    EXPECT_EQ(Get(), QByteArray("[player]\r\nVolume=75\r\nPlayind=-1\r\nStop=1\r\nSkindat=") +
                         QString::fromUtf8("/папка с пробелом/").toUtf8() + "\r\n");
    EXPECT_EQ(ini.ReadInteger("player", "VOLUME", 0), 75);
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLine) {
    Put("; my notes\n[Player]\nVolume = 10\n\n[Other]\nx=1\n");
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteInteger("player", "Mute", 1));
    ASSERT_TRUE(ini.WriteInteger("other", "y", 2));
    ASSERT_TRUE(ini.WriteInteger("Third", "z", 3));
    EXPECT_EQ(Get(),
              QByteArray("; my notes\r\n[Player]\r\nVolume = 10\r\nMute=1\r\n\r\n[Other]\r\nx=1\r\ny=2\r\n"
                         "[Third]\r\nz=3\r\n"));
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFile) {
    Put("[Player]\r\nvkovn=/old/\r\n");
    TIniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Player", "vkovn", "/new/\nStop=0"},
        {"Player", "vkovn", "/new/\r[Evil]"},
        {"Player", "a=b", "x"},
        {"Play]er", "vkovn", "x"},
        {"Player", "", "x"},
        {"", "vkovn", "x"},
    };
    for (const Case& c : cases) EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key << c.value;
    EXPECT_EQ(Get(), QByteArray("[Player]\r\nvkovn=/old/\r\n"));
}

TEST_F(IniFileTest, WriteOnAFullDiskKeepsTheOldFile) {
    Put("[player]\r\nVolume=33\r\nPlayind=4\r\n");
    TIniFile ini(path());
    bool written = true;
    AppTest::OnAFullDisk(16, [&] { written = ini.WriteInteger("player", "Volume", 99); });
    EXPECT_FALSE(written);
    EXPECT_EQ(Get(), QByteArray("[player]\r\nVolume=33\r\nPlayind=4\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(IniFileTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    Put("[player]\r\nVolume=33\r\n");
    TIniFile ini(path());
    {
        AppTest::ReadOnlyFolder locked(dir.path());
        if (!locked.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(ini.WriteInteger("player", "Volume", 99));
        EXPECT_FALSE(ini.WriteInteger("player", "Mute", 1));
    }
    EXPECT_EQ(Get(), QByteArray("[player]\r\nVolume=33\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(IniFileTest, TemporariesOfEndedWritersAreRemovedOthersKept) {
    Put("[player]\r\nVolume=33\r\n");
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted(5000));
    const qint64 goneId = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(5000));
    const QString dead = dir.filePath(".test.ini.tmp-" + QString::number(goneId));
    const QString alive = dir.filePath(".test.ini.tmp-" + QString::number(getppid()));
    const QString foreign = dir.filePath(".test.ini.tmp-backup");
    for (const QString& f : {dead, alive, foreign}) ASSERT_TRUE(AppTest::WriteAll(f, "half"));
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteInteger("player", "Volume", 34));
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(alive));
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_EQ(ini.ReadInteger("player", "Volume", 0), 34);
}

TEST_F(IniFileTest, WritesKeepTheModeAndFollowLinks) {
    Put("[player]\r\nVolume=33\r\n");
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(path(), link));
    TIniFile ini(link);
    ASSERT_TRUE(ini.WriteInteger("player", "Volume", 35));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TIniFile(path()).ReadInteger("player", "Volume", 0), 35);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFileTest, AReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may replace a read-only file";
    Put("[player]\r\nVolume=33\r\n");
    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    TIniFile ini(path());
    EXPECT_FALSE(ini.WriteInteger("player", "Volume", 99));
    EXPECT_EQ(ini.ReadInteger("player", "Volume", 0), 33);
}

// All values of a save go into the file in one replacement: on a disk
// that takes the old file but not the new one nothing of the new values
// reaches the file (key by key, the first few would, beside old ones).
TEST_F(IniFileTest, ManyValuesAreWrittenInOneReplacement) {
    const QByteArray old = "[player]\r\nVolume=33\r\nMute=0\r\n";
    Put(old);
    TIniFile ini(path());
    std::vector<TIniFile::IniValue> values;
    for (int i = 0; i < 12; ++i)
        values.push_back({"Player", QString("Key%1").arg(i), QString(8, QChar('a' + i))});
    values.insert(values.begin(), {"player", "Volume", "99"});
    bool written = true;
    AppTest::OnAFullDisk(old.size() + 40, [&] { written = ini.WriteValues(values); });
    EXPECT_FALSE(written);
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    values.push_back({"Player", "bad\nkey", "x"});  // left out, the rest is written
    ASSERT_TRUE(ini.WriteValues(values));
    EXPECT_EQ(ini.ReadInteger("player", "Volume", 0), 99);
    EXPECT_EQ(ini.ReadString("player", "Key11", ""), QString(8, 'l'));
    EXPECT_EQ(ini.ReadString("player", "Mute", ""), "0");
    EXPECT_FALSE(Get().contains("bad"));
}

// A FIFO, a socket or a device where the file should be: reads give the
// defaults at once (a FIFO would block in open(), a device never ends), the
// file counts as unreadable, and a write leaves the thing as it is.
TEST_F(IniFileTest, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
    for (AppTest::Special kind :
         {AppTest::Special::Fifo, AppTest::Special::Socket, AppTest::Special::Device}) {
        SCOPED_TRACE(AppTest::SpecialName(kind));
        QFile::remove(path());
        if (!AppTest::MakeSpecial(path(), kind)) continue;  // a device needs root
        const unsigned type = AppTest::FileType(path());
        TIniFile ini(path());
        EXPECT_EQ(ini.ReadInteger("player", "Volume", 60), 60);
        EXPECT_TRUE(ini.Unreadable());
        EXPECT_FALSE(ini.WriteValues({{"player", "Volume", "1"}}));
        EXPECT_FALSE(ini.WriteInteger("player", "Volume", 2));
        EXPECT_EQ(AppTest::FileType(path()), type);
        EXPECT_EQ(QDir(dir.path())
                      .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                      .size(),
                  1);
    }
    QFile::remove(path());
    EXPECT_FALSE(TIniFile(path()).Unreadable()) << "a missing file is no unreadable one";
    Put("[player]\r\nVolume=5\r\n");
    EXPECT_FALSE(TIniFile(path()).Unreadable());
}

}  // namespace
