// Every audio type of the table, as real encoders make it, plays to its end
// at the right pitch: what reaches the output (SDL's disk driver) is a tone
// of the file's frequency and of the file's length.
#include <cmath>

#include "AudioTestSupport.h"
#include "AudioTypeFiles.h"
#include "DiskOutputFixture.h"
#include "engine/AudioFiles.h"

using namespace PlayerCore;

namespace {

constexpr double kDeviceRate = 44000.0;
constexpr double kSeconds = 1.0;

// What a recording of interleaved stereo 16-bit frames says of its left channel.
struct Heard {
    double soundingSeconds = 0;  // first to last sample above the floor
    double hz = 0;               // upward zero crossings over the sounding span
};

Heard Analyse(const QByteArray& raw) {
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype frames = raw.size() / 4;
    constexpr int kFloor = 1000;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < frames; ++i)
        if (std::abs(int(s[2 * i])) > kFloor) {
            if (first < 0) first = i;
            last = i;
        }
    Heard h;
    if (first < 0) return h;
    h.soundingSeconds = double(last - first + 1) / kDeviceRate;
    int crossings = 0;
    for (qsizetype i = first + 1; i <= last; ++i)
        if (s[2 * (i - 1)] < 0 && s[2 * i] >= 0) ++crossings;
    h.hz = crossings / h.soundingSeconds;
    return h;
}

}  // namespace

class AudioTypesPlayback : public AudioTest::DiskOutputTest,
                           public ::testing::WithParamInterface<AudioTypeFiles::Kind> {};

TEST_P(AudioTypesPlayback, PlaysToItsEndAtTheRightPitch) {
    QString error;
    const QString file = AudioTypeFiles::Make(GetParam(), dir_.path(), kSeconds, &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    ASSERT_TRUE(AudioFiles::IsAudioFile(file));
    OpenStream(file);
    ASSERT_NE(CurrentStream, 0u);
    PlayStream();
    ASSERT_TRUE(AudioTest::WaitFor([] { return StreamEnded(); }, 10000));
    const Heard heard = Analyse(Recorded());
    EXPECT_NEAR(heard.hz, AudioTypeFiles::kToneHz, 10);
    EXPECT_NEAR(heard.soundingSeconds, kSeconds, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AudioTypesPlayback, ::testing::ValuesIn(AudioTypeFiles::kKinds),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.name);
                             return n.replace('.', '_').replace('-', '_').toStdString();
                         });

// The cases above cover the table: every extension is made by one of them
// or is among those no packaged encoder makes.
TEST(AudioTypesTable, EveryExtensionHasARealFileCase) {
    QStringList covered;
    for (const AudioTypeFiles::Kind& k : AudioTypeFiles::kKinds) covered << Paths::ExtensionPart(k.name);
    for (const char* e : AudioTypeFiles::kNotMade) covered << e;
    for (const QString& e : AudioFiles::Extensions()) EXPECT_TRUE(covered.contains(e)) << e.toStdString();
}
