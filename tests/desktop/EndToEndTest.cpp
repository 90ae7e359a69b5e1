// The built player run as a user runs it: its own process in a program
// folder of its own, started with paths on its command line, driven by mouse
// clicks and keys through xdotool on the X server, closed by its quit button
// or by SIGTERM, and judged by what the screen shows and what it leaves in
// CurPlayList.M3U and Config.ini.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "TestSupport.h"
#include "skin/JpegPicture.h"

namespace {

const QString kCaption = QStringLiteral("Sonvara v1.0 beta");

// Runs a helper program to its end and gives its standard output.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HaveTool(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// One folder holding the program, its skins and its settings, with XDG
// folders of its own so that the single-instance socket and the file-type
// association never meet those of another run.
class PlayerFolder {
public:
    PlayerFolder() {
        for (const char* sub : {"prog", "runtime", "config", "data", "music"}) QDir(dir_.path()).mkpath(sub);
        QFile::setPermissions(Root() + "runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString bin = BinDir();
        ok_ = QFile::copy(bin + "sonvara", Prog() + "sonvara") &&
              QFile::copy(bin + "sonvara-audio.so", Prog() + "sonvara-audio.so") &&
              QFile::setPermissions(Prog() + "sonvara",
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDirIterator it(bin + "skins", QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QDir().mkpath(Prog() + "skins");
        while (it.hasNext()) {
            const QString src = it.next();
            const QString dst = Prog() + "skins" + src.mid(bin.size() + 5);
            if (it.fileInfo().isDir())
                QDir().mkpath(dst);
            else
                ok_ = QFile::copy(src, dst) && ok_;
        }
        // noregext=1: the first start does not ask about the .mp3 association.
        WriteConfig("[player]\r\nnoregext=1\r\n");
    }

    static QString BinDir() {
        QString s = qEnvironmentVariable("SONVARA_BIN_DIR");
        return s.endsWith('/') ? s : s + '/';
    }
    bool Ok() const { return ok_; }
    QString Root() const { return dir_.path() + "/"; }
    QString Prog() const { return Root() + "prog/"; }
    QString Music() const { return Root() + "music/"; }

    void WriteConfig(const QByteArray& text) const {
        QFile f(Prog() + "Config.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // The value of a key of Config.ini (section names ignored: there is one).
    std::string Setting(const QString& key) const {
        QFile f(Prog() + "Config.ini");
        if (!f.open(QIODevice::ReadOnly)) return "<no Config.ini>";
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf('=');
            if (eq > 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
                return line.mid(eq + 1).toStdString();
        }
        return "<missing>";
    }
    int IntSetting(const QString& key) const {
        bool ok = false;
        const int v = QString::fromStdString(Setting(key)).toInt(&ok);
        return ok ? v : -99999;
    }

    struct Entry {
        std::string title, location;
    };
    // The entries of CurPlayList.M3U in file order.
    std::vector<Entry> Playlist() const {
        std::vector<Entry> out;
        QFile f(Prog() + "CurPlayList.M3U");
        if (!f.open(QIODevice::ReadOnly)) return out;
        QString title;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).remove('\r');
            if (line.startsWith("#EXTINF:"))
                title = line.mid(line.indexOf(',') + 1);
            else if (!line.isEmpty() && !line.startsWith('#'))
                out.push_back({std::exchange(title, QString()).toStdString(), line.toStdString()});
        }
        return out;
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("XDG_RUNTIME_DIR", Root() + "runtime");
        env.insert("XDG_CONFIG_HOME", Root() + "config");
        env.insert("XDG_DATA_HOME", Root() + "data");
        // Every message box is answered OK and written to stderr.
        env.insert("SONVARA_DIALOG_ANSWERS", "ok,ok,ok,ok,ok,ok,ok,ok");
        return env;
    }

    // A tone of the given length, as a real MP3 made by ffmpeg.
    QString MakeTone(const QString& name, int seconds, int hz = 440) const {
        const QString path = Music() + name;
        QProcess p;
        p.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           QString("sine=frequency=%1:duration=%2").arg(hz).arg(seconds), "-ac", "1", "-ar",
                           "22050", "-b:a", "32k", path});
        p.waitForFinished(20000);
        return QFile::exists(path) ? path : QString();
    }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// The running player: a QProcess with its window id once it has its caption.
class Player {
public:
    explicit Player(const PlayerFolder& folder) : folder_(folder) {}
    ~Player() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }

    // Starts the program with args and waits until its main window bears
    // the caption (it then has restored the playlist and started playback).
    bool Start(const QStringList& args) {
        proc_.setProcessEnvironment(folder_.Environment());
        proc_.setWorkingDirectory(folder_.Prog());
        proc_.start(folder_.Prog() + "sonvara", args);
        if (!proc_.waitForStarted(5000)) return false;
        return TestSupport::WaitUntil(
                   [&] { return (window_ = FindWindow()) != 0 || proc_.state() == QProcess::NotRunning; },
                   15000) &&
               window_ != 0;
    }

    // The one mapped window with the main caption, 0 when there is none.
    static WId FindWindow() {
        const QStringList ids =
            RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Sonvara v1\\.0 beta$"})
                .split('\n', Qt::SkipEmptyParts);
        return ids.size() == 1 ? WId(ids.first().toULongLong()) : 0;
    }

    WId Window() const { return window_; }
    QProcess& Process() { return proc_; }

    // The window's geometry on the screen.
    QRect Geometry() const {
        const QString out = RunTool("xdotool", {"getwindowgeometry", "--shell", QString::number(window_)});
        QRect r;
        for (const QString& line : out.split('\n')) {
            const QString v = line.section('=', 1);
            if (line.startsWith("X=")) r.moveLeft(v.toInt());
            if (line.startsWith("Y=")) r.moveTop(v.toInt());
            if (line.startsWith("WIDTH=")) r.setWidth(v.toInt());
            if (line.startsWith("HEIGHT=")) r.setHeight(v.toInt());
        }
        return r;
    }

    // What the screen shows of the window (or of a part of it).
    QImage Grab(QRect part = QRect()) const {
        if (part.isNull()) part = QRect(QPoint(0, 0), Geometry().size());
        return QGuiApplication::primaryScreen()
            ->grabWindow(window_, part.x(), part.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // A click of the given button at (x, y) in window coordinates.
    void Click(int x, int y, int button = 1) const {
        RunTool("xdotool", {"mousemove", "--window", QString::number(window_), QString::number(x),
                            QString::number(y), "click", QString::number(button)});
        TestSupport::Pump(150);
    }
    void Keys(const QStringList& keys) const {
        for (const QString& k : keys) {
            RunTool("xdotool", {"key", k});
            TestSupport::Pump(120);
        }
    }

    // Waits for the process to end by itself; true when it exited with 0.
    bool WaitForExit(int timeoutMs = 8000) {
        TestSupport::WaitUntil([&] { return proc_.state() == QProcess::NotRunning; }, timeoutMs);
        return proc_.state() == QProcess::NotRunning && proc_.exitStatus() == QProcess::NormalExit &&
               proc_.exitCode() == 0;
    }
    bool Terminate() {
        ::kill(pid_t(proc_.processId()), SIGTERM);
        return WaitForExit();
    }
    QString Stderr() { return QString::fromUtf8(proc_.readAllStandardError()); }

private:
    const PlayerFolder& folder_;
    QProcess proc_;
    WId window_ = 0;
};

// Where a skin puts its controls, read from its skin.ini, and the window's
// sizes from its mask and its collapsed panel line, so that the checks follow
// the skins' art.
struct SkinLayout {
    std::map<QString, QRect> rects;  // component name -> bounds in the window
    QSize size, collapsed;

    explicit SkinLayout(const QString& skinFolder) {
        const QImage mask = LoadSkinBitmap(skinFolder + "mask.bmp");
        size = mask.size();
        QFile ini(skinFolder + "skin.ini");
        if (!ini.open(QIODevice::ReadOnly)) return;
        static const QRegularExpression rect(
            R"(^\d+=(\w+),(?:[^,]*\.jpg,[^,]*\.jpg,)?(-?\d+),(-?\d+),(\d+),(\d+))");
        static const QRegularExpression panel(R"(^1=(\d+),(\d+)\s*$)");
        bool inPanel = false;
        for (const QByteArray& raw : ini.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith('[')) inPanel = line.compare("[PLAYLISTPANEL]", Qt::CaseInsensitive) == 0;
            if (const auto m = panel.match(line); inPanel && m.hasMatch()) {
                // A width of 0 keeps the full width.
                collapsed = QSize(m.captured(1).toInt() ? m.captured(1).toInt() : size.width(),
                                  m.captured(2).toInt());
            } else if (const auto r = rect.match(line); !inPanel && r.hasMatch()) {
                rects[r.captured(1)] = QRect(r.captured(2).toInt(), r.captured(3).toInt(),
                                             r.captured(4).toInt(), r.captured(5).toInt());
            }
        }
    }
    QRect Rect(const QString& name) const {
        const auto it = rects.find(name);
        return it == rects.end() ? QRect() : it->second;
    }
};

class EndToEnd : public ::testing::Test {
protected:
    PlayerFolder folder;

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(HaveTool("xdotool")) << "xdotool drives the player";
        ASSERT_TRUE(HaveTool("ffmpeg")) << "ffmpeg makes the test tracks";
        ASSERT_TRUE(folder.Ok()) << "cannot copy the program from SONVARA_BIN_DIR="
                                 << PlayerFolder::BinDir().toStdString();
    }

    // Pixels that differ between two pictures of the same size.
    static int Differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

}  // namespace

// A folder on the command line: its first entry plays; the user moves the
// seek bar to the middle, collapses the window and quits with the quit
// button. Started again without arguments the player comes back collapsed,
// with the same playlist, and the same entry plays on from the same percent.
TEST_F(EndToEnd, ResumesTheSameEntryAtTheSamePercentAfterRestart) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_FALSE(folder.MakeTone(QString("Artist%1 - Song%1.mp3").arg(i), 20, 300 * i).isEmpty());

