// The total a track shows at its start is the length it really plays for,
// also where FFmpeg only guesses it; the bit rate counts the audio data, not
// the tags around it; lying headers and files of gigabytes of zeros give no
// stream or a bounded one, quickly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AudioTestSupport.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/BassFileScan.h"

using namespace PlayerCore;
using AudioTest::DecodedFrames;
using AudioTest::EngineTest;
using AudioTest::Fixture;
using AudioTest::ReadAll;
using AudioTest::WaitFor;
using AudioTest::WriteAll;

namespace {

// Bytes this process has read through read() and pread() so far.
std::int64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

std::int64_t PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray SyncSafe(quint32 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[3 - i] = char((n >> (7 * i)) & 0x7F);
    return b;
}

// An ID3v2.3 tag holding one picture frame of `pictureBytes` bytes.
QByteArray Id3v2WithPicture(int pictureBytes) {
    QByteArray payload("\0image/jpeg\0\3\0", 14);
    payload += QByteArray(pictureBytes, '\x5A');
    QByteArray frame("APIC");
    char size[4];
    qToBigEndian(quint32(payload.size()), size);
    frame.append(size, 4).append("\0\0", 2).append(payload);
    return QByteArray("ID3\3\0\0", 6) + SyncSafe(quint32(frame.size())) + frame;
}

// An APE tag (version 2, with header and footer) of one item of `valueBytes` bytes.
QByteArray ApeTag(int valueBytes) {
    QByteArray item;
    AudioTest::AppendLe32(item, quint32(valueBytes));
    item.append(QByteArray(4, '\0')).append("Cover Art (Front)", 18);
    item += QByteArray(valueBytes, '\x33');
    auto block = [&](quint32 flags) {
        QByteArray b("APETAGEX");
        for (quint32 v : {2000u, quint32(item.size() + 32), 1u, flags}) AudioTest::AppendLe32(b, v);
        b += QByteArray(8, '\0');
        return b;
    };
    return block(0xA0000000u) + item + block(0x80000000u);
}

QByteArray Id3v1() {
    QByteArray tag("TAG");
    tag += QByteArray(125, '\0');
    tag.replace(3, 4, "Song");
    return tag;
}

// A canonical 44-byte WAV header, whatever it claims, then `dataBytes` of zeros.
QByteArray LyingWav(quint32 rate, quint16 channels, quint16 blockAlign, quint16 bits, int dataBytes) {
    QByteArray h = AudioTest::WavHeaderStart(quint32(36 + dataBytes), channels, rate, blockAlign, bits);
    h += "data";
    AudioTest::AppendLe32(h, quint32(dataBytes));
    return h + QByteArray(dataBytes, '\0');
}

// A file of `totalBytes` whose first bytes are `head` and the rest a hole
// (reads as zeros, takes no disk space).
bool WriteSparse(const QString& path, const QByteArray& head, qint64 totalBytes) {
    if (!WriteAll(path, head)) return false;
    return ::truncate(QFile::encodeName(path).constData(), totalBytes) == 0;
}

}  // namespace

