// The main window's life cycle, its settings and the association question,
// run in this process on a temporary program folder.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <deque>
#include <gtest/gtest.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "app/ProgramEntry.h"
#include "base/EventPump.h"
#include "base/IniFile.h"
#include "display/ImgRunString.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/WebImport.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "ui/UiDialogs.h"
#include "ui/Winutils.h"
#include "window/TForm1.h"

namespace {

using AppTest::ReadAll;
using AppTest::WriteAll;
using UiDialogs::Result;

const QString kQuestion = QString::fromUtf8("Файлы mp3 не ассоциированы с Sonvara ! \rИсправить это ?");

const char* const kKeyOrder[] = {"Volume", "Playind",   "Playpos", "Stop",     "Repeat",  "Random",
                                 "Mute",   "ListHiden", "ispl",    "noregext", "Skindat", "vkovn"};

class Shell : public ::testing::Test {
protected:
    TestSupport::ProgramFolder prog;
    std::vector<UiDialogs::Message> shown;
    std::deque<Result> answers;
    int ended = 0;

    void SetUp() override {
        UiDialogs::Responder r;
        r.message = [this](const UiDialogs::Message& m) {
            shown.push_back(m);
            if (answers.empty()) return m.buttons == UiDialogs::Buttons::Ok ? Result::Ok : Result::Cancel;
            const Result a = answers.front();
            answers.pop_front();
            return a;
        };
        r.file = [](const UiDialogs::FileDialog&) { return QStringList(); };
        r.folder = [](const QString&) { return QString(); };
        UiDialogs::SetResponder(r);
        SetProcessEnder([this](int) { ++ended; });
        PlayerCore::FreeStream();  // the engine outlives the windows of earlier tests
    }
    void TearDown() override {
        UiDialogs::ClearResponder();
        SetProcessEnder(nullptr);
    }

    QString ConfigPath() const { return prog.Path() + "Config.ini"; }
    QString DefSkin() const { return prog.Path() + "skins/defskin/"; }
    std::unique_ptr<TForm1> Start(const QStringList& args = {}) {
        auto form = std::make_unique<TForm1>(args, prog.Path());
        form->show();
        return form;
    }
    int Questions() const {
        return int(
            std::count_if(shown.begin(), shown.end(), [](const auto& m) { return m.text == kQuestion; }));
    }
    // The "key=value" lines below each header, in file order.
    static std::vector<std::pair<QString, QStringList>> Sections(const QByteArray& bytes) {
        std::vector<std::pair<QString, QStringList>> out;
        for (const QByteArray& line : bytes.split('\n')) {
            const QString l = QString::fromUtf8(line).remove('\r');
            if (l.startsWith('['))
                out.push_back({l, {}});
            else if (!l.isEmpty() && !out.empty())
                out.back().second << l;
        }
        return out;
    }
};

TEST_F(Shell, FirstRunStartsWithDefaultsAndWritesOneSectionOfTwelveKeys) {
    answers = {Result::Cancel};
    {
        auto form = Start();
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(form->windowTitle(), "Sonvara v1.0 beta");
        EXPECT_EQ(form->State.VolumeLevel, 60);
        EXPECT_TRUE(form->State.StoppedFlag);
        EXPECT_FALSE(form->State.RepeatOn);
        EXPECT_FALSE(form->State.ShuffleOn);
        EXPECT_FALSE(form->State.MuteOn);
        EXPECT_TRUE(form->ShowElapsed);
        EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);  // full size
        EXPECT_EQ(form->SkinFolder, DefSkin());
        form->close();
    }
    const QByteArray file = ReadAll(ConfigPath());
    const auto sections = Sections(file);
    ASSERT_EQ(sections.size(), 1u) << file.constData();
    EXPECT_EQ(sections[0].first, "[player]");
    QStringList keys;
    for (const QString& l : sections[0].second) keys << l.section('=', 0, 0);
    QStringList expected;
    for (const char* k : kKeyOrder) expected << k;
    EXPECT_EQ(keys, expected);
    TIniFile ini(ConfigPath());
    EXPECT_EQ(ini.ReadInteger("player", "Volume", -1), 60);
    EXPECT_EQ(ini.ReadString("player", "Stop", ""), "1");
    EXPECT_EQ(ini.ReadString("player", "ListHiden", ""), "0");
    EXPECT_EQ(ini.ReadString("player", "ispl", ""), "1");
    EXPECT_EQ(ini.ReadString("player", "noregext", ""), "0");
    EXPECT_EQ(ini.ReadString("player", "Skindat", ""), DefSkin());
    EXPECT_FALSE(file.contains("\n\n")) << "lines end in CR LF";
    EXPECT_EQ(file.count("\r\n"), 13);
}