    const SkinLayout skin(folder.Prog() + "skins/defskin/");
    const QRect seekBar = skin.Rect("TRACKBAR_SONG"), toggle = skin.Rect("BUTTON_PLAYLIST"),
                quit = skin.Rect("BUTTON_QUIT");
    ASSERT_FALSE(seekBar.isEmpty() || toggle.isEmpty() || quit.isEmpty() || skin.collapsed.isEmpty());

    std::vector<PlayerFolder::Entry> firstList;
    {
        Player player(folder);
        ASSERT_TRUE(player.Start({folder.Music()})) << player.Stderr().toStdString();
        EXPECT_EQ(player.Geometry().size(), skin.size);
        TestSupport::Pump(500);
        // The middle of the seek bar: half of the 20 s track.
        player.Click(seekBar.x() + seekBar.width() / 2, seekBar.center().y());
        player.Click(toggle.center().x(), toggle.center().y());
        EXPECT_EQ(player.Geometry().size(), skin.collapsed) << "the playlist button collapses the window";
        player.Click(quit.center().x(), quit.center().y());
        ASSERT_TRUE(player.WaitForExit()) << "the quit button ends the player";
        firstList = folder.Playlist();
    }
    ASSERT_EQ(firstList.size(), 3u);
    // The entry that played got its title from the file name's artist and
    // title parts; the others keep their file names.
    EXPECT_EQ(folder.IntSetting("Playind"), 0);
    EXPECT_EQ(folder.Setting("Stop"), "0");
    EXPECT_EQ(folder.Setting("ListHiden"), "1");
    const QString firstName = QFileInfo(QString::fromStdString(firstList[0].location)).completeBaseName();
    EXPECT_EQ(firstList[0].title,
              (firstName.section('-', 0, 0) + "- " + firstName.section('-', 1)).toStdString());
    EXPECT_TRUE(firstList[1].title.ends_with(".mp3")) << firstList[1].title;
    const int savedPercent = folder.IntSetting("Playpos");
    EXPECT_GE(savedPercent, 48);
    EXPECT_LE(savedPercent, 60);

