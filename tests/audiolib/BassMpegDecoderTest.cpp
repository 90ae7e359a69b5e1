// MPEG audio files decode to exactly what FFmpeg makes of them, sample for
// sample in place and length, from the start and after any seek, whether
// libmpg123 takes them (a clean file with its encoder's header) or FFmpeg
// (anything else); and a clean file is played without loading FFmpeg.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "AudioTestSupport.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/FfmpegCalls.h"

using AudioTest::ReadAll;
using AudioTest::WriteAll;

namespace {

bool RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A rising tone (so that a shift by any number of samples shows) of
// `seconds` at `rate`, `channels` channels, made by ffmpeg with its encoder options.
bool Encode(const QString& path, int rate, int channels, double seconds, const QStringList& codec) {
    return RunTool(
        "ffmpeg",
        QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    QString("aevalsrc=0.4*sin(2*PI*(300+200*t)*t):s=%1:d=%2").arg(rate).arg(seconds), "-ac",
                    QString::number(channels)} +
            codec + QStringList{path});
}

struct Decoded {
    bool opened = false;
    bool withoutFfmpeg = false;
    int rate = 0, channels = 0;
    std::int64_t announced = -1;
    std::vector<std::int16_t> pcm;
};

// Everything the decoder yields, from `from` on (after a seek there when
// from > 0), at most `limit` frames.
Decoded Decode(const QString& path, std::int64_t from = 0, std::int64_t limit = -1) {
    Decoded d;
    bassimpl::Decoder decoder;
    if (!decoder.Open(QFile::encodeName(path).toStdString(), false)) return d;
    d.opened = true;
    d.withoutFfmpeg = decoder.WithoutFfmpeg();
    d.rate = decoder.Rate();
    d.channels = decoder.Channels();
    d.announced = decoder.ContainerFrames();
    if (from > 0 && !decoder.Seek(from)) return d;
    const std::int16_t* data = nullptr;
    int frames = 0;
    while ((limit < 0 || std::int64_t(d.pcm.size()) < limit * d.channels) && decoder.Next(data, frames))
        d.pcm.insert(d.pcm.end(), data, data + std::size_t(frames) * d.channels);
    if (limit >= 0 && std::int64_t(d.pcm.size()) > limit * d.channels)
        d.pcm.resize(std::size_t(limit * d.channels));
    return d;
}

// The largest difference of two decodings' samples; two decoders of the
// same frames differ in their last bit or two, a shift of one sample of the
// tone by hundreds.
int LargestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    int most = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

constexpr int kSameSamples = 8;
// Three frames of MPEG-1 layer III, from a seek on.
constexpr std::int64_t kSettle = 3 * 1152;

}  // namespace

class MpegDecoding : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The file as FFmpeg reads it: the same bytes under a name that is not
    // MPEG audio's, which only FFmpeg takes.
    QString AsFfmpegsOwn(const QString& path) {
        const QString copy = path + ".bin";
        EXPECT_TRUE(WriteAll(copy, ReadAll(path)));
        return copy;
    }
};

