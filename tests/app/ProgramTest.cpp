// The real player, started as a process from a temporary program folder.
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/ProgramEntry.h"
#include "base/IniFile.h"
#include "base/Location.h"
#include "base/WholeFile.h"
#include "playlist/PlayListFunctions.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

using AppTest::EndsWithZero;
using AppTest::Installation;
using AppTest::PlaylistOf;
using AppTest::ReadAll;
using AppTest::WriteAll;

const QString kTone = TestSupport::Fixtures() + "audio/tone.mp3";
const QString kOther = TestSupport::Fixtures() + "audio/id3v2_all.mp3";

void Stop(QProcess& p, int sig = SIGTERM) { ::kill(pid_t(p.processId()), sig); }

TEST(Program, ASecondStartHandsItsPathsToTheRunningPlayer) {
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    auto first = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();

    auto second = inst.Start({kTone, kOther});
    EXPECT_TRUE(EndsWithZero(*second, 15000));
    auto third = inst.Start({});  // only brings the player forward
    EXPECT_TRUE(EndsWithZero(*third, 15000));
    EXPECT_EQ(first->state(), QProcess::Running);

    Stop(*first);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), (QStringList{kTone, kOther}));
    // The second file played last: it is the saved current entry.
    EXPECT_EQ(TIniFile(inst.Folder() + "Config.ini").ReadInteger("player", "Playind", -7), 1);
    EXPECT_EQ(TIniFile(inst.Folder() + "Config.ini").ReadBool("player", "Stop", true), false);
}

TEST(Program, AFirstInstanceKilledOutrightDoesNotBlockTheNextStart) {
    Installation inst;
    auto first = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000));
    Stop(*first, SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));
    // Its lock and its socket are still there...
    EXPECT_TRUE(QFile::exists(SingleInstance::LockPath()));
    EXPECT_TRUE(QFile::exists(SingleInstance::SocketPath()));

    // ...and the next start is the first instance all the same.
    auto next = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << next->readAllStandardError().constData();
    auto second = inst.Start({kTone});
    EXPECT_TRUE(EndsWithZero(*second, 15000));
    Stop(*next);
    ASSERT_TRUE(EndsWithZero(*next, 15000));
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{kTone});
}

TEST(Program, CloseSignalsSaveAndExitWithZero) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        Installation inst;
        auto first = inst.Start({kTone});
        ASSERT_TRUE(AppTest::WaitListening(15000));
        Stop(*first, sig);
        Stop(*first, sig);  // a second signal while closing changes nothing
        ASSERT_TRUE(EndsWithZero(*first, 15000)) << first->readAllStandardError().constData();
        EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{kTone});
        const QByteArray config = ReadAll(inst.Folder() + "Config.ini");
        EXPECT_EQ(config.count('='), 12) << config.constData();
        EXPECT_EQ(config.count('['), 1);
    }
}

// The audio library is a module beside the program. Without it, or with a
// file there that is no library, the player still starts and answers, says
// on stderr why it has no sound, keeps the file it was given and ends with 0.
TEST(Program, WithoutItsAudioModuleThePlayerRunsSilentAndSaysWhy) {
    for (const QByteArray& module : {QByteArray(), QByteArray("not a library")}) {
        SCOPED_TRACE(module.isNull() ? "missing" : "not a library");
        Installation inst;
        ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
        const QString path = inst.ExeFolder() + "sonvara-audio.so";
        ASSERT_TRUE(QFile::remove(path));
        if (!module.isNull()) WriteAll(path, module);
        auto first = inst.Start({kTone});
        ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();
        Stop(*first);
        ASSERT_TRUE(EndsWithZero(*first, 15000)) << first->readAllStandardError().constData();
        const QString log = QString::fromUtf8(first->readAllStandardError());
        EXPECT_TRUE(log.contains(QStringLiteral("звук недоступен")) && log.contains("sonvara-audio.so"))
            << log.toStdString();
        EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{kTone});
    }
}

