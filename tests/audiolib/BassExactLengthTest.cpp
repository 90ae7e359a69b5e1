// Totals that a header cannot fool: files made here with ffmpeg, then given
// the defects real files have (a frame count far beyond the audio, a broken
// table of contents, junk before the first frame and after the last), show
// the length they decode to; lossless and modern formats show theirs exactly.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/BassFileScan.h"

using namespace PlayerCore;
using AudioTest::DecodedFrames;
using AudioTest::EngineTest;
using AudioTest::ReadAll;
using AudioTest::WriteAll;

namespace {

// A sine of `seconds` at `rate`, encoded by ffmpeg with the given arguments.
bool Encode(const QString& path, int rate, int channels, double seconds, const QStringList& codec) {
    QProcess p;
    QStringList args = {
        "-nostdin", "-v",
        "error",    "-y",
        "-f",       "lavfi",
        "-i",       QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
        "-ac",      QString::number(channels)};
    args += codec;
    args << path;
    p.start("ffmpeg", args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFile::exists(path);
}

// Where the info header ("Xing" or "Info") of an MPEG file begins; -1 if none.
qsizetype InfoHeaderAt(const QByteArray& file) {
    for (const char* tag : {"Xing", "Info"}) {
        const qsizetype at = file.indexOf(tag);
        if (at >= 0 && at < 256) return at;
    }
    return -1;
}

void PutBe32(QByteArray& file, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) file[at + i] = char(v >> (24 - 8 * i));
}

// Bytes no frame search mistakes for audio: random, but never a sync byte.
QByteArray Junk(int bytes, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray junk(bytes, '\0');
    for (char& c : junk) c = char(gen() % 0xFF);
    return junk;
}

struct Figures {
    double announced = 0;  // seconds the decoder announces
    double decoded = 0;    // seconds it yields
    int rate = 0;
};

Figures Measure(const QString& path) {
    Figures f;
    bassimpl::Decoder decoder;
    if (!decoder.Open(path.toStdString(), false)) return f;
    f.rate = decoder.Rate();
    f.announced = double(decoder.ContainerFrames()) / f.rate;
    f.decoded = double(DecodedFrames(decoder)) / f.rate;
    return f;
}

}  // namespace

class BassExactLength : public EngineTest {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
};