TEST_F(Shell, ASectionSpelledPlayerIsReadAndWrittenBackInPlace) {
    const QByteArray config =
        "[Player]\r\nVolume=33\r\nPlayind=0\r\nPlaypos=0\r\nStop=1\r\nRepeat=1\r\n"
        "Random=1\r\nMute=0\r\nListHiden=0\r\nispl=0\r\nnoregext=1\r\nSkindat=" +
        DefSkin().toUtf8() + "\r\nvkovn=/web lists/\r\n";
    ASSERT_TRUE(WriteAll(ConfigPath(), config));
    {
        auto form = Start();
        EXPECT_EQ(form->State.VolumeLevel, 33);
        EXPECT_TRUE(form->State.RepeatOn);
        EXPECT_TRUE(form->State.ShuffleOn);
        EXPECT_FALSE(form->ShowElapsed);
        EXPECT_TRUE(form->NoRegExt);
        EXPECT_EQ(form->WebListFolder, "/web lists/");
        form->close();
    }
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(ConfigPath())), QString::fromUtf8(config));
}

TEST_F(Shell, StoredValuesAreUsedAsTheyStand) {
    ASSERT_TRUE(WriteAll(ConfigPath(), "[player]\r\nnoregext=1\r\nMute=1\r\nVolume=150\r\nListHiden=1\r\n"));
    {
        auto form = Start();
        EXPECT_TRUE(form->State.MuteOn);
        EXPECT_TRUE(form->Opt_Mute->isVisibleTo(form.get()));
        EXPECT_FALSE(form->PROGRESS_VOLUME->isEnabled());
        EXPECT_EQ(form->State.VolumeLevel, 150);
        EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 0);  // collapsed
        form->close();
    }
    TIniFile ini(ConfigPath());
    EXPECT_EQ(ini.ReadInteger("player", "Mute", -1), 1);
    EXPECT_EQ(ini.ReadInteger("player", "Volume", -1), 150);
    EXPECT_EQ(ini.ReadInteger("player", "ListHiden", -1), 1);
}

TEST_F(Shell, ASavedIndexBeyondThePlaylistStartsNothing) {
    const QString a = TestSupport::Fixtures() + "audio/tone.wav";
    const QString b = TestSupport::Fixtures() + "audio/len2_5.wav";
    ASSERT_TRUE(WriteAll(prog.Path() + "CurPlayList.M3U", (a + "\r\n" + b + "\r\n").toUtf8()));
    ASSERT_TRUE(WriteAll(ConfigPath(), "[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=5\r\n"));
    auto form = Start();
    EXPECT_EQ(form->PLAY_LIST->count(), 2);
    EXPECT_EQ(form->PLAY_LIST->currentRow(), -1);
    EXPECT_EQ(PlayerCore::CurrentStream, 0u);
    form->close();
}

TEST_F(Shell, ASavedPlayingEntryResumesAtItsPercentage) {
    const QString a = TestSupport::Fixtures() + "audio/tone.wav";
    const QString b = TestSupport::Fixtures() + "audio/len3_5.wav";
    ASSERT_TRUE(WriteAll(prog.Path() + "CurPlayList.M3U", (a + "\r\n" + b + "\r\n").toUtf8()));
    ASSERT_TRUE(WriteAll(ConfigPath(), "[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=1\r\nPlaypos=70\r\n"));
    auto form = Start();
    EXPECT_EQ(form->PLAY_LIST->currentRow(), 1);
    EXPECT_NE(PlayerCore::CurrentStream, 0u);
    // A 3.5 s track: 4 whole seconds, so it resumes at Round(70 * 4 / 100) = 3.
    EXPECT_EQ(form->State.TrackSeconds, 4);
    EXPECT_GE(PlayerCore::GetPositionSeconds(), 3);
    form->close();
}

