// Track changes as the device hears them (SDL's disk driver into a FIFO):
// the next entry's first frame follows the last frame of the one that ends,
// across kinds of file (WAV, an MP3 with its encoder's gapless header, Ogg
// Vorbis), with nothing silent, lost or heard twice; with shuffle on, the
// entry that sounds is the one the track start then shows.
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "AudioTestSupport.h"
#include "DiskOutputFixture.h"
#include "PlaybackFixture.h"

using namespace PlayListFunctions;

namespace {

constexpr int kDeviceRate = 44000;  // what the player asks the device for
constexpr int kFileRate = 44100;    // every file here: an MP3 cannot be at 44000

// A mono sine of `seconds` at `hz`, starting at phase 0, as a 16-bit WAV.
bool WriteToneWav(const QString& path, double hz, double seconds) {
    const auto frames = static_cast<quint32>(std::lround(kFileRate * seconds));
    QByteArray wav = AudioTest::WavHeaderStart(36 + frames * 2, 1, kFileRate, 2, 16);
    wav += "data";
    AudioTest::AppendLe32(wav, frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        AudioTest::AppendLe16(wav, static_cast<quint16>(static_cast<qint16>(
                                       std::lround(12000 * std::sin(2 * M_PI * hz * i / kFileRate)))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

bool RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Tone {
    double hz;
    const char* kind;  // "wav", "mp3" (lame, with its gapless header), or what ffmpeg makes of the rest
};

// Sign changes of the left channel in [from, to): twice the frequency a second.
double HzIn(const qint16* samples, qsizetype from, qsizetype to) {
    qsizetype crossings = 0;
    for (qsizetype i = from + 1; i < to; ++i) crossings += (samples[2 * i - 2] < 0) != (samples[2 * i] < 0);
    return double(crossings) / 2 / (double(to - from) / kDeviceRate);
}

}  // namespace

class GaplessJoin : public PlaybackTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Made first: the window starts the library.
        recording_ = std::make_unique<AudioTest::DiskRecording>(dir_.filePath("out.fifo"));
        ASSERT_TRUE(recording_->Ready());
        PlaybackTest::SetUp();
    }
    void TearDown() override {
        PlaybackTest::TearDown();
        recording_->Stop();
        recording_.reset();
    }

    // One second of a tone in a file of its kind.
    QString Make(const Tone& t, int n) {
        const QString wav = dir_.filePath(QString("t%1.wav").arg(n));
        EXPECT_TRUE(WriteToneWav(wav, t.hz, 1.0));
        const QString kind = t.kind;
        if (kind == "wav") return wav;
        const QString out = dir_.filePath(QString("t%1.%2").arg(n).arg(kind));
        if (kind == "mp3") {
            EXPECT_TRUE(RunTool("lame", {"--quiet", "-b", "192", wav, out})) << "lame";
            return out;
        }
        const QStringList codec = kind == "ogg"    ? QStringList{"-c:a", "libvorbis", "-q:a", "6"}
                                  : kind == "opus" ? QStringList{"-c:a", "libopus", "-b:a", "128k"}
                                  : kind == "m4a"  ? QStringList{"-c:a", "aac", "-b:a", "192k"}
                                                   : QStringList{};  // flac: its own
        EXPECT_TRUE(RunTool("ffmpeg", QStringList{"-v", "error", "-y", "-i", wav} + codec + QStringList{out}))
            << "ffmpeg " << kind.toStdString();
        return out;
    }

    QByteArray Recorded() { return recording_->Stop(); }

    // The recording holds the tones one after the other, each a second long,
    // from the first loud frame: no quiet stretch anywhere in them (a gap),
    // the total exactly their length (nothing twice, nothing lost), and each
    // second at its tone's pitch. The last may be cut short by a stop.
    void ExpectJoinedTones(const QByteArray& out, const QList<double>& hz, bool lastWhole) {
        const auto* s = reinterpret_cast<const qint16*>(out.constData());
        const qsizetype frames = out.size() / 4;
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < frames; ++i)
            if (std::abs(int(s[2 * i])) > 3000) {
                if (first < 0) first = i;
                last = i;
            }
        ASSERT_GE(first, 0) << "nothing was heard";
        // A sine of 12000 is under 300 for a sample at a crossing, never for eight.
        qsizetype quiet = 0, longest = 0, at = 0;
        for (qsizetype i = first; i <= last; ++i) {
            quiet = std::abs(int(s[2 * i])) < 300 ? quiet + 1 : 0;
            if (quiet > longest) longest = quiet, at = i;
        }
        EXPECT_LT(longest, 8) << "a gap of " << longest << " frames, " << double(at - first) / kDeviceRate
                              << " s in";
        const qsizetype expected = kDeviceRate * hz.size();
        if (lastWhole)
            EXPECT_NEAR(double(last - first + 1), double(expected), 0.002 * kDeviceRate);
        else
            EXPECT_GT(last - first + 1, expected - kDeviceRate);
        for (int k = 0; k < hz.size(); ++k) {
            const qsizetype from = first + k * kDeviceRate + 300, to = std::min(first + (k + 1) * kDeviceRate - 300, last);
            if (to - from < kDeviceRate / 4) continue;  // cut short by the stop
            EXPECT_NEAR(HzIn(s, from, to), hz[k], 4.0) << "second " << k;
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<AudioTest::DiskRecording> recording_;
};

TEST_F(GaplessJoin, ThreeKindsOfFileInARowJoinWithoutAGap) {
    const struct {
        const char* what;
        Tone tones[3];
    } rows[] = {
        {"WAV, MP3, Ogg Vorbis", {{440, "wav"}, {660, "mp3"}, {880, "ogg"}}},
        {"FLAC, Opus, AAC in MP4", {{440, "flac"}, {660, "opus"}, {880, "m4a"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row on a library of its own, recorded from its first open.
        if (recording_->Opens() > 0) {
            recording_->Stop();
            recording_.reset();
            recording_ = std::make_unique<AudioTest::DiskRecording>(dir_.filePath("out2.fifo"));
            PlayerCore::EngineInit(-1, nullptr);
        }
        QStringList files;
        for (int n = 0; n < 3; ++n) files << Make(row.tones[n], n);
        SetPlaylist(files, 0);
        StartEntry(0);
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return CurrentIndex == 2 && form->State.StoppedFlag; }, 10000));
        EXPECT_EQ(BASS_GetOutputOpens(), 1u);
        ExpectJoinedTones(Recorded(), {row.tones[0].hz, row.tones[1].hz, row.tones[2].hz}, true);
        EXPECT_EQ(recording_->Opens(), 1);
    }
}

// Shuffle draws the entry to follow when it prepares it: the one that sounds
// is the one that becomes current, whichever it is (the same one included).
TEST_F(GaplessJoin, WithShuffleTheEntryThatSoundsIsTheOneThatStarts) {
    const double hz[] = {440, 660, 880, 1100};
    QStringList files;
    for (int n = 0; n < 4; ++n) files << Make({hz[n], "wav"}, n);
    SetPlaylist(files, 0);
    form->BUTTON_SHUFFLEClick();
    ASSERT_TRUE(form->State.ShuffleOn);
    StartEntry(0);
    QList<double> heard{hz[0]};
    HSTREAM stream = PlayerCore::CurrentStream;
    // Two track starts, each noted with the entry it made current.
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] {
            if (PlayerCore::CurrentStream != stream && PlayerCore::CurrentStream != 0) {
                stream = PlayerCore::CurrentStream;
                heard.append(hz[CurrentIndex]);
            }
            return heard.size() == 3;
        },
        10000));
    TestSupport::Pump(500);
    form->BUTTON_STOPClick();
    ExpectJoinedTones(Recorded(), heard, false);
}