// The announced length equals what the decoder yields, to a few hundredths
// of a second, for files where FFmpeg alone reports a guess.
TEST(BassFileLength, AnnouncedLengthIsTheDecodedLength) {
    struct Case {
        const char* file;
        double seconds;
    } cases[] = {
        {"vbr_noheader.mp3", 6.0},  // FFmpeg alone: 28 s from the first frames' bit rate
        {"junk_xing.mp3", 6.0},     // junk hides the Xing header from FFmpeg
        {"chained.ogg", 5.0},       // 2 s at 22050 Hz mono, then 3 s at 44100 Hz stereo
        {"vbr_xing.mp3", 6.0},     {"tone.mp3", 1.5},    {"tone.ogg", 1.5},
        {"tone.wav", 1.5},         {"silence.mp1", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bassimpl::Decoder decoder;
        ASSERT_TRUE(decoder.Open(AudioTest::FixtureBytes(c.file).toStdString(), false));
        const std::int64_t announced = decoder.ContainerFrames();
        const std::int64_t decoded = DecodedFrames(decoder);
        const double rate = decoder.Rate();
        EXPECT_NEAR(decoded / rate, c.seconds, 0.08);
        EXPECT_NEAR(double(announced), double(decoded), rate * 0.03);
    }
}

class BassFileLengthPlayback : public EngineTest {};

// The clock reads the total once, at the start: it must hold to the end, the
// bit rate beside it must not move, and the position ends on that total.
TEST_F(BassFileLengthPlayback, TotalAndBitRateHoldToTheEnd) {
    // The chain plays from its start: FFmpeg's timestamps begin anew in
    // each link, so a seek past the first one lands elsewhere.
    struct Case {
        const char* file;
        int seconds, from;
    } cases[] = {{"vbr_noheader.mp3", 6, 4}, {"junk_xing.mp3", 6, 4}, {"chained.ogg", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenStream(Fixture(c.file));
        ASSERT_NE(CurrentStream, 0u);
        const int total = GetLengthSeconds();
        const int bitRate = GetBitRate();
        EXPECT_EQ(total, c.seconds);
        TaudioInfo info;
        ReadTrackInfo(Fixture(c.file), info);
        EXPECT_EQ(info.Seconds, c.seconds);
        EXPECT_EQ(info.BitRate, bitRate);
        // To the end, sampled as the clock does.
        SetVolume(0);
        if (c.from) SeekSeconds(c.from);
        PlayStream();
        bool steady = true;
        ASSERT_TRUE(WaitFor(
            [&] {
                steady = steady && GetBitRate() == bitRate && GetLengthSeconds() == total;
                return StreamEnded();
            },
            8000));
        EXPECT_TRUE(steady) << "bit rate " << GetBitRate() << " (was " << bitRate << "), total "
                            << GetLengthSeconds() << " (was " << total << ")";
        EXPECT_EQ(GetPositionSeconds(), total);
    }
}

// Tags around the audio carry no sound: the bit rate is the audio data's.
TEST_F(BassFileLengthPlayback, BitRateLeavesTheTagsOut) {
    QTemporaryDir dir;
    const QByteArray audio = ReadAll(Fixture("tone.mp3"));
    ASSERT_FALSE(audio.isEmpty());
    OpenStream(Fixture("tone.mp3"));
    ASSERT_NE(CurrentStream, 0u);
    const int plainRate = GetBitRate();
    ASSERT_GT(plainRate, 0);
    // The fixture has a small ID3v2 tag of its own.
    const QWORD audioBytes = BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_AUDIO);
    ASSERT_LT(audioBytes, QWORD(audio.size()));

    struct Case {
        const char* name;
        QByteArray before, after;
    } cases[] = {
        {"cover5mb.mp3", Id3v2WithPicture(5 << 20), {}},
        {"cover_v1.mp3", Id3v2WithPicture(300000), Id3v1()},
        {"ape_v1.mp3", {}, ApeTag(200000) + Id3v1()},
        {"ape.mp3", {}, ApeTag(1000)},
        {"all.mp3", Id3v2WithPicture(1 << 20), ApeTag(50000) + Id3v1()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteAll(path, c.before + audio + c.after));
        OpenStream(path);
        ASSERT_NE(CurrentStream, 0u);
        EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_AUDIO), audioBytes);
        EXPECT_EQ(BASS_StreamGetFilePosition(CurrentStream, BASS_FILEPOS_END), QFileInfo(path).size());
        EXPECT_EQ(GetBitRate(), plainRate);
        TaudioInfo info;
        ReadTrackInfo(path, info);
        EXPECT_EQ(info.BitRate, plainRate);
    }
}

// A usual file, three minutes with small tags, shows the figure the whole
// file's size gave.
TEST_F(BassFileLengthPlayback, SmallTagsLeaveTheBitRateAsItWas) {
    QTemporaryDir dir;
    const QByteArray tone = ReadAll(Fixture("tone.mp3"));
    ASSERT_GT(tone.size(), 4000);
    // The tone's frames repeated to three minutes (32 kbit/s, 22050 Hz: 104 bytes each).
    bassimpl::AudioSpan span;
    {
        const QByteArray name = AudioTest::FixtureBytes("tone.mp3");
        const int fd = ::open(name.constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        span = bassimpl::FindAudioSpan(fd, tone.size());
        const bassimpl::MpegScan scan = bassimpl::ScanMpegFrames(fd, span);
        ::close(fd);
        ASSERT_GE(scan.firstFrame, 0);
        span.begin = scan.firstFrame;
    }
    const QByteArray frames = tone.mid(span.begin + 2000, 2080);  // 20 whole frames from the middle
    QByteArray body = tone.left(span.begin + 2000);
    while (body.size() < 180 * 4000) body += frames;
    const QByteArray tags[] = {Id3v1(), Id3v2WithPicture(400) + Id3v1(), ApeTag(300)};
    int n = 0;
    for (const QByteArray& tag : tags) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QString("three_minutes%1.mp3").arg(n++));
        const QByteArray file =
            tag.startsWith("ID3") ? tag.left(tag.size() - 128) + body + Id3v1() : body + tag;
        ASSERT_TRUE(WriteAll(path, file));
        OpenStream(path);
        ASSERT_NE(CurrentStream, 0u);
        const double seconds =
            BASS_ChannelBytes2Seconds(CurrentStream, BASS_ChannelGetLength(CurrentStream, 0));
        ASSERT_GT(seconds, 170.0);
        EXPECT_EQ(GetBitRate(), RoundHalfEven(double(file.size()) / (seconds * 125.0)));
    }
}

