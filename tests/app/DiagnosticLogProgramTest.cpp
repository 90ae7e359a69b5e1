// The real player's diagnostic log: nothing on stderr unless asked for;
// with --verbose or SONVARA_DEBUG=1 it says why an entry did not play and
// when the sound device opened.
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

#include "AppTestSupport.h"

namespace {

struct LogRun {
    const char* name;
    const char* debug;  // SONVARA_DEBUG, nullptr: unset
    bool verbose;
    bool logged;
};

}  // namespace

TEST(DiagnosticLogProgram, SilentUnlessAskedForThenSaysWhyAnEntryDidNotPlay) {
    const LogRun runs[] = {
        {"neither", nullptr, false, false},
        {"SONVARA_DEBUG=0", "0", false, false},
        {"--verbose", nullptr, true, true},
        {"SONVARA_DEBUG=1", "1", false, true},
    };
    for (const LogRun& r : runs) {
        SCOPED_TRACE(r.name);
        AppTest::EnvOverride debug("SONVARA_DEBUG", r.debug ? QByteArray(r.debug) : QByteArray());
        AppTest::Installation inst;
        ASSERT_TRUE(inst.Ready()) << inst.CopyError().toStdString();
        // An entry that is no audio, then one that plays.
        const QString junk = inst.Root() + "junk.mp3";
        ASSERT_TRUE(AppTest::WriteAll(junk, QByteArray(4096, 'x')));
        const QString tone = TestSupport::Fixtures() + "audio/tone.mp3";
        QStringList args{junk, tone};
        if (r.verbose) args.prepend("--verbose");
        auto player = inst.Start(args);
        ASSERT_TRUE(AppTest::WaitListening(15000));
        TestSupport::Pump(1500);
        ::kill(pid_t(player->processId()), SIGTERM);
        ASSERT_TRUE(AppTest::EndsWithZero(*player, 15000));
        const QString err = QString::fromUtf8(player->readAllStandardError());
        const bool anyLine = err.contains(QRegularExpression("(?m)^sonvara: "));
        EXPECT_EQ(anyLine, r.logged) << err.toStdString();
        if (!r.logged) continue;
        EXPECT_TRUE(err.contains("sonvara: предупреждение: " + junk + " не открылся: формат не распознан"))
            << err.toStdString();
        EXPECT_TRUE(err.contains("sonvara: сведения: звуковое устройство открыто: ")) << err.toStdString();
        // "--verbose" is no path: the playlist holds the two entries only.
        const QByteArray playlist = AppTest::ReadAll(inst.Folder() + "CurPlayList.M3U");
        EXPECT_FALSE(playlist.contains("--verbose")) << playlist.constData();
        EXPECT_TRUE(playlist.contains(tone.toUtf8())) << playlist.constData();
    }
}