TEST_F(Shell, CommandLinePathsAreAddedAndTheFirstOnePlays) {
    const QString a = TestSupport::Fixtures() + "audio/tone.mp3";
    const QString b = TestSupport::Fixtures() + "audio/id3v2_all.mp3";
    ASSERT_TRUE(WriteAll(prog.Path() + "CurPlayList.M3U", (a + "\r\n").toUtf8()));
    ASSERT_TRUE(WriteAll(ConfigPath(), "[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=0\r\nPlaypos=50\r\n"));
    auto form = Start({b, a});
    EXPECT_EQ(PlayListFunctions::PlaylistLocations, (QStringList{a, b, a}));
    EXPECT_EQ(form->PLAY_LIST->currentRow(), 1);
    EXPECT_EQ(PlayerCore::GetPositionSeconds(), 0) << "the saved position is not resumed";
    EXPECT_EQ(PlayListFunctions::CurrentIndex, 1);
    EXPECT_NE(PlayerCore::CurrentStream, 0u);
    form->close();
}

TEST_F(Shell, StartsThatCannotResumeStayStopped) {
    struct Case {
        const char* name;
        QStringList args;
        bool playlist;
        bool stoppedAfter;  // the design keeps "not stopped" when arguments were given
    } cases[] = {
        {"saved as playing with an empty playlist", {}, false, true},
        {"arguments that add nothing", {"notes.txt"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prog.Path() + "CurPlayList.M3U");
        if (c.playlist) {
            ASSERT_TRUE(WriteAll(prog.Path() + "CurPlayList.M3U",
                                 (TestSupport::Fixtures() + "audio/tone.wav\r\n").toUtf8()));
        }
        ASSERT_TRUE(WriteAll(ConfigPath(), "[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=0\r\n"));
        QStringList args;
        for (const QString& a : c.args) args << prog.Path() + a;
        PlayerCore::FreeStream();
        auto form = Start(args);
        EXPECT_EQ(PlayerCore::CurrentStream, 0u);
        EXPECT_EQ(form->State.StoppedFlag, c.stoppedAfter);
        form->close();
        EXPECT_EQ(TIniFile(ConfigPath()).ReadBool("player", "Stop", !c.stoppedAfter), c.stoppedAfter);
    }
}

TEST_F(Shell, ForwardedPathIsAddedAndStarted) {
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig));
    const QString a = TestSupport::Fixtures() + "audio/tone.mp3";
    const QString b = TestSupport::Fixtures() + "audio/id3v2_all.mp3";
    auto form = Start();
    form->WMCopyData(a);
    form->WMCopyData(b);
    EXPECT_EQ(PlayListFunctions::PlaylistLocations, (QStringList{a, b}));
    EXPECT_EQ(PlayListFunctions::CurrentIndex, 1);
    EXPECT_EQ(form->PLAY_LIST->currentRow(), 1);
    EXPECT_FALSE(PlayListFunctions::AddingForwarded);
    // A path that adds nothing starts the selected entry again.
    form->WMCopyData(prog.Path() + "notes.txt");
    EXPECT_EQ(PlayListFunctions::PlaylistLocations.size(), 2);
    EXPECT_EQ(PlayListFunctions::CurrentIndex, 1);
    EXPECT_NE(PlayerCore::CurrentStream, 0u);
    form->close();
}

TEST_F(Shell, WithoutAnySkinTheProcessEndsAtOnceAndSavesNothing) {
    ASSERT_TRUE(QDir(prog.Path() + "skins").removeRecursively());
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig));
    {
        TForm1 form({}, prog.Path());
        EXPECT_EQ(ended, 1);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, "Fatal error application is crash");
        EXPECT_EQ(shown.back().caption, "error");
        EXPECT_EQ(shown.back().icon, UiDialogs::Icon::Stop);
        EXPECT_EQ(shown.back().buttons, UiDialogs::Buttons::Ok);
    }
    EXPECT_EQ(ReadAll(ConfigPath()), AppTest::kQuietConfig);
}

