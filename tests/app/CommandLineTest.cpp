// The command line: "--help" and "--version" answer and end without a window
// and without reaching a running player, "--verbose" turns the diagnostic log
// on; every other argument is a path.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

#include "AppTestSupport.h"
#include "app/CommandLine.h"
#include "engine/AudioFiles.h"

namespace {

using AppTest::EndsWithZero;
using AppTest::Installation;
using Request = CommandLine::Request;

struct LineCase {
    const char* name;
    std::vector<const char*> args;  // after argument 0
    Request request;
    QList<QByteArray> paths;
    bool verbose = false;
};

TEST(CommandLine, OptionsAndPaths) {
    const LineCase cases[] = {
        {"nothing", {}, Request::Start, {}},
        {"paths in order", {"b.mp3", "/a/", "x.m3u"}, Request::Start, {"b.mp3", "/a/", "x.m3u"}},
        {"help", {"--help"}, Request::Help, {}},
        {"version", {"--version"}, Request::Version, {}},
        {"help among paths", {"a.mp3", "--help", "b.mp3"}, Request::Help, {}},
        {"the first option wins", {"--version", "--help"}, Request::Version, {}},
        // Only the three options are options; anything else that looks like one is a path.
        {"other dashes are paths", {"-h", "--quiet", "-"}, Request::Start, {"-h", "--quiet", "-"}},
        {"verbose among paths", {"a.mp3", "--verbose", "b.mp3"}, Request::Start, {"a.mp3", "b.mp3"}, true},
        {"verbose with help", {"--verbose", "--help"}, Request::Help, {}, true},
        {"verbose after -- is a path", {"--", "--verbose"}, Request::Start, {"--verbose"}},
        {"near misses are paths",
         {"--Help", "--help=1", " --version"},
         Request::Start,
         {"--Help", "--help=1", " --version"}},
        {"after -- everything is a path", {"a", "--", "--help", "--"}, Request::Start, {"a", "--help", "--"}},
        {"bytes kept", {"\xcf\xf0\xe8\xe2\xe5\xf2.mp3"}, Request::Start, {"\xcf\xf0\xe8\xe2\xe5\xf2.mp3"}},
        {"an empty argument stays", {""}, Request::Start, {""}},
    };
    for (const LineCase& c : cases) {
        std::vector<const char*> argv{"sonvara"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = ReadCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(line.request, c.request) << c.name;
        EXPECT_EQ(line.paths, c.paths) << c.name;
        EXPECT_EQ(line.verbose, c.verbose) << c.name;
    }
}

// What the installation's player runs with (its XDG folders are those of
// this process), headless.
QProcessEnvironment PlayerEnvironment(const Installation& inst) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("HOME", inst.Root() + "home");
    env.insert("SONVARA_DIALOG_ANSWERS", "");
    return env;
}

struct Answer {
    bool endedWithZero;
    QString out, err;
};

// Runs the player with one option where no display can be had: the answer
// must come before any window.
Answer Ask(const Installation& inst, const QString& option) {
    QProcessEnvironment env = PlayerEnvironment(inst);
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess q;
    q.setProcessEnvironment(env);
    q.start(inst.Exe(), {option});
    const bool zero = EndsWithZero(q, 15000);
    return {zero, QString::fromUtf8(q.readAllStandardOutput()), QString::fromUtf8(q.readAllStandardError())};
}

TEST(CommandLine, HelpAndVersionAnswerWithoutAWindowOrARunningPlayer) {
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    auto first = inst.Start({});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << first->readAllStandardError().constData();

    const Answer help = Ask(inst, "--help");
    EXPECT_TRUE(help.endedWithZero) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Использование: sonvara")) << help.out.toStdString();
    for (const char* word :
         {"--help", "--version", "--verbose", "SONVARA_DEBUG", "Config.ini", "CurPlayList.M3U", "XDG_CONFIG_HOME",
          "skins"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("CurPlayList.M3U: " + inst.Folder() + "\n")) << help.out.toStdString();
    // Every extension the player plays is named, and no line runs past 78 characters.
    for (const QString& extension : AudioFiles::Extensions())
        EXPECT_TRUE(help.out.contains(
            QRegularExpression("(?m)(^|[ (])" + QRegularExpression::escape(extension) + "[,)]")))
            << extension.toStdString() << "\n"
            << help.out.toStdString();
    for (const QString& line : help.out.split('\n'))
        if (!line.contains(inst.Folder())) {
            EXPECT_LE(line.size(), 78) << line.toStdString();
        }

    const Answer version = Ask(inst, "--version");
    EXPECT_TRUE(version.endedWithZero) << version.err.toStdString();
    EXPECT_TRUE(version.out.contains(QRegularExpression("^Sonvara \\d+\\.\\d+(\\.\\d+)*\\n$")))
        << version.out.toStdString();

    // A path still reaches the running player; the options never did.
    const QString tone = TestSupport::Fixtures() + "audio/tone.mp3";
    auto second = inst.Start({tone});
    EXPECT_TRUE(EndsWithZero(*second, 15000));
    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(EndsWithZero(*first, 15000));
    const QByteArray playlist = AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U");
    EXPECT_TRUE(playlist.contains(tone.toUtf8())) << playlist.constData();
    EXPECT_FALSE(playlist.contains("--help")) << playlist.constData();
    EXPECT_FALSE(playlist.contains("--version")) << playlist.constData();
}

// The usage text names the folders of this very installation; asking for it
// makes none of them.
TEST(CommandLine, HelpNamesTheInstalledPlayersFoldersAndMakesNone) {
    Installation inst(QByteArray(), AppTest::Layout::Installed);
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const Answer help = Ask(inst, "--help");
    EXPECT_TRUE(help.endedWithZero) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("CurPlayList.M3U: " + inst.Folder() + "\n")) << help.out.toStdString();
    EXPECT_TRUE(
        help.out.contains("скины: " + inst.Root() + "data/sonvara/skins/, " + inst.ShippedSkins() + "\n"))
        << help.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inst.Folder())) << inst.Folder().toStdString();
}

TEST(CommandLine, APathNamedLikeAnOptionOpensAfterTheEndOfOptions) {
    Installation inst;
    ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
    const QString music = inst.Root() + "music/";
    // A folder, so that the name needs no playable extension.
    ASSERT_TRUE(QDir().mkpath(music + "--help"));
    ASSERT_TRUE(QFile::copy(TestSupport::Fixtures() + "audio/tone.mp3", music + "--help/tone.mp3"));
    QProcess player;
    player.setProcessEnvironment(PlayerEnvironment(inst));
    player.setWorkingDirectory(music);
    player.start(inst.Exe(), {"--", "--help"});
    ASSERT_TRUE(AppTest::WaitListening(15000)) << player.readAllStandardError().constData();
    ::kill(pid_t(player.processId()), SIGTERM);
    ASSERT_TRUE(EndsWithZero(player, 15000));
    EXPECT_TRUE(
        AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U").contains((music + "--help/tone.mp3").toUtf8()));
}

}  // namespace
