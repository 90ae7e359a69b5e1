// Where a real player process keeps its files: beside itself when skins/ is
// there, else in the user's config folder, with a program folder it cannot
// write to.
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "AudioTypeFiles.h"
#include "base/IniFile.h"
#include "base/ProgramNames.h"
#include "engine/AudioFiles.h"

namespace {

using AppTest::EndsWithZero;
using AppTest::Installation;
using AppTest::Layout;
using AppTest::PlaylistOf;
using AppTest::ReadAll;

const QString kTone = TestSupport::Fixtures() + "audio/tone.mp3";

// A tone long enough that a resumed track is still playing when the player
// is closed, as a real MP3 made by ffmpeg; empty when it cannot be made.
QString MakeLongTone(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess p;
    p.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=60",
                       "-ac", "1", "-ar", "22050", "-b:a", "32k", path});
    p.waitForFinished(30000);
    return QFile::exists(path) ? path : QString();
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Runs the player until it answers second starts, then closes it as the
// session would; true when it ended with 0.
bool RunAndClose(const Installation& inst, const QStringList& args, const QString& answers,
                 QString* stderrText) {
    auto player = inst.Start(args, answers);
    const bool up = AppTest::WaitListening(15000);
    if (up) QThread::msleep(300);  // the resumed track plays on a little
    ::kill(pid_t(player->processId()), SIGTERM);
    const bool ended = EndsWithZero(*player, 15000);
    *stderrText = QString::fromUtf8(player->readAllStandardError());
    return up && ended;
}

}  // namespace