TEST_F(Shell, ASkinThatFailsHalfWayIsReportedAndGivesWayToTheDefault) {
    // A copy of the default skin whose first button has a bad left edge.
    const QString broken = prog.Path() + "skins/broken/";
    ASSERT_TRUE(QDir().mkpath(broken));
    for (const QString& name : QDir(DefSkin()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(DefSkin() + name, broken + name));
    QByteArray ini = ReadAll(broken + "skin.ini");
    const int at = ini.indexOf("\n1=");
    ASSERT_GE(at, 0);
    const int comma = ini.indexOf(',', at);
    const int next = ini.indexOf(',', comma + 1);
    ini.replace(comma + 1, next - comma - 1, "abc");
    ASSERT_TRUE(WriteAll(broken + "skin.ini", ini));
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig + "Skindat=" + broken.toUtf8() + "\r\n"));

    auto form = Start();
    EXPECT_EQ(ended, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().text, "'abc' is not a valid integer value");
    EXPECT_EQ(form->SkinFolder, DefSkin());
    EXPECT_EQ(form->size(), QImage(DefSkin() + "mask.bmp").size());
    // Every button of the default skin got its pictures again.
    for (SkinButton* b :
         {form->BUTTON_PLAY, form->BUTTON_STOP, form->BUTTON_SKIP, form->BUTTON_REVERSE, form->BUTTON_MUTE,
          form->BUTTON_REPEAT, form->BUTTON_SHUFFLE, form->BUTTON_PLAYLIST, form->BUTTON_ADD,
          form->BUTTON_REMOVE, form->BUTTON_LOAD, form->BUTTON_SAVE, form->BUTTON_INTERNET,
          form->BUTTON_ABOUT, form->BUTTON_MINIMIZE, form->BUTTON_QUIT})
        EXPECT_FALSE(b->NormalPicture().isNull()) << b->objectName().toStdString();
}

TEST_F(Shell, ASettingsFolderThatCannotBeWrittenKeepsTheOldFile) {
    const QByteArray config = "[player]\r\nnoregext=1\r\nVolume=20\r\n";
    ASSERT_TRUE(WriteAll(ConfigPath(), config));
    auto form = Start();
    form->State.VolumeLevel = 90;
    form->State.RepeatOn = true;

    AppTest::OnAFullDisk(8, [&] { form->SaveSettings(); });
    EXPECT_EQ(ReadAll(ConfigPath()), config);

    // A folder that cannot be written.
    {
        AppTest::ReadOnlyFolder locked(prog.Path());
        EXPECT_TRUE(locked.Active());
        form->SaveSettings();
    }
    EXPECT_EQ(ReadAll(ConfigPath()), config);
    EXPECT_EQ(QDir(prog.Path()).entryList({"Config.ini*"}, QDir::Files | QDir::Hidden),
              QStringList{"Config.ini"});
}

// ---- the association question ----

struct Defaults {
    const char* name;
    QByteArray mimeapps;  // null: no file
};