// The program folder cannot be written while the player runs: the saves
// after a change and the one at close all fail, both files keep their old
// contents and the player still ends with 0.
TEST(Program, AnUnwritableFolderKeepsTheOldFilesAtClose) {
    Installation inst;
    const QByteArray config = "[player]\r\nnoregext=1\r\nVolume=20\r\n";
    const QByteArray playlist = (kTone + "\r\n").toUtf8();
    ASSERT_TRUE(WriteAll(inst.Folder() + "Config.ini", config));
    ASSERT_TRUE(WriteAll(inst.Folder() + "CurPlayList.M3U", playlist));
    {
        AppTest::ReadOnlyFolder locked(inst.Folder());
        ASSERT_TRUE(locked.Active());
        auto first = inst.Start({kOther}, "ok");
        ASSERT_TRUE(AppTest::WaitListening(15000));
        QThread::msleep(2500);  // the added entry's save has been tried
        Stop(*first);
        EXPECT_TRUE(EndsWithZero(*first, 15000));
    }
    EXPECT_EQ(ReadAll(inst.Folder() + "Config.ini"), config);
    EXPECT_EQ(ReadAll(inst.Folder() + "CurPlayList.M3U"), playlist);
    // and the player with its audio module
    EXPECT_EQ(QDir(inst.Folder()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// A restored playlist over the size limit is refused with its message and,
// like any list that could not be read, is never replaced: not by the saves
// after a change, not at close.
TEST(Program, ARestoredPlaylistOverTheSizeLimitIsNeverReplaced) {
    for (const qint64 size : {qint64(1) << 30, qint64(300) << 20}) {
        SCOPED_TRACE(size);
        Installation inst;
        const QString list = inst.Folder() + "CurPlayList.M3U";
        const QByteArray head = ("#EXTM3U\r\n" + kTone + "\r\n").toUtf8();
        ASSERT_TRUE(WriteAll(list, head));
        ASSERT_TRUE(QFile::resize(list, size));  // sparse: no disk for the rest
        auto first = inst.Start({kOther}, "ok");
        ASSERT_TRUE(AppTest::WaitListening(15000));
        QThread::msleep(2500);  // the added entry's save would have run
        Stop(*first);
        ASSERT_TRUE(EndsWithZero(*first, 15000));
        const QString errors = QString::fromUtf8(first->readAllStandardError());
        EXPECT_TRUE(errors.contains("не удалось прочитать файл")) << errors.toStdString();
        EXPECT_EQ(QFileInfo(list).size(), size);
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(head.size()), head);
        // The settings are kept all the same.
        EXPECT_EQ(ReadAll(inst.Folder() + "Config.ini").count('='), 12);
    }
}

// A start whose restored playlist and one command-line playlist cannot be
// read comes up all the same: a second start hands its path over (also
// while the error box is still open), and the close keeps the user's
// settings.
TEST(Program, AfterAStartThatFailedHalfWayASecondStartStillHandsItsPathOver) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "errors answered" : "an error box left open");
        Installation inst("[player]\r\nnoregext=1\r\nVolume=33\r\nRepeat=1\r\nMute=1\r\n");
        ASSERT_TRUE(AppTest::MakeSpecial(inst.Folder() + "CurPlayList.M3U", AppTest::Special::Socket));
        const QString bad = inst.Folder() + "bad.m3u";
        ASSERT_TRUE(AppTest::MakeSpecial(bad, AppTest::Special::Socket));
        auto first = inst.Start({bad, kTone}, "ok,ok", QString(), answered);
        ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();
        auto second = inst.Start({kOther});
        EXPECT_TRUE(EndsWithZero(*second, 15000));
        Stop(*first);
        ASSERT_TRUE(EndsWithZero(*first, 15000));
        if (answered) {
            const QString errors = QString::fromUtf8(first->readAllStandardError());
            EXPECT_EQ(errors.count("SONVARA_DIALOG caption=[SonvaraPlayer]"), 2) << errors.toStdString();
        }
        TIniFile ini(inst.Folder() + "Config.ini");
        EXPECT_EQ(ini.ReadInteger("player", "Volume", -1), 33);
        EXPECT_EQ(ini.ReadInteger("player", "Repeat", -1), 1);
        EXPECT_EQ(ini.ReadInteger("player", "Mute", -1), 1);
        // The forwarded file, the second entry, played last.
        EXPECT_EQ(ini.ReadInteger("player", "Playind", -1), 1);
    }
}