    {
        Player player(folder);
        ASSERT_TRUE(player.Start({})) << player.Stderr().toStdString();
        EXPECT_EQ(player.Geometry().size(), skin.collapsed) << "the collapse is kept";
        TestSupport::Pump(800);
        ASSERT_TRUE(player.Terminate());
    }
    const auto secondList = folder.Playlist();
    ASSERT_EQ(secondList.size(), firstList.size());
    for (size_t i = 0; i < firstList.size(); ++i) EXPECT_EQ(secondList[i].location, firstList[i].location);
    EXPECT_EQ(folder.IntSetting("Playind"), 0);
    EXPECT_EQ(folder.Setting("Stop"), "0") << "it played again";
    // Resumed at the saved percent, then played on for under a second or
    // two (5 % of the track each): a start from the beginning would be near 5.
    EXPECT_GE(folder.IntSetting("Playpos"), savedPercent);
    EXPECT_LE(folder.IntSetting("Playpos"), savedPercent + 12);
    EXPECT_EQ(folder.Setting("ListHiden"), "1");
}

// While a track plays the elapsed time ticks, the waveform panel moves and a
// title longer than its line scrolls.
TEST_F(EndToEnd, PlayingTrackMovesTheDisplay) {
    const QString track =
        folder.MakeTone("A rather long artist name - and an even longer song title than fits.mp3", 20);
    ASSERT_FALSE(track.isEmpty());
    const SkinLayout skin(folder.Prog() + "skins/defskin/");
    const QRect elapsed = skin.Rect("Curent_Time"), wave = skin.Rect("VIS_BOX"),
                title = skin.Rect("Info_Box");
    ASSERT_FALSE(elapsed.isEmpty() || wave.isEmpty() || title.isEmpty());
    Player player(folder);
    ASSERT_TRUE(player.Start({track}));
    TestSupport::Pump(300);
    const QImage time1 = player.Grab(elapsed), wave1 = player.Grab(wave), title1 = player.Grab(title);
    TestSupport::Pump(1300);
    const QImage time2 = player.Grab(elapsed), wave2 = player.Grab(wave), title2 = player.Grab(title);
    EXPECT_GT(Differing(time1, time2), 0) << "the elapsed time does not tick";
    EXPECT_GT(Differing(wave1, wave2), 0) << "the waveform stands still";
    EXPECT_GT(Differing(title1, title2), 0) << "the title does not scroll";
    ASSERT_TRUE(player.Terminate());
}

// The window comes up showing its skin: the window has the skin's size, and
// wherever no control covers the face the screen shows the skin's main
// picture.
class EndToEndSkin : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndToEndSkin, WindowShowsTheSkinsMainPicture) {
    const QString skinName = QString::fromUtf8(GetParam());
    const QString skinFolder = folder.Prog() + "skins/" + skinName + "/";
    folder.WriteConfig(QString("[player]\r\nnoregext=1\r\nSkindat=%1\r\n").arg(skinFolder).toUtf8());
    const QImage face = LoadSkinPicture(skinFolder + "main.jpg");
    const QImage mask = LoadSkinBitmap(skinFolder + "mask.bmp");
    ASSERT_FALSE(face.isNull());
    ASSERT_FALSE(mask.isNull());