TEST_F(Shell, TheQuestionComesAtEveryStartUntilYesOrNo) {
    const Defaults cases[] = {
        {"no mimeapps.list", QByteArray()},
        {"another default", "[Default Applications]\naudio/mpeg=other.desktop\n"},
        {"a default in other letter case", "[Default Applications]\naudio/mpeg=sonvaraplayer.desktop\n"},
        {"ours only as an added association", "[Added Associations]\naudio/mpeg=SonvaraPlayer.desktop;\n"},
    };
    for (const Defaults& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = prog.Root() + "config/mimeapps.list";
        QFile::remove(list);
        QFile::remove(ConfigPath());
        if (!c.mimeapps.isNull()) {
            ASSERT_TRUE(WriteAll(list, c.mimeapps));
        }
        shown.clear();
        for (int start = 0; start < 2; ++start) {
            answers = {Result::Cancel};
            auto form = Start();
            form->close();
        }
        ASSERT_EQ(Questions(), 2);
        const UiDialogs::Message& q = shown.front();
        EXPECT_EQ(q.caption, "WARNING");
        EXPECT_EQ(q.icon, UiDialogs::Icon::Question);
        EXPECT_EQ(q.buttons, UiDialogs::Buttons::YesNoCancel);
        EXPECT_EQ(ReadAll(list), c.mimeapps) << "Cancel changes nothing";

        // No: remembered in the settings; the next start asks nothing.
        answers = {Result::No};
        Start()->close();
        EXPECT_EQ(TIniFile(ConfigPath()).ReadString("player", "noregext", ""), "1");
        shown.clear();
        Start()->close();
        EXPECT_EQ(Questions(), 0);
    }
}

TEST_F(Shell, YesMakesThePlayerTheDefaultKeepingEveryOtherLine) {
    const QString list = prog.Root() + "config/mimeapps.list";
    const QByteArray before =
        "# my choices\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n"
        "[Default Applications]\ntext/plain=gedit.desktop\naudio/mpeg=vlc.desktop\n"
        "image/png=eog.desktop\n\n[Removed Associations]\nvideo/mp4=totem.desktop;\n";
    ASSERT_TRUE(WriteAll(list, before));
    answers = {Result::Yes};
    Start()->close();
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(ReadAll(list),
              QByteArray(before).replace("audio/mpeg=vlc.desktop\n", "audio/mpeg=SonvaraPlayer.desktop\n"));
    const QByteArray entry = ReadAll(prog.Root() + "data/applications/SonvaraPlayer.desktop");
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains(
        "\nExec=" + Winutils::ExecLine(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));
    EXPECT_TRUE(entry.contains("\nIcon=" + (prog.Path() + "skins/Import_13.Ico").toUtf8() + "\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=audio/mpeg;\n"));
    EXPECT_TRUE(IsAssociated(".mp3", "SonvaraPlayer"));
    // Yes does not set noregext; the check itself now keeps the question away.
    EXPECT_EQ(TIniFile(ConfigPath()).ReadString("player", "noregext", ""), "0");
    shown.clear();
    Start()->close();
    EXPECT_EQ(Questions(), 0);
}

TEST_F(Shell, AFailedAssociationIsReportedAndTheWindowStillComesUp) {
    // The configuration folder lies below a plain file: nothing can be made there.
    ASSERT_TRUE(WriteAll(prog.Root() + "blocker", "x"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (prog.Root() + "blocker/config").toUtf8());
    answers = {Result::Yes};
    auto form = Start();
    qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, kQuestion);
    EXPECT_TRUE(shown[1].text.contains("Failed to set data")) << shown[1].text.toStdString();
    EXPECT_TRUE(form->Info_Box->Run());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Sonvara v1.0 beta");
    form->close();
}

TEST_F(Shell, QuitClosesOnceAndMinimiseIsPosted) {
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig));
    auto form = Start();
    form->BUTTON_MINIMIZEClick();
    EXPECT_FALSE(form->isMinimized()) << "the minimise is posted, not done at once";
    TestSupport::WaitUntil([&] { return form->isMinimized(); }, 2000);
    EXPECT_TRUE(form->isMinimized());
    form->BUTTON_QUITClick();
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(QFile::exists(prog.Path() + "CurPlayList.M3U"));
    ASSERT_TRUE(QFile::remove(ConfigPath()));
    form->BUTTON_QUITClick();
    EXPECT_FALSE(QFile::exists(ConfigPath())) << "FormClose ran a second time";
}

// ---- a start-up that fails half-way ----

const QByteArray kUsersConfig = "[player]\r\nnoregext=1\r\nVolume=33\r\nRepeat=1\r\nMute=1\r\nispl=0\r\n";

