// DrawVisual on a stream that really plays: the samples come from the audio
// library as 16-bit stereo frames, and a paused stream leaves the panel alone.
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "audiolib/bass.h"
#include "display/FastDIB.h"
#include "display/VisBox.h"
#include "display/Waveform.h"
#include "engine/PlayerCore.h"

namespace {

// A stereo 16-bit WAV file whose left channel holds `left` and right channel `right` throughout.
void WriteConstantWav(const QString& path, int rate, int seconds, std::int16_t left, std::int16_t right) {
    const quint32 frames = quint32(rate * seconds), dataBytes = frames * 4;
    QByteArray b;
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(quint32(rate));
    u32(quint32(rate) * 4);
    u16(4);
    u16(16);
    b.append("data");
    u32(dataBytes);
    for (quint32 i = 0; i < frames; ++i) {
        u16(quint16(left));
        u16(quint16(right));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

std::vector<std::uint8_t> Bytes(const TFastDIB& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.Row(0));
    return {p, p + std::size_t(s.BWidth()) * std::size_t(s.Height())};
}

}  // namespace

TEST(WaveformPlayback, APlayingStreamIsDrawnAndAPausedOneIsLeftAlone) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("constant.wav");
    WriteConstantWav(wav, 44100, 2, 16000, -16000);

    PlayerCore::EngineInit(-1, nullptr);
    ASSERT_NE(BASS_GetDeviceRate(), 0u) << "no audio device opened";
    PlayerCore::OpenStream(wav);
    ASSERT_NE(PlayerCore::CurrentStream, HSTREAM{0});
    PlayerCore::PlayStream();
    ASSERT_TRUE(TestSupport::WaitUntil(
        [] {
            return BASS_ChannelIsActive(PlayerCore::CurrentStream) == BASS_ACTIVE_PLAYING &&
                   BASS_ChannelGetPosition(PlayerCore::CurrentStream, BASS_POS_BYTE) >= 16384;
        },
        5000));

    TVisBox panel;
    panel.resize(50, 40);
    PlayerCore::InitVisual(50, 40, &panel);
    PlayerCore::DrawVisual(0, 0);
    const TFastDIB& s = PlayerCore::VisualSurface();
    // L = 16000: trunc(16000/65535 × 40) + 20 = 29; R = −16000: −9 + 20 = 11; the mix: 20.
    for (int c = 0; c < 50; ++c)
        for (int y = 0; y < 40; ++y) {
            const TFColorA p = s.Row(y)[c];
            const bool dots = c < 49;
            EXPECT_EQ(p.b, dots && y == 29 ? 255 : 0) << "col " << c << " row " << y;
            EXPECT_EQ(p.g, dots && y == 11 ? 255 : 0) << "col " << c << " row " << y;
            EXPECT_EQ(p.r, dots && y == 20 ? 255 : 0) << "col " << c << " row " << y;
        }
    EXPECT_EQ(panel.LastFrame().size(), QSize(50, 40));

    PlayerCore::SetPaused(true);
    ASSERT_TRUE(TestSupport::WaitUntil(
        [] { return BASS_ChannelIsActive(PlayerCore::CurrentStream) == BASS_ACTIVE_PAUSED; }, 3000));
    const std::vector<std::uint8_t> before = Bytes(s);
    for (int i = 0; i < 3; ++i) PlayerCore::DrawVisual(0, 0);
    EXPECT_EQ(Bytes(s), before);

    PlayerCore::SetPaused(false);
    ASSERT_TRUE(TestSupport::WaitUntil(
        [] { return BASS_ChannelIsActive(PlayerCore::CurrentStream) == BASS_ACTIVE_PLAYING; }, 3000));
    PlayerCore::DrawVisual(0, 0);
    EXPECT_NE(Bytes(s), before) << "fading goes on after the resume";

    PlayerCore::FreeStream();
    PlayerCore::InitVisual(0, 0, nullptr);
}