    // The rectangles of the controls that draw over the face (buttons show
    // the face itself until the mouse is over them, so they are not excluded).
    const SkinLayout skin(skinFolder);
    std::vector<QRect> covered;
    for (const auto& [name, r] : skin.rects)
        if (!name.startsWith("BUTTON_")) covered.push_back(r);
    ASSERT_GE(covered.size(), 10u) << "skin.ini gave too few controls";
    ASSERT_EQ(skin.size, face.size());

    Player player(folder);
    ASSERT_TRUE(player.Start({}));
    ASSERT_EQ(player.Geometry().size(), skin.size);
    TestSupport::Pump(300);
    const QImage shot = player.Grab();
    const QString keep = qEnvironmentVariable("SONVARA_SCREENSHOTS");
    if (!keep.isEmpty()) shot.save(keep + "/end-to-end-" + skinName + ".png");
    ASSERT_EQ(shot.size(), skin.size);

    const QRgb cut = mask.pixel(0, 0) & 0xFFFFFF;
    int compared = 0, same = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            colours.insert(shot.pixel(x, y));
            if ((mask.pixel(x, y) & 0xFFFFFF) == cut) continue;
            bool under = false;
            for (const QRect& r : covered) under = under || r.adjusted(-2, -2, 2, 2).contains(x, y);
            if (under) continue;
            ++compared;
            const QColor a(shot.pixel(x, y)), b(face.pixel(x, y));
            same += std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
                    std::abs(a.blue() - b.blue()) <= 8;
        }
    EXPECT_GT(colours.size(), 50) << "the window looks blank";
    ASSERT_GT(compared, 1000);
    EXPECT_GT(same, compared * 95 / 100) << same << " of " << compared << " face pixels match";
    ASSERT_TRUE(player.Terminate());
    EXPECT_EQ(folder.Setting("Skindat"), skinFolder.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Skins, EndToEndSkin, ::testing::Values("defskin", "pearl"),
                         [](const auto& info) { return std::string(info.param); });