// Both layouts: the first start (no settings yet) answers the association
// question, plays its paths and saves; the second start restores the
// playlist, the entry, its position and the chosen skin, and saves them
// again. The installed player's program folder, its skins and its prefix
// cannot be written to; its files go to the config folder, made private.
TEST(FileLayoutProgram, BothLayoutsSaveAndRestoreThePlaylistThePositionAndTheSkin) {
    for (const Layout layout : {Layout::Portable, Layout::Installed}) {
        const bool installed = layout == Layout::Installed;
        SCOPED_TRACE(installed ? "installed" : "portable");
        Installation inst(QByteArray(), layout);
        ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
        const QString longTone = MakeLongTone(inst.Root() + "music/long.mp3");
        ASSERT_FALSE(longTone.isEmpty()) << "ffmpeg makes the long track";

        std::vector<std::unique_ptr<AppTest::ReadOnlyFolder>> locked;
        if (installed) {
            for (const QString& folder : {inst.ExeFolder(), inst.ShippedSkins(), inst.Prefix()}) {
                locked.push_back(std::make_unique<AppTest::ReadOnlyFolder>(folder));
                ASSERT_TRUE(locked.back()->Active()) << folder.toStdString();
            }
            ASSERT_FALSE(QFileInfo::exists(inst.Folder()));
        }

        QString log;
        ASSERT_TRUE(RunAndClose(inst, {longTone, kTone}, "no", &log)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Файлы mp3 не ассоциированы"))) << log.toStdString();
        const QString config = inst.Folder() + "Config.ini";
        const QString playlist = inst.Folder() + "CurPlayList.M3U";
        EXPECT_EQ(PlaylistOf(playlist), (QStringList{longTone, kTone}));
        const QString defskin = inst.ShippedSkins() + "defskin/";
        EXPECT_EQ(TIniFile(config).ReadString("Player", "Skindat", "?"), defskin);
        EXPECT_TRUE(TIniFile(config).ReadBool("Player", "noregext", false));
        if (installed) {
            EXPECT_EQ(ModeOf(inst.Folder()), 0700u);
            EXPECT_EQ(
                QDir(inst.ExeFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{"sonvara"});
        } else {
            // Nothing of a portable player goes to the user's folders.
            EXPECT_FALSE(QFileInfo::exists(inst.Root() + "config/sonvara"));
        }

        // The user picked the other skin and left the long track half-way.
        const QString pearl = inst.ShippedSkins() + "pearl/";
        ASSERT_TRUE(
            TIniFile(config).WriteValues({{"Player", "Skindat", pearl}, {"Player", "Playpos", "50"}}));
        ASSERT_TRUE(RunAndClose(inst, {}, "", &log)) << log.toStdString();
        EXPECT_FALSE(log.contains("SONVARA_DIALOG")) << log.toStdString();
        EXPECT_EQ(PlaylistOf(playlist), (QStringList{longTone, kTone}));
        const TIniFile saved(config);
        EXPECT_EQ(saved.ReadString("Player", "Skindat", "?"), pearl);
        EXPECT_EQ(saved.ReadInteger("Player", "Playind", -1), 0);
        EXPECT_FALSE(saved.ReadBool("player", "Stop", true));
        const int percent = saved.ReadInteger("Player", "Playpos", -1);
        EXPECT_GE(percent, 50);
        EXPECT_LT(percent, 60);
    }
}

// A user's skin of the same name hides the shipped one, also for a skin
// saved from the shipped folder; the shipped default stays the fallback.
TEST(FileLayoutProgram, AnInstalledPlayerTakesTheUsersSkinOverTheShippedOne) {
    Installation inst(AppTest::kQuietConfig, Layout::Installed);
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const QString userSkins = inst.Root() + "data/sonvara/skins/";
    TestSupport::CopyTree(inst.ShippedSkins() + "pearl", userSkins + "pearl");
    const QString config = inst.Folder() + "Config.ini";
    ASSERT_TRUE(TIniFile(config).WriteString("Player", "Skindat", inst.ShippedSkins() + "pearl/"));
    QString log;
    ASSERT_TRUE(RunAndClose(inst, {}, "", &log)) << log.toStdString();
    EXPECT_EQ(TIniFile(config).ReadString("Player", "Skindat", "?"), userSkins + "pearl/");

    // A saved skin that no root has any more gives way to the shipped default.
    ASSERT_TRUE(TIniFile(config).WriteString("Player", "Skindat", inst.Root() + "gone/pearl2/"));
    ASSERT_TRUE(RunAndClose(inst, {}, "", &log)) << log.toStdString();
    EXPECT_EQ(TIniFile(config).ReadString("Player", "Skindat", "?"), inst.ShippedSkins() + "defskin/");
}

// Without a private runtime folder the lock goes beside the settings: in
// the config folder for an installed player (made for it), so a second
// player on the same settings still does not run beside the first.
TEST(FileLayoutProgram, TheLockWithoutARuntimeFolderFollowsTheSettings) {
    Installation inst(QByteArray(), Layout::Installed);
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    AppTest::ReadOnlyFolder lockedBin(inst.ExeFolder());
    ASSERT_TRUE(lockedBin.Active());
    AppTest::EnvOverride noRuntime("XDG_RUNTIME_DIR", QByteArray());
    AppTest::EnvOverride tmp("TMPDIR", (inst.Root() + "tmp").toUtf8());
    // A temp-folder fallback that cannot be made: not private.
    ASSERT_TRUE(
        AppTest::WriteAll(inst.Root() + "tmp/sonvara-" + QString::number(::geteuid()), "not a folder"));
    ASSERT_FALSE(SingleInstance::RuntimeFolderIsPrivate()) << SingleInstance::RuntimeFolder().toStdString();

    auto first = inst.Start({}, "no");
    const QString lock = inst.Folder() + "." + ProgramNames::kMutexText + ".lock";
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return QFileInfo::exists(lock); }, 15000))
        << first->readAllStandardError().constData();
    QThread::msleep(500);
    auto second = inst.Start({}, "no");
    EXPECT_TRUE(EndsWithZero(*second, 15000));
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(pid_t(first->processId()), SIGTERM);
    EXPECT_TRUE(EndsWithZero(*first, 15000));
    EXPECT_EQ(ModeOf(inst.Folder()), 0700u);
}