// An unreadable restored playlist and an unreadable playlist among the
// command-line paths: the rest of the start-up runs all the same (the
// settings are loaded, the other paths added, the first of them plays, the
// caption is set) and each error is shown once the window has its caption.
// The close keeps the user's settings, and the playlist that is a socket
// stays one.
TEST_F(Shell, AStartThatFailsHalfWayShowsTheErrorsAndGoesOn) {
    QStringList captionsAtErrors;
    UiDialogs::Responder r;
    r.message = [&](const UiDialogs::Message& m) {
        shown.push_back(m);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form1" && m.icon == UiDialogs::Icon::Stop)
                captionsAtErrors << w->windowTitle();
        return Result::Ok;
    };
    UiDialogs::SetResponder(r);
    ASSERT_TRUE(WriteAll(ConfigPath(), kUsersConfig));
    const QString restored = prog.Path() + "CurPlayList.M3U";
    const QString bad = prog.Path() + "bad.m3u";
    ASSERT_TRUE(AppTest::MakeSpecial(restored, AppTest::Special::Socket));
    ASSERT_TRUE(AppTest::MakeSpecial(bad, AppTest::Special::Socket));
    const QString a = TestSupport::Fixtures() + "audio/tone.mp3";
    const QString b = TestSupport::Fixtures() + "audio/id3v2_all.mp3";
    {
        auto form = Start({a, bad, b});
        std::vector<QString> errors;
        for (const auto& m : shown)
            if (m.icon == UiDialogs::Icon::Stop) errors.push_back(m.text);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_TRUE(errors[0].contains(restored)) << errors[0].toStdString();
        EXPECT_TRUE(errors[1].contains(bad)) << errors[1].toStdString();
        EXPECT_EQ(captionsAtErrors, QStringList(2, "Sonvara v1.0 beta"));
        EXPECT_EQ(form->windowTitle(), "Sonvara v1.0 beta");
        EXPECT_EQ(form->State.VolumeLevel, 33);
        EXPECT_TRUE(form->State.RepeatOn);
        EXPECT_TRUE(form->State.MuteOn);
        EXPECT_FALSE(form->ShowElapsed);
        EXPECT_EQ(PlayListFunctions::PlaylistLocations, (QStringList{a, b}));
        EXPECT_EQ(form->PLAY_LIST->count(), 2);
        EXPECT_EQ(PlayListFunctions::CurrentIndex, 0);
        EXPECT_NE(PlayerCore::CurrentStream, 0u);
        form->close();
    }
    TIniFile ini(ConfigPath());
    EXPECT_EQ(ini.ReadInteger("player", "Volume", -1), 33);
    EXPECT_EQ(ini.ReadInteger("player", "Repeat", -1), 1);
    EXPECT_EQ(ini.ReadInteger("player", "Mute", -1), 1);
    EXPECT_EQ(ini.ReadInteger("player", "ispl", -1), 0);
    EXPECT_EQ(AppTest::FileType(restored), unsigned(S_IFSOCK));
}

// The restored playlist's place holds a FIFO, a socket or a device: the
// close does not put a regular file there (nor writes into it).
TEST_F(Shell, APlaylistThatIsNoFileIsNotReplacedAtClose) {
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig));
    const QString restored = prog.Path() + "CurPlayList.M3U";
    for (AppTest::Special kind :
         {AppTest::Special::Fifo, AppTest::Special::Socket, AppTest::Special::Device}) {
        SCOPED_TRACE(AppTest::SpecialName(kind));
        QFile::remove(restored);
        if (!AppTest::MakeSpecial(restored, kind)) continue;  // a device needs root
        const unsigned type = AppTest::FileType(restored);
        // Shown without restoring: a FIFO would hold the reader.
        TForm1 form({}, prog.Path());
        PlayListFunctions::AddEntry(TestSupport::Fixtures() + "audio/tone.mp3");
        form.FormClose();
        EXPECT_EQ(AppTest::FileType(restored), type);
        EXPECT_EQ(QDir(prog.Path())
                      .entryList({"*CurPlayList*"}, QDir::AllEntries | QDir::System | QDir::Hidden)
                      .size(),
                  1);
    }
}