// MPEG files with the defects of real ones: the total shown is within a
// second of what they decode to, and the bit rate counts only the frames.
TEST_F(BassExactLength, MalformedMpegFilesShowTheirDecodedLength) {
    const QStringList cbr128 = {"-c:a", "libmp3lame", "-b:a", "128k"};
    // MPEG-2 and MPEG-2.5 Layer III: 576 samples a frame.
    ASSERT_TRUE(Encode(Path("mpeg2.mp3"), 22050, 2, 5.0, {"-c:a", "libmp3lame", "-b:a", "64k"}));
    ASSERT_TRUE(Encode(Path("mpeg2_vbr.mp3"), 24000, 1, 5.0, {"-c:a", "libmp3lame", "-q:a", "6"}));
    ASSERT_TRUE(
        Encode(Path("mpeg25.mp3"), 11025, 1, 5.0, {"-c:a", "libmp3lame", "-b:a", "16k", "-write_xing", "0"}));
    ASSERT_TRUE(Encode(Path("mpeg2_nohdr.mp3"), 16000, 1, 5.0,
                       {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}));

    // A frame count of 1,887 s in a third of a second of audio.
    ASSERT_TRUE(Encode(Path("short.mp3"), 44100, 2, 0.35, {"-c:a", "libmp3lame", "-q:a", "2"}));
    QByteArray xing = ReadAll(Path("short.mp3"));
    qsizetype info = InfoHeaderAt(xing);
    ASSERT_GT(info, 0);
    PutBe32(xing, info + 8, quint32(1887.0 * 44100 / 1152));
    ASSERT_TRUE(WriteAll(Path("xing_1887.mp3"), xing));

    // A table of contents that points anywhere, with a count of 13 s over 0.03 s.
    ASSERT_TRUE(Encode(Path("tiny.mp3"), 44100, 2, 0.03, cbr128));
    QByteArray toc = ReadAll(Path("tiny.mp3"));
    info = InfoHeaderAt(toc);
    ASSERT_GT(info, 0);
    const quint32 flags = quint32(uchar(toc[info + 4])) << 24 | uchar(toc[info + 7]);
    ASSERT_EQ(flags & 7, 7u) << "frames, bytes and table expected";
    PutBe32(toc, info + 8, quint32(13.0 * 44100 / 1152));
    PutBe32(toc, info + 12, 40u << 20);
    for (int i = 0; i < 100; ++i) toc[info + 16 + i] = char(i % 2 ? 3 : 250);
    ASSERT_TRUE(WriteAll(Path("broken_toc.mp3"), toc));

    // Junk before the first frame and after the last of a 128 kbit/s file.
    ASSERT_TRUE(Encode(Path("plain128.mp3"), 44100, 2, 4.0, cbr128 + QStringList{"-write_xing", "0"}));
    ASSERT_TRUE(Encode(Path("info128.mp3"), 44100, 2, 4.0, cbr128));
    const QByteArray plain = ReadAll(Path("plain128.mp3"));
    ASSERT_TRUE(WriteAll(Path("junk_before.mp3"), Junk(60000, 1) + plain));
    ASSERT_TRUE(WriteAll(Path("junk_around.mp3"), Junk(30000, 2) + plain + Junk(40000, 3)));
    ASSERT_TRUE(WriteAll(Path("junk_info.mp3"), Junk(50000, 4) + ReadAll(Path("info128.mp3"))));

    struct Case {
        const char* file;
        double seconds;  // what was encoded; 0: only what decodes counts
        int kbps;        // the bit rate the label must show; 0: not checked
    } cases[] = {
        {"mpeg2.mp3", 5.0, 64},        {"mpeg2_vbr.mp3", 5.0, 0},     {"mpeg25.mp3", 5.0, 16},
        {"mpeg2_nohdr.mp3", 5.0, 0},   {"xing_1887.mp3", 0, 0},       {"broken_toc.mp3", 0, 0},
        {"junk_before.mp3", 4.0, 128}, {"junk_around.mp3", 4.0, 128}, {"junk_info.mp3", 4.0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Figures f = Measure(Path(c.file));
        ASSERT_GT(f.rate, 0);
        EXPECT_NEAR(f.announced, f.decoded, 1.0);
        if (c.seconds > 0) {
            EXPECT_NEAR(f.decoded, c.seconds, 0.15);
        }
        OpenStream(Path(c.file));
        ASSERT_NE(CurrentStream, 0u);
        EXPECT_NEAR(GetLengthSeconds(), f.decoded, 1.0);
        if (c.kbps) {
            EXPECT_NEAR(GetBitRate(), c.kbps, 1);
        }
        TaudioInfo track;
        ReadTrackInfo(Path(c.file), track);
        EXPECT_EQ(track.Seconds, GetLengthSeconds());
        EXPECT_EQ(track.BitRate, GetBitRate());
    }
}

// Lossless and modern formats: the total is what they decode to, to the
// sample where the container says it (STREAMINFO, Opus pre-skip and last
// granule, the MP4 edit list).
TEST_F(BassExactLength, ModernFormatsShowTheirExactLength) {
    struct Case {
        const char* file;
        int rate, channels;
        QStringList codec;
    } cases[] = {
        {"tone.flac", 44100, 2, {"-c:a", "flac"}},
        {"tone_24k.flac", 24000, 1, {"-c:a", "flac", "-frame_size", "4000"}},
        {"tone.opus", 48000, 2, {"-c:a", "libopus", "-b:a", "96k"}},
        {"tone_16k.opus", 16000, 1, {"-c:a", "libopus", "-b:a", "24k"}},
        {"tone_flac.oga", 32000, 2, {"-c:a", "flac", "-f", "ogg"}},
        {"tone_aac.m4a", 44100, 2, {"-c:a", "aac", "-b:a", "128k"}},
        {"tone_aac.mp4", 22050, 1, {"-c:a", "aac", "-b:a", "48k"}},
        {"tone_alac.m4a", 44100, 2, {"-c:a", "alac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        constexpr double kSeconds = 2.5;
        ASSERT_TRUE(Encode(Path(c.file), c.rate, c.channels, kSeconds, c.codec));
        bassimpl::Decoder decoder;
        ASSERT_TRUE(decoder.Open(Path(c.file).toStdString(), false));
        const std::int64_t announced = decoder.ContainerFrames();
        const std::int64_t decoded = DecodedFrames(decoder);
        const double rate = decoder.Rate();
        EXPECT_NEAR(decoded / rate, kSeconds, 0.002);
        EXPECT_NEAR(double(announced), double(decoded), 2) << "at " << rate << " Hz";
    }
}

namespace {

// The frames ffmpeg itself decodes from a file, as 16-bit PCM at its own rate.
std::int64_t FfmpegDecodedFrames(const QString& path, int channels) {
    QProcess p;
    p.start("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    return p.readAllStandardOutput().size() / (2 * channels);
}

std::int64_t WavPackFramesOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return -2;
    const std::int64_t frames = bassimpl::WavPackFrames(fd, QFileInfo(path).size());
    ::close(fd);
    return frames;
}

}  // namespace

// WavPack: the length is the last block's end, also where the first block
// announces none (a streaming encoder's) or a wrong one.
TEST_F(BassExactLength, WavPackLengthComesFromItsBlocks) {
    ASSERT_TRUE(Encode(Path("tone.wv"), 44100, 2, 2.5, {"-c:a", "wavpack"}));
    ASSERT_TRUE(Encode(Path("long.wv"), 48000, 1, 7.3, {"-c:a", "wavpack", "-frame_size", "48000"}));
    for (const char* name : {"tone.wv", "long.wv"}) {
        SCOPED_TRACE(name);
        const int channels = QString(name) == "tone.wv" ? 2 : 1;
        const std::int64_t decoded = FfmpegDecodedFrames(Path(name), channels);
        ASSERT_GT(decoded, 0);
        EXPECT_EQ(WavPackFramesOf(Path(name)), decoded);
        // The first block's total: unknown, then ten times too long.
        QByteArray file = ReadAll(Path(name));
        ASSERT_TRUE(file.startsWith("wvpk"));
        for (quint32 total : {0xFFFFFFFFu, quint32(decoded * 10)}) {
            for (int i = 0; i < 4; ++i) file[12 + i] = char(total >> (8 * i));
            const QString lying = Path("lying.wv");
            ASSERT_TRUE(WriteAll(lying, file));
            EXPECT_EQ(WavPackFramesOf(lying), decoded);
        }
    }
    // Not WavPack at all.
    ASSERT_TRUE(Encode(Path("tone.flac"), 44100, 2, 1.0, {"-c:a", "flac"}));
    EXPECT_EQ(WavPackFramesOf(Path("tone.flac")), -1);
}

// FLAC: the total is the last frame's end, also where STREAMINFO leaves it
// unknown (an encoder that could not seek back) or claims ten times as much.
TEST_F(BassExactLength, FlacLengthComesFromItsLastFrame) {
    struct Case {
        const char* file;
        int rate, channels;
        QStringList codec;
    } cases[] = {
        {"fixed.flac", 44100, 2, {"-c:a", "flac"}},
        {"small_blocks.flac", 22050, 1, {"-c:a", "flac", "-frame_size", "1152"}},
        {"hires.flac", 96000, 2, {"-c:a", "flac", "-sample_fmt", "s32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Encode(Path(c.file), c.rate, c.channels, 3.3, c.codec));
        QByteArray file = ReadAll(Path(c.file));
        ASSERT_TRUE(file.startsWith("fLaC"));
        const std::int64_t truth = std::int64_t(3.3 * c.rate + 0.5);
        // STREAMINFO's 36-bit total: the low four bits of byte 21, then bytes 22..25.
        for (std::int64_t total : {std::int64_t(0), truth * 10}) {
            file[21] = char((uchar(file[21]) & 0xF0) | ((total >> 32) & 0x0F));
            PutBe32(file, 22, quint32(total & 0xFFFFFFFF));
            ASSERT_TRUE(WriteAll(Path("patched.flac"), file));
            bassimpl::Decoder decoder;
            ASSERT_TRUE(decoder.Open(Path("patched.flac").toStdString(), false));
            EXPECT_EQ(decoder.ContainerFrames(), truth) << "STREAMINFO " << total;
            EXPECT_EQ(DecodedFrames(decoder), truth);
        }
    }
}