// A second start with a path while the first plays hands the path over and
// exits 0; the first instance appends it and plays it. A start without
// arguments changes nothing and exits 0 as well.
TEST_F(EndToEnd, SecondStartAppendsItsPathAndPlaysIt) {
    const QString first = folder.MakeTone("first.mp3", 20);
    const QString second = folder.MakeTone("second.mp3", 20, 880);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    Player player(folder);
    ASSERT_TRUE(player.Start({first}));

    QProcess other;
    other.setProcessEnvironment(folder.Environment());
    other.start(folder.Prog() + "sonvara", {second});
    ASSERT_TRUE(other.waitForFinished(5000)) << "the second start does not end";
    EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(Player::FindWindow(), player.Window()) << "the second start showed a window of its own";

    // A start without arguments only brings the player forward.
    QProcess bare;
    bare.setProcessEnvironment(folder.Environment());
    bare.start(folder.Prog() + "sonvara", {});
    ASSERT_TRUE(bare.waitForFinished(5000)) << "a start without arguments does not end";
    EXPECT_EQ(bare.exitCode(), 0);
    EXPECT_EQ(Player::FindWindow(), player.Window());

    TestSupport::Pump(300);
    ASSERT_TRUE(player.Terminate());
    const auto list = folder.Playlist();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].location, second.toStdString());
    EXPECT_EQ(list[1].title, "Неизвестный артист- second") << "the forwarded entry was not started";
    EXPECT_EQ(folder.IntSetting("Playind"), 1);
    EXPECT_EQ(folder.Setting("Stop"), "0");
}

// Paths a user may hand over that do not play: the player neither crashes
// nor hangs, says what the design says, and SIGTERM still saves the list.
struct BadPathCase {
    const char* name;
    bool exists;
    QByteArray content;
    int entries;  // entries the playlist gets
    bool notFoundMessage;
};

class EndToEndBadPath : public EndToEnd, public ::testing::WithParamInterface<BadPathCase> {};