// Settings that were never loaded are never saved: a close before the
// window was shown, or with a Config.ini that cannot be read, leaves the
// file as it is.
TEST_F(Shell, SettingsThatWereNotLoadedAreNotSaved) {
    ASSERT_TRUE(WriteAll(ConfigPath(), kUsersConfig));
    {
        TForm1 form({}, prog.Path());  // FormCreate only
        form.State.VolumeLevel = 90;
        form.close();
    }
    EXPECT_EQ(ReadAll(ConfigPath()), kUsersConfig);

    if (::geteuid() == 0) return;  // root reads every file
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::WriteOwner));
    {
        auto form = Start();
        EXPECT_EQ(form->State.VolumeLevel, 60);
        form->close();
    }
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ReadAll(ConfigPath()), kUsersConfig);
}

// What saves killed half-way left beside the settings and the playlist is
// removed when the player starts; a live writer's file stays.
TEST_F(Shell, TemporariesOfKilledSavesAreRemovedAtStart) {
    ASSERT_TRUE(WriteAll(ConfigPath(), AppTest::kQuietConfig));
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted(5000));
    const QString goneId = QString::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished(5000));
    const QStringList dead = {prog.Path() + ".Config.ini.tmp-" + goneId,
                              prog.Path() + ".CurPlayList.M3U.tmp-" + goneId};
    const QString alive = prog.Path() + ".Config.ini.tmp-" + QString::number(::getppid());
    for (const QString& f : dead + QStringList{alive}) ASSERT_TRUE(WriteAll(f, "half"));
    TForm1 form({}, prog.Path());
    for (const QString& f : dead) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFile::exists(alive));
    EXPECT_EQ(ReadAll(ConfigPath()), AppTest::kQuietConfig) << "nothing is saved at start";
}

// ---- quitting inside a long loop ----

struct LoopEnded {};

// A quit while a long loop runs saves, and the loop's next pump ends the
// process: nothing runs on for a window that is gone.
TEST_F(Shell, AQuitInsideALongLoopEndsTheProcessAtItsNextPump) {
    struct Case {
        const char* name;
        std::function<void(TForm1&)> loop;
    } cases[] = {
        {"a rebuild of the box",
         [](TForm1&) {
             for (int i = 0; i < 300000; ++i) PlayListFunctions::AddEntry(QString("/music/%1.mp3").arg(i));
             PlaylistView::RefreshPlaylistBox();
         }},
        {"a folder scan",
         [this](TForm1&) {
             const QString folder = prog.Root() + "music/";
             QDir().mkpath(folder);
             for (int i = 0; i < 3000; ++i)
                 ASSERT_TRUE(WriteAll(folder + QString("%1.mp3").arg(i), QByteArray()));
             PlayListFunctions::ScanFolder(folder);
         }},
        {"a web import",
         [](TForm1&) {
             QByteArray page;
             for (int i = 0; i < 300000; ++i) page += "<div>line " + QByteArray::number(i) + "</div>\n";
             PlayListFunctions::ImportVkplText(page);
         }},
    };
    ASSERT_TRUE(WriteAll(ConfigPath(), kUsersConfig));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prog.Path() + "CurPlayList.M3U");
        auto form = Start();
        EndLongLoopsAfterClose(*form);
        SetProcessEnder([](int) { throw LoopEnded{}; });
        bool closedInLoop = false;
        QMetaObject::invokeMethod(
            form.get(),
            [&] {
                form->BUTTON_QUITClick();
                closedInLoop = true;
            },
            Qt::QueuedConnection);
        bool ended = false;
        try {
            c.loop(*form);
        } catch (const LoopEnded&) {
            ended = true;
        }
        EventPump::SetAfterPump(nullptr);
        SetProcessEnder([this](int) { ++this->ended; });
        EXPECT_TRUE(closedInLoop);
        EXPECT_TRUE(ended) << "the loop ran to its end after the quit";
        EXPECT_TRUE(QFile::exists(prog.Path() + "CurPlayList.M3U"));
        EXPECT_EQ(TIniFile(ConfigPath()).ReadInteger("player", "Volume", -1), 33);
    }
}

}  // namespace