// With no private runtime folder at all (the session's is not set and the
// temp-folder fallback cannot be made) the lock lies beside the settings: a
// second player on the same settings ends at once instead of running beside
// the first and saving over its playlist at close.
TEST(Program, WithoutAPrivateRuntimeFolderTwoPlayersNeverRunSideBySide) {
    Installation inst;
    const QString tmp = inst.Root() + "tmp/";
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(WriteAll(tmp + "sonvara-" + QString::number(::geteuid()), "not a folder"));
    AppTest::EnvOverride noSession("XDG_RUNTIME_DIR", QByteArray());
    AppTest::EnvOverride temp("TMPDIR", QFile::encodeName(tmp));
    ASSERT_FALSE(SingleInstance::RuntimeFolderIsPrivate());

    auto first = inst.Start({kTone});
    const QString lock = inst.Folder() + ".esgfgjhk;kljihugjyfg.lock";
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return QFile::exists(lock); }, 15000));
    QThread::msleep(500);
    auto second = inst.Start({kOther});
    EXPECT_TRUE(EndsWithZero(*second, 10000)) << "the second player runs beside the first";
    if (second->state() != QProcess::NotRunning) second->kill();
    EXPECT_EQ(first->state(), QProcess::Running);
    Stop(*first);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{kTone});
}

// A close signal while a message box is open (a forwarded file that is not
// there) still closes the window, saves, and ends the process.
TEST(Program, ACloseSignalWithAMessageBoxOpenSavesAndEnds) {
    Installation inst;
    auto first = inst.Start({}, QString(), QString(), false);
    ASSERT_TRUE(AppTest::WaitListening(15000));
    auto second = inst.Start({inst.Root() + "missing.mp3"});
    QThread::msleep(800);  // the box is open; the second start waits for it
    EXPECT_EQ(second->state(), QProcess::Running);
    Stop(*first);
    const bool ended = EndsWithZero(*first, 10000);
    if (!ended) first->kill();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(EndsWithZero(*second, 10000));
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{inst.Root() + "missing.mp3"});
    EXPECT_EQ(ReadAll(inst.Folder() + "Config.ini").count('='), 12);
}

// A close signal while the start-up question is still open closes the
// question unanswered, lets the start restore the session and then closes
// the window, which saves it; the question comes again at the next start.
TEST(Program, ACloseSignalDuringTheStartUpQuestionSavesAndEnds) {
    Installation inst(QByteArray{});
    auto p = inst.Start({kTone}, QString(), QString(), false);
    QThread::msleep(1500);
    Stop(*p);
    const bool ended = EndsWithZero(*p, 10000);
    if (!ended) p->kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), QStringList{kTone});
    EXPECT_EQ(ReadAll(inst.Folder() + "Config.ini").count('='), 12);
    TIniFile saved(inst.Folder() + "Config.ini");
    EXPECT_FALSE(saved.ReadBool("Player", "noregext", true));
}

