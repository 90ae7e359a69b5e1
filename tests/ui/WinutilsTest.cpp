#include <QRegularExpression>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "base/AppError.h"
#include "base/Location.h"
#include "ui/Winutils.h"

namespace {

using AppTest::ReadAll;
using AppTest::WriteAll;

// Reads an Exec value the way a desktop environment does: the string escapes
// first, then the quoting rules, then %% as a literal %.
QStringList DecodeExec(const QString& value) {
    QString s;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            s += n == u's'   ? QChar(u' ')
                 : n == u'n' ? QChar(u'\n')
                 : n == u't' ? QChar(u'\t')
                 : n == u'r' ? QChar(u'\r')
                             : n;
        } else {
            s += value[i];
        }
    }
    QStringList args;
    QString cur;
    bool inQuotes = false, have = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < s.size() && QStringLiteral("\"`$\\").contains(s[i + 1]))
                cur += s[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                cur += c;
        } else if (c == u'"') {
            inQuotes = have = true;
        } else if (c == u' ') {
            if (have) args << cur;
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) args << cur;
    for (QString& a : args)
        if (a != "%f") a.replace("%%", "%");
    return args;
}

QString ExecOf(const QByteArray& desktopFile) {
    const QRegularExpression re("^Exec=(.*)$", QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(desktopFile)).captured(1);
}

TEST(Association, ExecLineRoundTripsAnyProgramPath) {
    const QString paths[] = {
        "/opt/sonvara/sonvara",
        "/opt/my player/sonvara",
        "/opt/it's \"quoted\"/sonvara",
        "/opt/$HOME/`id`/$(rm -rf ~)/sonvara",
        "/opt/back\\slash\\\"/sonvara",
        "/opt/100% sure %f/sonvara",
        "/opt/a;b&c|d>e<f~g*h?i#j(k)/sonvara",
        QString::fromUtf8("/opt/Плеер с пробелом/sonvara"),
    };
    for (const QString& path : paths) {
        const QString exec = Winutils::ExecLine(path);
        EXPECT_EQ(DecodeExec(exec), (QStringList{path, "%f"})) << exec.toStdString();
        EXPECT_FALSE(exec.contains('\n'));
    }
}

TEST(Association, WritesTheDesktopEntryAndTheDefault) {
    TestSupport::ProgramFolder prog;
    const QString exe = prog.Root() + "odd \"dir\" $x/sonvara";
    Associate(".mp3", exe, prog.Path() + "skins/Import_13.Ico", "SonvaraPlayer");
    const QByteArray entry = ReadAll(prog.Root() + "data/applications/SonvaraPlayer.desktop");
    EXPECT_EQ(DecodeExec(ExecOf(entry)), (QStringList{exe, "%f"}));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=audio/mpeg;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=" + (prog.Path() + "skins/Import_13.Ico").toUtf8() + "\n"));
    EXPECT_EQ(ReadAll(prog.Root() + "config/mimeapps.list"),
              QByteArray("[Default Applications]\naudio/mpeg=SonvaraPlayer.desktop\n"));
    EXPECT_TRUE(IsAssociated(".mp3", "SonvaraPlayer"));
    EXPECT_TRUE(IsAssociated(".MP3", "SonvaraPlayer"));
    EXPECT_FALSE(IsAssociated(".mp3", "sonvaraplayer"));
}

// Next to an installed player's own menu entry the association's entry is
// only a handler: it stays out of the menus, and still opens .mp3 files.
TEST(Association, AnInstalledMenuEntryKeepsTheAssociationOutOfTheMenus) {
    TestSupport::ProgramFolder prog;
    const QString systemData = prog.Root() + "system/";
    AppTest::EnvOverride dataDirs("XDG_DATA_DIRS", (prog.Root() + "other:relative:" + systemData).toUtf8());
    const QString shipped = prog.Root() + "prefix/share/";
    struct Case {
        const char* what;
        QString entry;  // the installed sonvara.desktop, or none
        QString shippedData;
        bool installed;
    } cases[] = {
        {"none", "", shipped, false},
        {"the program's own prefix", shipped + "applications/sonvara.desktop", shipped, true},
        {"another prefix only", shipped + "applications/sonvara.desktop", "", false},
        {"the user's data folder", prog.Root() + "data/applications/sonvara.desktop", "", true},
        {"a system data folder", systemData + "applications/sonvara.desktop", "", true},
        {"a folder of that name", prog.Root() + "data/applications/sonvara.desktop/", "", false},
        {"another program's entry", prog.Root() + "data/applications/sonvara-tools.desktop", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entry.endsWith('/')) {
            QDir().mkpath(c.entry);
        } else if (!c.entry.isEmpty()) {
            ASSERT_TRUE(WriteAll(c.entry, "[Desktop Entry]\n"));
        }
        EXPECT_EQ(HasInstalledMenuEntry(c.shippedData), c.installed);
        QDir(prog.Root() + "data/applications").removeRecursively();
        QDir(shipped).removeRecursively();
        QDir(systemData).removeRecursively();
    }

    for (const bool hidden : {false, true}) {
        Associate(".mp3", "/opt/sonvara/bin/sonvara", "/opt/i.ico", "SonvaraPlayer", hidden);
        const QByteArray entry = ReadAll(prog.Root() + "data/applications/SonvaraPlayer.desktop");
        EXPECT_EQ(entry.contains("\nNoDisplay=true\n"), hidden);
        EXPECT_TRUE(entry.contains("\nMimeType=audio/mpeg;\n"));
        EXPECT_TRUE(IsAssociated(".mp3", "SonvaraPlayer"));
    }
}