TEST_P(EndToEndBadPath, PlayerSurvivesAndSavesOnSigterm) {
    const BadPathCase c = GetParam();
    const QString path = folder.Music() + c.name;
    if (c.exists) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    Player player(folder);
    ASSERT_TRUE(player.Start({path})) << player.Stderr().toStdString();
    TestSupport::Pump(400);
    EXPECT_EQ(player.Process().state(), QProcess::Running);
    const QString err = player.Stderr();
    EXPECT_EQ(err.contains(QStringLiteral("caption=[Ошибка] text=[Файл не найден ]")), c.notFoundMessage)
        << err.toStdString();
    ASSERT_TRUE(player.Terminate()) << "SIGTERM ends the player normally";
    const auto list = folder.Playlist();
    ASSERT_EQ(int(list.size()), c.entries);
    if (c.entries) {
        EXPECT_EQ(list[0].location, path.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EndToEndBadPath,
    ::testing::Values(BadPathCase{"missing.mp3", false, {}, 1, true},
                      BadPathCase{"MISSING.MP3", false, {}, 1, true},
                      BadPathCase{"noise.mp3", true, QByteArray(6000, '\x5a'), 1, false},
                      BadPathCase{"empty.mp3", true, {}, 1, false},
                      BadPathCase{"broken.wav", true, QByteArray("RIFF\x24\0\0\0WAVE", 12), 1, false},
                      BadPathCase{"broken.flac", true, QByteArray("fLaC\0\0\0\x22", 8), 1, false},
                      BadPathCase{"notes.txt", true, QByteArray("just text\n"), 0, false}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.name);
        return n.replace('.', '_').toStdString();
    });

// The skin chosen from the window menu is applied at once and kept.
TEST_F(EndToEnd, SkinFromTheWindowMenuIsAppliedAndKept) {
    const QSize defskin = SkinLayout(folder.Prog() + "skins/defskin/").size;
    const QSize pearl = SkinLayout(folder.Prog() + "skins/pearl/").size;
    ASSERT_NE(defskin, pearl) << "the check tells the skins apart by their sizes";
    Player player(folder);
    ASSERT_TRUE(player.Start({}));
    ASSERT_EQ(player.Geometry().size(), defskin);
    // The window menu: "О программе", "Скины" > "По умолчанию", "pearl".
    player.Click(200, 110, 3);
    player.Keys({"Down", "Down", "Right", "Down", "Return"});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return player.Geometry().size() == pearl; }, 3000))
        << "window is " << player.Geometry().width() << "x" << player.Geometry().height();
    ASSERT_TRUE(player.Terminate());
    EXPECT_EQ(folder.Setting("Skindat"), (folder.Prog() + "skins/pearl/").toStdString());

    Player again(folder);
    ASSERT_TRUE(again.Start({}));
    EXPECT_EQ(again.Geometry().size(), pearl);
    ASSERT_TRUE(again.Terminate());
}

// The dialogs open from where the user finds them and close from the
// keyboard: the tag window from the box's context menu ("Информация"), the
// about box from its button and from the window menu ("О программе").
struct DialogCase {
    const char* name;
    const char* component;  // the click is at the component's top left + at; none: in the window
    QPoint at;
    int button;
    const char* keysToOpen;  // after the click, space-separated
    const char* caption;
    const char* closeKey;
};

class EndToEndDialog : public EndToEnd, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(EndToEndDialog, OpensAndClosesFromTheKeyboard) {
    const DialogCase c = GetParam();
    const QString tagged = folder.Music() + "tagged.mp3";
    ASSERT_TRUE(QFile::copy(TestSupport::Fixtures() + "playback/tagged.mp3", tagged));
    Player player(folder);
    ASSERT_TRUE(player.Start({tagged}));
    const QString pattern = QString("^%1$").arg(QString::fromUtf8(c.caption));
    auto dialogs = [&] {
        return RunTool("xdotool", {"search", "--onlyvisible", "--name", pattern})
            .split('\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(dialogs().isEmpty());

    const QPoint click =
        (*c.component ? SkinLayout(folder.Prog() + "skins/defskin/").Rect(c.component).topLeft() : QPoint()) +
        c.at;
    player.Click(click.x(), click.y(), c.button);
    player.Keys(QString::fromUtf8(c.keysToOpen).split(' ', Qt::SkipEmptyParts));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return dialogs().size() == 1; }, 3000))
        << "no window " << c.caption;
    const QString size = RunTool("xdotool", {"getwindowgeometry", dialogs().first()});
    EXPECT_FALSE(size.contains("Geometry: 0x")) << size.toStdString();

    player.Keys({QString::fromUtf8(c.closeKey)});
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return dialogs().isEmpty(); }, 3000))
        << c.closeKey << " leaves it open";
    EXPECT_EQ(Player::FindWindow(), player.Window());
    ASSERT_TRUE(player.Terminate());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EndToEndDialog,
                         ::testing::Values(DialogCase{"TagWindowFromTheBoxMenu", "PLAY_LIST", QPoint(40, 6),
                                                      3, "Down Return", "Mp3 Тег", "Escape"},
                                           DialogCase{"AboutFromItsButton", "BUTTON_ABOUT", QPoint(8, 8), 1,
                                                      "", "О программе", "Return"},
                                           // A point of the face between the display and the seek bar.
                                           DialogCase{"AboutFromTheWindowMenu", "", QPoint(200, 110), 3,
                                                      "Down Return", "О программе", "Escape"}),
                         [](const auto& info) { return std::string(info.param.name); });
