// Damaged and hostile files never crash: they give no stream, or a stream
// that plays what it can and ends.
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "AudioTestSupport.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/BassTags.h"

using namespace PlayerCore;
using AudioTest::EngineTest;
using AudioTest::Fixture;
using AudioTest::WaitFor;

class BassBrokenInput : public EngineTest {};

TEST_F(BassBrokenInput, BrokenFilesGiveNoStreamOrOneThatEnds) {
    QTemporaryDir dir;
    // An HLS playlist under an .mp3 name must not make the library fetch anything.
    const QString playlist = dir.filePath("list.mp3");
    {
        QFile f(playlist);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n#EXT-X-ENDLIST\n");
    }
    const QString folder = dir.filePath("folder.mp3");
    QDir().mkpath(folder);
    const QString names[] = {Fixture("empty.mp3"),
                             Fixture("truncated.mp3"),
                             Fixture("random.mp3"),
                             Fixture("truncated.wav"),
                             Fixture("missing.ogg"),
                             playlist,
                             folder};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        OpenStream(name);
        TaudioInfo info;
        ReadTrackInfo(name, info);
        if (CurrentStream == 0) {
            EXPECT_TRUE(StreamEnded());
            continue;
        }
        SetVolume(0);
        PlayStream();
        EXPECT_TRUE(WaitFor([] { return StreamEnded(); }, 3000));
        EXPECT_GE(GetLengthSeconds(), 0);
        char data[2048];
        EXPECT_EQ(BASS_ChannelGetData(CurrentStream, data, sizeof data), 2048u);
    }
}

TEST_F(BassBrokenInput, TruncatedFilesPlayWhatTheyHold) {
    struct Case {
        const char* file;
        double atLeast, atMost;
    } cases[] = {
        {"truncated.wav", 0.7, 0.8},  // half of 1.5 s, though its header says all of it
        {"truncated.mp3", 0.3, 0.8},  // a third of the frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenStream(Fixture(c.file));
        ASSERT_NE(CurrentStream, 0u);
        SetVolume(0);
        PlayStream();
        ASSERT_TRUE(WaitFor([] { return StreamEnded(); }, 3000));
        const double played =
            BASS_ChannelBytes2Seconds(CurrentStream, BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE));
        EXPECT_GE(played, c.atLeast);
        EXPECT_LE(played, c.atMost);
    }
}

// Damaged copies of good files (bytes overwritten at random, a fixed seed):
// decoding them straight through ends, and so does reading their tags.
TEST(BassDamagedData, CorruptedFilesDecodeToAnEndOrFailToOpen) {
    QTemporaryDir dir;
    const char* sources[] = {"tone.mp3", "tone.ogg", "tone.wav", "tone.mp2", "id3v2_all.mp3"};
    std::mt19937 rng(1251);
    int opened = 0;
    for (const char* name : sources) {
        QFile in(Fixture(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray original = in.readAll();
        for (int variant = 0; variant < 40; ++variant) {
            QByteArray bytes = original;
            // From a few bytes to one in fifty, anywhere, headers included.
            const int hits = 1 + int(rng() % std::max<qsizetype>(1, bytes.size() / 50));
            for (int i = 0; i < hits; ++i) bytes[qsizetype(rng() % bytes.size())] = char(rng());
            const QString path = dir.filePath(QString("v%1_%2").arg(variant).arg(name));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            SCOPED_TRACE(path.toStdString());
            bassimpl::ReadFileTags(QFile::encodeName(path).toStdString());
            bassimpl::Decoder decoder;
            if (!decoder.Open(QFile::encodeName(path).toStdString(), false)) continue;
            ++opened;
            const std::int16_t* data = nullptr;
            int frames = 0;
            std::int64_t total = 0;
            int blocks = 0;
            while (decoder.Next(data, frames) && blocks < 100000) {
                ASSERT_GT(frames, 0);
                total += frames;
                ++blocks;
            }
            EXPECT_LT(blocks, 100000);  // it came to an end
            // Never much more than the original holds (1.5 s; 22050 Hz).
            EXPECT_LT(total, 22050 * 4);
        }
    }
    EXPECT_GT(opened, 0);
}