TEST(Program, TheAssociationQuestionUntilNoIsAnswered) {
    Installation inst(QByteArray{});  // no Config.ini
    const QByteArray question =
        "SONVARA_DIALOG caption=[WARNING] text=[" +
        QString::fromUtf8("Файлы mp3 не ассоциированы с Sonvara ! \\rИсправить это ?]").toUtf8();
    for (const char* answer : {"cancel", "no", ""}) {
        SCOPED_TRACE(answer);
        auto p = inst.Start({}, answer);
        ASSERT_TRUE(AppTest::WaitListening(15000));
        Stop(*p);
        ASSERT_TRUE(EndsWithZero(*p, 15000));
        const QByteArray err = p->readAllStandardError();
        EXPECT_EQ(err.contains(question), QByteArray(answer) != "") << err.constData();
    }
    EXPECT_TRUE(TIniFile(inst.Folder() + "Config.ini").ReadBool("player", "noregext", false));
}

// The program lives in a folder whose name has blanks, quotes and "$": after
// Yes, the Exec line of its desktop entry, read as a desktop environment
// reads it, starts exactly that program with the file.
TEST(Program, TheDesktopEntryStartsThePlayerFromAnOddFolder) {
    Installation inst(QByteArray{});
    const QString odd = inst.Root() + "my \"odd\" $HOME 'player'/";
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(QFile::copy(inst.Exe(), odd + "sonvara"));
    ASSERT_TRUE(QFile::copy(inst.ExeFolder() + "sonvara-audio.so", odd + "sonvara-audio.so"));
    QFile::setPermissions(odd + "sonvara", QFile::permissions(inst.Exe()));
    ASSERT_EQ(QProcess::execute("cp", {"-r", inst.Folder() + "skins", odd}), 0);

    auto first = inst.Start({}, "yes", odd + "sonvara");
    ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();
    const QByteArray entry = ReadAll(inst.Root() + "data/applications/SonvaraPlayer.desktop");
    const QString exec = QRegularExpression("^Exec=(.*)$", QRegularExpression::MultilineOption)
                             .match(QString::fromUtf8(entry))
                             .captured(1);
    ASSERT_TRUE(exec.endsWith(" %f")) << exec.toStdString();
    // Only the program is quoted; the desktop rules escape ", `, $ and \ inside.
    QString program = exec.chopped(3);
    ASSERT_TRUE(program.startsWith('"') && program.endsWith('"'));
    program = program.mid(1, program.size() - 2);
    program.replace(QRegularExpression(R"(\\\\([\\"`$]))"), "\\1");
    program.replace(QRegularExpression(R"(\\([\\"`$]))"), "\\1");
    EXPECT_EQ(program, odd + "sonvara");
    EXPECT_TRUE(entry.contains("\nIcon=" + (odd + "skins/Import_13.Ico").toUtf8() + "\n"));

    auto opened = inst.Start({kTone}, QString(), program);
    EXPECT_TRUE(EndsWithZero(*opened, 15000));
    Stop(*first);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    EXPECT_EQ(PlaylistOf(odd + "CurPlayList.M3U"), QStringList{kTone});
}