TEST_F(MpegDecoding, EveryKindOfFileDecodesAsFfmpegDecodesIt) {
    ASSERT_TRUE(Encode(Path("a.mp3"), 44100, 2, 3.0, {"-c:a", "libmp3lame", "-b:a", "128k"}));
    const QByteArray a = ReadAll(Path("a.mp3"));
    ASSERT_TRUE(Encode(Path("b.mp3"), 44100, 2, 2.0, {"-c:a", "libmp3lame", "-q:a", "2"}));
    // LAME's own encoder, as the gapless albums of real collections are made.
    ASSERT_TRUE(Encode(Path("source.wav"), 44100, 2, 2.5, {}));
    ASSERT_TRUE(RunTool(
        "lame", {"--quiet", "-V", "2", "--tt", "Song", "--add-id3v2", Path("source.wav"), Path("l.mp3")}));
    struct Case {
        const char* name;
        bool withoutFfmpeg;  // libmpg123 takes it
        int rate, channels;
        QStringList codec;  // empty: made from other files
        QByteArray bytes = {};
    } cases[] = {
        {"cbr.mp3", true, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"vbr.mp3", true, 48000, 1, {"-c:a", "libmp3lame", "-q:a", "4"}},
        {"mpeg2.mp3", true, 22050, 2, {"-c:a", "libmp3lame", "-b:a", "64k"}},
        {"mpeg25.mp3", true, 11025, 1, {"-c:a", "libmp3lame", "-b:a", "24k"}},
        {"tagged.mp3",
         true,
         44100,
         2,
         {"-c:a", "libmp3lame", "-b:a", "160k", "-metadata", "title=Song", "-write_id3v1", "1"}},
        {"lame.mp3", true, 0, 0, {}, ReadAll(Path("l.mp3"))},
        {"layer2.mp2", false, 44100, 2, {"-c:a", "mp2", "-b:a", "192k"}},
        {"noheader.mp3", false, 32000, 2, {"-c:a", "libmp3lame", "-b:a", "96k", "-write_xing", "0"}},
        // A file cut short, one with another glued on behind it, and junk
        // before the frames: their headers no longer tell their length.
        {"cut.mp3", false, 0, 0, {}, a.left(a.size() * 2 / 3)},
        {"glued.mp3", false, 0, 0, {}, a + ReadAll(Path("b.mp3"))},
        {"junk.mp3", false, 0, 0, {}, QByteArray(3000, '\x11') + a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        if (c.codec.isEmpty())
            ASSERT_TRUE(WriteAll(path, c.bytes));
        else
            ASSERT_TRUE(Encode(path, c.rate, c.channels, 2.5, c.codec));
        const Decoded ours = Decode(path);
        const Decoded ffmpegs = Decode(AsFfmpegsOwn(path));
        ASSERT_TRUE(ours.opened);
        ASSERT_TRUE(ffmpegs.opened);
        EXPECT_EQ(ours.withoutFfmpeg, c.withoutFfmpeg);
        EXPECT_FALSE(ffmpegs.withoutFfmpeg);
        EXPECT_EQ(ours.rate, ffmpegs.rate);
        EXPECT_EQ(ours.channels, ffmpegs.channels);
        EXPECT_EQ(ours.announced, ffmpegs.announced);
        ASSERT_EQ(ours.pcm.size(), ffmpegs.pcm.size()) << "frames";
        EXPECT_LE(LargestDifference(ours.pcm, ffmpegs.pcm), kSameSamples);
    }
}

// After a seek the frames that a decode from the start has there: as many
// as are left, and past the first frames (which a decoder may not rebuild
// whole without the frames before them) the same samples.
TEST_F(MpegDecoding, ASeekLandsOnTheFrameADecodeFromTheStartHasThere) {
    for (const char* name : {"stereo.mp3", "mono.mp3"}) {
        SCOPED_TRACE(name);
        const bool stereo = std::string(name) == "stereo.mp3";
        const QString path = Path(name);
        ASSERT_TRUE(Encode(path, stereo ? 44100 : 24000, stereo ? 2 : 1, 4.0,
                           {"-c:a", "libmp3lame", "-q:a", stereo ? "0" : "6"}));
        {
            const QString& file = path;
            const Decoded whole = Decode(file);
            ASSERT_TRUE(whole.opened);
            EXPECT_TRUE(whole.withoutFfmpeg);
            const std::int64_t total = std::int64_t(whole.pcm.size()) / whole.channels;
            ASSERT_GT(total, 10000);
            // The first frames, a frame's edge and either side of it, the
            // middle, backwards, and the last frames.
            for (const std::int64_t at : {std::int64_t(1), std::int64_t(575), std::int64_t(576),
                                          std::int64_t(1153), total / 2, std::int64_t(3000), total - 700}) {
                SCOPED_TRACE(at);
                const Decoded sought = Decode(file, at, kSettle + 2048);
                const std::int64_t expected = std::min<std::int64_t>(kSettle + 2048, total - at);
                ASSERT_EQ(sought.pcm.size(), std::size_t(expected * whole.channels));
                if (expected <= kSettle) continue;
                const auto from = std::size_t((at + kSettle) * whole.channels);
                const std::vector<std::int16_t> there(whole.pcm.begin() + from,
                                                      whole.pcm.begin() + (at + expected) * whole.channels);
                const std::vector<std::int16_t> after(sought.pcm.begin() + kSettle * whole.channels,
                                                      sought.pcm.end());
                EXPECT_LE(LargestDifference(after, there), kSameSamples);
            }
        }
    }
}

TEST_F(MpegDecoding, AnMpegFilePlaysWithoutLoadingFfmpeg) {
    if (bassimpl::LoadedFfmpeg()) GTEST_SKIP() << "an earlier test in this process loaded FFmpeg";
    ASSERT_TRUE(Encode(Path("song.mp3"), 44100, 2, 2.0, {"-c:a", "libmp3lame", "-b:a", "128k"}));
    const Decoded mp3 = Decode(Path("song.mp3"), 30000);
    ASSERT_TRUE(mp3.opened);
    EXPECT_FALSE(mp3.pcm.empty());
    EXPECT_EQ(bassimpl::LoadedFfmpeg(), nullptr);
    // Another type loads it when it is first opened.
    ASSERT_TRUE(Encode(Path("song.flac"), 44100, 2, 1.0, {"-c:a", "flac"}));
    EXPECT_TRUE(Decode(Path("song.flac")).opened);
    EXPECT_NE(bassimpl::LoadedFfmpeg(), nullptr);
}

// A location the player expects to open has FFmpeg loaded ahead, on a thread
// of the library's, when it will need it; MPEG audio files never do. Each
// case runs in a process of its own, before anything else loaded FFmpeg.
struct ExpectCase {
    std::vector<const char*> quiet;  // expected first: these load nothing
    const char* loading;             // then this loads FFmpeg
};

void ExpectLocations(const ExpectCase& c) {
    if (bassimpl::LoadedFfmpeg()) GTEST_SKIP() << "an earlier test in this process loaded FFmpeg";
    for (const char* location : c.quiet) BASS_ExpectLocation(location);
    QThread::msleep(300);
    EXPECT_EQ(bassimpl::LoadedFfmpeg(), nullptr) << "an MPEG audio file needs no FFmpeg";
    BASS_ExpectLocation(c.loading);
    // It returns at once; the load ends on its own thread.
    EXPECT_TRUE(AudioTest::WaitFor([] { return bassimpl::LoadedFfmpeg() != nullptr; }, 10000)) << c.loading;
}

TEST(FfmpegAhead, AFileOfAnotherTypeLoadsItAhead) {
    ExpectLocations({{"/music/a.mp3", "/music/B.MP2", "/music/c.mp1", "HTTP://not/an/address.mp3"}, "/music/d.flac"});
}

TEST(FfmpegAhead, AnAddressLoadsItAheadWhateverItsNameEndsIn) {
    ExpectLocations({{"/music/a.mp3"}, "http://radio.invalid/live.mp3"});
}