// Headers that claim what no output plays give no stream, at once and
// without a huge allocation.
TEST_F(BassFileLengthPlayback, LyingWavHeadersGiveNoStream) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        quint32 rate;
        quint16 channels, blockAlign, bits;
    } cases[] = {
        {"rate_2g.wav", 2147483647u, 2, 4, 16}, {"rate_200m.wav", 200000000u, 2, 4, 16},
        {"rate_4g.wav", 4294967295u, 1, 2, 16}, {"channels.wav", 44100, 65535, 65535, 16},
        {"block.wav", 44100, 2, 65535, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteAll(path, LyingWav(c.rate, c.channels, c.blockAlign, c.bits, 4096)));
        OpenStream(path);
        if (CurrentStream != 0) {
            // Whatever FFmpeg accepts must be something the output can play, and end.
            EXPECT_LE(GetSampleRate(), 768000);
            SetVolume(0);
            PlayStream();
            EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 3000));
        } else {
            EXPECT_TRUE(StreamEnded());
        }
        TaudioInfo info;
        ReadTrackInfo(path, info);
        EXPECT_LE(info.SampleRate, 768000);
    }
    // The two rates of the report give no stream at all.
    for (const char* name : {"rate_2g.wav", "rate_200m.wav"}) {
        OpenStream(dir.filePath(name));
        EXPECT_EQ(CurrentStream, 0u) << name;
    }
}

// Gigabytes of zeros (a preallocated download) are searched for audio only
// a few megabytes deep; a real start before them plays and ends.
TEST_F(BassFileLengthPlayback, GigabytesOfZerosAreReadOnlyMegabytesDeep) {
    QTemporaryDir dir;
    const qint64 twoGb = qint64(2) << 30;
    const QString zeros = dir.filePath("zeros.mp3");
    const QString toneThenZeros = dir.filePath("tone_then_zeros.mp3");
    ASSERT_TRUE(WriteSparse(zeros, {}, twoGb));
    ASSERT_TRUE(WriteSparse(toneThenZeros, ReadAll(Fixture("tone.mp3")), twoGb));
    constexpr std::int64_t kReadBound = 64 << 20;
    constexpr std::int64_t kMemoryBoundKb = 256 << 10;
    const std::int64_t peakBefore = PeakResidentKb();

    std::int64_t before = BytesReadSoFar();
    ASSERT_GE(before, 0);
    OpenStream(zeros);
    EXPECT_EQ(CurrentStream, 0u);
    TaudioInfo info;
    ReadTrackInfo(zeros, info);
    EXPECT_EQ(info.Seconds, GetLengthSeconds());  // both the no-stream figure
    EXPECT_LT(BytesReadSoFar() - before, kReadBound);

    OpenStream(Fixture("tone.mp3"));
    const int toneSeconds = GetLengthSeconds();
    before = BytesReadSoFar();
    OpenStream(toneThenZeros);
    ASSERT_NE(CurrentStream, 0u);
    EXPECT_EQ(GetLengthSeconds(), toneSeconds);
    ReadTrackInfo(toneThenZeros, info);
    EXPECT_EQ(info.Seconds, toneSeconds);
    SetVolume(0);
    PlayStream();
    EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 10000));
    EXPECT_LT(BytesReadSoFar() - before, kReadBound);
    EXPECT_LT(PeakResidentKb() - peakBefore, kMemoryBoundKb);
}

// Anything but a regular file gives no stream, without blocking the open.
TEST_F(BassFileLengthPlayback, FifosGiveNoStream) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    OpenStream(fifo);
    EXPECT_EQ(CurrentStream, 0u);
    TaudioInfo info;
    ReadTrackInfo(fifo, info);
    EXPECT_EQ(info.SampleRate, 0);
}