// A second start from another folder names its files relative to that
// folder, one of them with a name that is not UTF-8 (cp1251 "Песня"): both
// arrive, play without the missing-file box, are saved so that they read back
// as the same files, and the next start resumes the odd one.
TEST(Program, RelativeAndOddlyNamedPathsOfASecondStartPlayAndSurviveARestart) {
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const QString elsewhere = inst.Root() + "elsewhere/";
    const TestSupport::RawNamesCleanup cleanup(inst.Root());
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(kTone, elsewhere + "rel.mp3"));
    const QByteArray oddName = "\xCF\xE5\xF1\xED\xFF.mp3";
    const QByteArray odd = QFile::encodeName(elsewhere) + oddName;
    ASSERT_EQ(QProcess::execute("sh", {"-c", "cp \"$1\" \"$2$(printf '\\317\\345\\361\\355\\377.mp3')\"",
                                       "sh", kTone, elsewhere}),
              0);
    struct stat st {};
    ASSERT_EQ(::stat(odd.constData(), &st), 0);

    auto first = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();
    // The shell starts the player from the other folder with both names as typed.
    auto second =
        inst.Start({"-c", "cd \"$1\" && exec \"$2\" rel.mp3 \"$(printf '\\317\\345\\361\\355\\377.mp3')\"",
                    "sh", elsewhere, inst.Exe()},
                   QString(), "/bin/sh");
    EXPECT_TRUE(EndsWithZero(*second, 15000)) << second->readAllStandardError().constData();
    Stop(*first);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    const QByteArray firstLog = first->readAllStandardError();
    EXPECT_FALSE(firstLog.contains("caption=[Ошибка]")) << firstLog.constData();

    const QString uri = "file://" +
                        QString::fromLatin1(QFile::encodeName(elsewhere).toPercentEncoding("/-._~")) +
                        "%CF%E5%F1%ED%FF.mp3";
    const QStringList saved = {elsewhere + "rel.mp3", uri};
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), saved);
    EXPECT_EQ(TIniFile(inst.Folder() + "Config.ini").ReadInteger("player", "Playind", -7), 1);
    const QByteArray titles = ReadAll(inst.Folder() + "CurPlayList.M3U");
    EXPECT_TRUE(titles.contains(QStringLiteral("Песня").toUtf8())) << titles.constData();

    // The next start resumes the odd entry: its file is found again.
    auto again = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << again->readAllStandardError().constData();
    Stop(*again);
    ASSERT_TRUE(EndsWithZero(*again, 15000));
    const QByteArray againLog = again->readAllStandardError();
    EXPECT_FALSE(againLog.contains("caption=[Ошибка]")) << againLog.constData();
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), saved);
    EXPECT_EQ(TIniFile(inst.Folder() + "Config.ini").ReadBool("player", "Stop", true), false);

    // A first start from the other folder takes its relative name there too.
    auto fromThere = inst.Start({"-c", "cd \"$1\" && exec \"$2\" ./rel.mp3", "sh", elsewhere, inst.Exe()},
                                QString(), "/bin/sh");
    ASSERT_TRUE(AppTest::WaitListening(15000)) << fromThere->readAllStandardError().constData();
    Stop(*fromThere);
    ASSERT_TRUE(EndsWithZero(*fromThere, 15000));
    const QByteArray thereLog = fromThere->readAllStandardError();
    EXPECT_FALSE(thereLog.contains("caption=[Ошибка]")) << thereLog.constData();
    EXPECT_EQ(PlaylistOf(inst.Folder() + "CurPlayList.M3U"), saved + QStringList{elsewhere + "rel.mp3"});
    EXPECT_EQ(TIniFile(inst.Folder() + "Config.ini").ReadInteger("player", "Playind", -7), 2);
}

// The program folder's name holds a byte that is not UTF-8 (Latin-1 "é"):
// the player starts with the skin its settings name (not the fatal box),
// plays a file and saves its playlist and settings there, the skin folder
// written back byte for byte.
TEST(Program, AProgramFolderWhoseNameIsNotUtf8Works) {
    Installation inst(QByteArray{});
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const TestSupport::RawNamesCleanup cleanup(inst.Root());
    const QByteArray folder = QFile::encodeName(inst.Root()) + "caf\xE9 player/";
    ASSERT_EQ(
        QProcess::execute(
            "sh",
            {"-c",
             "d=\"$1$(printf 'caf\\351 player')\" && mkdir \"$d\" && cp -r \"$2sonvara\" \"$2skins\" \"$d/\"",
             "sh", inst.Root(), inst.Folder()}),
        0);
    const QByteArray skin = folder + "skins/pearl/";
    ASSERT_TRUE(TestSupport::WriteBytesFile(folder + "Config.ini",
                                            "[player]\r\nnoregext=1\r\nSkindat=" + skin + "\r\n"));
    const QString run = "exec \"$1$(printf 'caf\\351 player')/sonvara\" \"$2\"";

    auto first = inst.Start({"-c", run, "sh", inst.Root(), kTone}, QString(), "/bin/sh");
    ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();
    Stop(*first);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    const QByteArray log = first->readAllStandardError();
    EXPECT_FALSE(log.contains("SONVARA_DIALOG")) << log.constData();  // neither the fatal box nor any other

    const WholeFile playlist = ReadWholeFile(Location::FromBytes(folder + "CurPlayList.M3U"), kListFileLimit);
    ASSERT_TRUE(playlist.ok()) << playlist.reason.toStdString();
    EXPECT_EQ(playlist.bytes, "#EXTM3U\r\n#EXTINF:0,Неизвестный артист- tone\r\n" + kTone.toUtf8() + "\r\n");
    const WholeFile config = ReadWholeFile(Location::FromBytes(folder + "Config.ini"), kListFileLimit);
    ASSERT_TRUE(config.ok()) << config.reason.toStdString();
    const QByteArray& settings = config.bytes;
    EXPECT_TRUE(settings.contains("\nSkindat=" + skin + "\r\n")) << settings.constData();
    EXPECT_TRUE(settings.contains("\nPlayind=0\r\n")) << settings.constData();
}