TEST(Association, ControlCharactersInThePathAreRefused) {
    TestSupport::ProgramFolder prog;
    EXPECT_THROW(Associate(".mp3", "/opt/x\nExec=/bin/evil", "/i.ico", "SonvaraPlayer"), AppError);
    EXPECT_THROW(Associate(".mp3", "/opt/x", "/i.ico\nExec=/bin/evil", "SonvaraPlayer"), AppError);
    // Nor can a name that is not UTF-8 stand in a desktop entry.
    EXPECT_THROW(Associate(".mp3", Location::FromBytes("/opt/caf\xE9/sonvara"), "/i.ico", "SonvaraPlayer"),
                 AppError);
    EXPECT_THROW(Associate(".mp3", "/opt/x", Location::FromBytes("/caf\xE9/i.ico"), "SonvaraPlayer"),
                 AppError);
    EXPECT_FALSE(QFile::exists(prog.Root() + "data/applications/SonvaraPlayer.desktop"));
    EXPECT_FALSE(QFile::exists(prog.Root() + "config/mimeapps.list"));
}

TEST(Association, OnlyTheExactDefaultCounts) {
    TestSupport::ProgramFolder prog;
    const QString list = prog.Root() + "config/mimeapps.list";
    struct Case {
        QByteArray file;
        bool associated;
    } cases[] = {
        {"[Default Applications]\naudio/mpeg=SonvaraPlayer.desktop\n", true},
        {"[Default Applications]\r\naudio/mpeg=SonvaraPlayer.desktop;\r\n", true},
        {"[Default Applications]\n audio/mpeg = SonvaraPlayer.desktop;vlc.desktop;\n", true},
        {"[Default Applications]\naudio/mpeg=vlc.desktop;SonvaraPlayer.desktop;\n", false},
        {"[Default Applications]\naudio/mpeg=sonvaraplayer.desktop\n", false},
        {"[Default Applications]\naudio/mpeg=SonvaraPlayer\n", false},
        {"[Default Applications]\naudio/mpeg=\n", false},
        {"[Added Associations]\naudio/mpeg=SonvaraPlayer.desktop;\n", false},
        {"[default applications]\naudio/mpeg=SonvaraPlayer.desktop\n", false},
        {"[Default Applications]\naudio/mpeg3=SonvaraPlayer.desktop\n", false},
        {"[Default Applications]\n# audio/mpeg=SonvaraPlayer.desktop\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteAll(list, c.file));
        EXPECT_EQ(IsAssociated(".mp3", "SonvaraPlayer"), c.associated) << c.file.constData();
    }
    QFile::remove(list);
    EXPECT_FALSE(IsAssociated(".mp3", "SonvaraPlayer"));
}

TEST(Association, TheDefaultIsSetKeepingEveryOtherLine) {
    TestSupport::ProgramFolder prog;
    const QString list = prog.Root() + "config/mimeapps.list";
    struct Case {
        QByteArray before, after;
    } cases[] = {
        {"[Added Associations]\naudio/mpeg=vlc.desktop;\n",
         "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[Default "
         "Applications]\naudio/mpeg=SonvaraPlayer.desktop\n"},
        {"[Default Applications]\ntext/plain=gedit.desktop\n\n[Other]\nx=y\n",
         "[Default "
         "Applications]\ntext/plain=gedit.desktop\naudio/mpeg=SonvaraPlayer.desktop\n\n[Other]\nx=y\n"},
        {"# comment\n[Default Applications]\naudio/mpeg=vlc.desktop\naudio/mpeg=second.desktop\n",
         "# comment\n[Default Applications]\naudio/mpeg=SonvaraPlayer.desktop\naudio/mpeg=second.desktop\n"},
        {"[Default Applications]\nimage/png=eog.desktop",
         "[Default Applications]\nimage/png=eog.desktop\naudio/mpeg=SonvaraPlayer.desktop\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteAll(list, c.before));
        Associate(".mp3", "/opt/sonvara", "/opt/skins/Import_13.Ico", "SonvaraPlayer");
        EXPECT_EQ(ReadAll(list), c.after) << c.before.constData();
        EXPECT_TRUE(IsAssociated(".mp3", "SonvaraPlayer"));
    }
}

TEST(Association, AnUnwritableConfigurationFolderRaisesTheError) {
    TestSupport::ProgramFolder prog;
    ASSERT_TRUE(WriteAll(prog.Root() + "blocker", "x"));
    qputenv("XDG_CONFIG_HOME", (prog.Root() + "blocker/config").toUtf8());
    try {
        Associate(".mp3", "/opt/sonvara", "/opt/i.ico", "SonvaraPlayer");
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Failed to set data for '")) << e.text().toStdString();
    }
    EXPECT_FALSE(IsAssociated(".mp3", "SonvaraPlayer"));
}

}  // namespace