// The association of an installed player opens .mp3 files with it and adds
// no second menu entry next to its own; a portable one's stays in the menus.
// Yes to the association question: an installed player with its packaged
// menu entry makes that entry the default of every audio type and writes no
// entry of its own; a portable copy writes its own entry for .mp3, kept out
// of the menus where the package's entry stands. Either is then associated,
// so a second start asks nothing.
TEST(FileLayoutProgram, TheAssociationNamesThePackagedEntryWhenInstalled) {
    struct Case {
        const char* name;
        Layout layout;
        bool packagedEntry;  // the package's sonvara.desktop is on the system
    } cases[] = {
        {"portable", Layout::Portable, false},
        {"portable beside the package", Layout::Portable, true},
        {"installed", Layout::Installed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst(QByteArray(), c.layout);
        ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
        // No system menu entry of this machine takes part.
        AppTest::EnvOverride dataDirs("XDG_DATA_DIRS", (inst.Root() + "system").toUtf8());
        const QString entryFolder = c.layout == Layout::Installed ? inst.Prefix() + "share/applications/"
                                                                   : inst.Root() + "system/applications/";
        if (c.packagedEntry) {
            ASSERT_TRUE(AppTest::WriteAll(entryFolder + "sonvara.desktop", "[Desktop Entry]\n"));
        }
        QString log;
        ASSERT_TRUE(RunAndClose(inst, {}, "yes", &log)) << log.toStdString();
        ASSERT_TRUE(log.contains("caption=[WARNING]")) << log.toStdString();
        const QString ownEntry = inst.Root() + "data/applications/SonvaraPlayer.desktop";
        const QByteArray list = ReadAll(inst.Root() + "config/mimeapps.list");
        if (c.layout == Layout::Installed) {
            EXPECT_FALSE(QFile::exists(ownEntry));
            for (const QString& mime : AudioFiles::MimeTypes())
                EXPECT_TRUE(list.contains("\n" + mime.toUtf8() + "=sonvara.desktop\n")) << list.constData();
        } else {
            const QByteArray entry = ReadAll(ownEntry);
            ASSERT_FALSE(entry.isEmpty()) << log.toStdString();
            EXPECT_TRUE(entry.contains("\nExec=\"" + inst.Exe().toUtf8() + "\" %f\n")) << entry.constData();
            EXPECT_TRUE(entry.contains("\nIcon=" + (inst.ShippedSkins() + "Import_13.Ico").toUtf8() + "\n"))
                << entry.constData();
            EXPECT_EQ(entry.contains("\nNoDisplay=true\n"), c.packagedEntry) << entry.constData();
            EXPECT_TRUE(list.contains("audio/mpeg=SonvaraPlayer.desktop")) << list.constData();
            EXPECT_FALSE(list.contains("sonvara.desktop")) << list.constData();
        }
        ASSERT_TRUE(RunAndClose(inst, {}, "", &log)) << log.toStdString();
        EXPECT_FALSE(log.contains("caption=[WARNING]")) << log.toStdString();
    }
}

// A file of every audio type on the command line, then the folder that holds
// them: each is added in the order given, the folder's in readdir order, and
// nothing else (a text file among them adds nothing).
TEST(AudioTypesProgram, TheCommandLineAddsEveryAudioTypeAndAFolderOfThem) {
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const QString folder = inst.Root() + "music";
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    const QStringList files = AudioTypeFiles::MakeAll(folder, 1, &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    const QString notes = folder + "/notes.txt";
    ASSERT_TRUE(AppTest::WriteAll(notes, "not audio\n"));
    QStringList inFolder;
    for (const QString& name : TestSupport::ReaddirNames(folder))
        if (files.contains(folder + '/' + name)) inFolder << folder + '/' + name;
    ASSERT_EQ(inFolder.size(), files.size());

    QString log;
    ASSERT_TRUE(RunAndClose(inst, files + QStringList{notes, folder}, "no", &log)) << log.toStdString();
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), files + inFolder);
}