// ---- a process killed while it saves its settings again and again ----

// Runs only as the child of the test below: saves the settings of a player
// window in a loop until it is killed.
TEST(SaveLoop, Child) {
    const QString folder = qEnvironmentVariable("SONVARA_SAVE_LOOP_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "runs as a child of KilledWhileSavingLeavesACompleteFile";
    UiDialogs::Responder r;
    r.message = [](const UiDialogs::Message&) { return UiDialogs::Result::Cancel; };
    UiDialogs::SetResponder(r);
    SetProcessEnder([](int) {});
    TForm1 form({}, folder);
    form.LoadSettings();  // only loaded settings are saved
    for (int i = 0;; ++i) {
        form.State.VolumeLevel = i % 2 ? 11 : 22;
        form.WebListFolder = QString(i % 2 ? 50 : 2000, 'w');  // files of very different sizes
        form.SaveSettings();
    }
}

TEST(Settings, KilledWhileSavingLeavesACompleteFile) {
    TestSupport::ProgramFolder prog;
    const QString config = prog.Path() + "Config.ini";
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(WriteAll(config, AppTest::kQuietConfig));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SONVARA_SAVE_LOOP_FOLDER", prog.Path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveLoop.Child"});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return ReadAll(config).count('=') == 12; }, 15000));
        QThread::msleep(20 + QRandomGenerator::global()->bounded(200));
        const qint64 childId = child.processId();
        ::kill(pid_t(childId), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));

        const QByteArray bytes = ReadAll(config);
        EXPECT_EQ(bytes.count('='), 12) << bytes.left(300).constData();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        TIniFile ini(config);
        const int volume = ini.ReadInteger("player", "Volume", -1);
        EXPECT_TRUE(volume == 11 || volume == 22) << volume;
        const int web = ini.ReadString("player", "vkovn", "").size();
        EXPECT_TRUE(web == 50 || web == 2000) << web;
        // One save's values, never a mix of two.
        EXPECT_EQ(web, volume == 11 ? 50 : 2000) << volume;
        // At most the killed writer's own temporary file is left over...
        QStringList others = QDir(prog.Path()).entryList({"*Config.ini*"}, QDir::Files | QDir::Hidden);
        others.removeAll("Config.ini");
        EXPECT_TRUE(others.isEmpty() ||
                    (others.size() == 1 && others[0].startsWith(".Config.ini.tmp-" + QString::number(childId) + ".")))
            << others.join(' ').toStdString();
    }
    // ...and the next write removes it.
    EXPECT_TRUE(TIniFile(config).WriteInteger("player", "Volume", 33));
    EXPECT_EQ(QDir(prog.Path()).entryList({"*Config.ini*"}, QDir::Files | QDir::Hidden),
              QStringList{"Config.ini"});
}

}  // namespace
