// A chained Ogg file (one song after another, each with its own comments,
// rate and channels: 1.5 s at 22050 Hz mono, 1.5 s at 44100 Hz stereo, 1 s
// at 32000 Hz mono): each link's title and format take over when the link
// is heard, not when the decoder reaches it seconds earlier.
#include "AudioTestSupport.h"

using AudioTest::EngineTest;
using AudioTest::WaitFor;

namespace {

struct Heard {
    double seconds;  // the playing point when the change was seen
    std::string title;
    DWORD rate, channels;
};

}  // namespace

class BassChainedOgg : public EngineTest {};

TEST_F(BassChainedOgg, EachLinksTitleAndFormatTakeOverWhenItIsHeard) {
    // Made by tools/make-audio-fixtures (no encoder runs here: a process
    // started by the test would confuse the thread checker about the mixer).
    const QByteArray name = AudioTest::FixtureBytes("chained_songs.ogg");
    const HSTREAM stream = BASS_StreamCreateFile(0, name.constData(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_STREQ(TAGS_Read(stream, "%TITL"), "Первая");
    EXPECT_STREQ(TAGS_Read(stream, "%ARTI"), "Группа А");
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetLinkInfo(stream, &info));
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.chans, 1u);

    std::vector<Heard> heard;
    DWORD generation = TAGS_Generation(stream);
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
            const DWORD now = TAGS_Generation(stream);
            if (now != generation) {
                generation = now;
                BASS_CHANNELINFO link;
                BASS_ChannelGetLinkInfo(stream, &link);
                heard.push_back(
                    {BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream, BASS_POS_BYTE)),
                     TAGS_Read(stream, "%TITL"), link.freq, link.chans});
            }
            return BASS_ChannelGetLength(stream, BASS_POS_BYTE) ==
                   BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
        },
        10000));
    BASS_StreamFree(stream);

    // The changes seen, in order, each at its link's start (a link may bring
    // its comments and its format in two steps, a few milliseconds apart).
    struct Expected {
        double start;
        const char* title;
        DWORD rate, channels;
    } expected[] = {{1.5, "Вторая", 44100, 2}, {3.0, "Третья", 32000, 1}};
    std::size_t at = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.title);
        while (at < heard.size() && !(heard[at].title == e.title && heard[at].rate == e.rate)) {
            // Anything before the full change is the same link starting.
            EXPECT_NEAR(heard[at].seconds, e.start, 0.25) << heard[at].title;
            ++at;
        }
        ASSERT_LT(at, heard.size()) << "never heard";
        EXPECT_NEAR(heard[at].seconds, e.start, 0.25);
        EXPECT_EQ(heard[at].channels, e.channels);
        ++at;
    }
}
