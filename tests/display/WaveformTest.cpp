// The waveform frame: darkening table, in-place blur, plotted dots, the copy
// onto the panel, and the rule that nothing moves while no stream plays.
#include <QBackingStore>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "PanelFrames.h"
#include "display/FastDIB.h"
#include "display/FastFX.h"
#include "display/VisBox.h"
#include "display/Waveform.h"
#include "engine/PlayerCore.h"

namespace {

using Frames = std::array<std::uint32_t, Waveform::kFrames>;

Frames Silence() { return Frames{}; }

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};

Bgr At(const TFastDIB& s, int row, int col) {
    const TFColorA p = s.Row(row)[col];
    return {p.b, p.g, p.r};
}

std::vector<std::uint8_t> Bytes(const TFastDIB& s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < s.Height(); ++y) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(s.Row(y));
        out.insert(out.end(), p, p + s.BWidth());
    }
    return out;
}

// A panel owned by the test; the display state is set up for it afresh.
class WaveformPanel : public ::testing::Test {
protected:
    void Init(int w, int h) {
        panel.resize(w, h);
        PlayerCore::InitVisual(w, h, &panel);
    }
    void Frame(const Frames& f) { PlayerCore::DrawVisualFrames(f.data(), 0, 0); }
    const TFastDIB& S() const { return PlayerCore::VisualSurface(); }
    void TearDown() override { PlayerCore::InitVisual(0, 0, nullptr); }

    TVisBox panel;
};

}  // namespace

TEST(FadeTable, DarkensByTwentyOverTwoHundredFiftySix) {
    std::uint8_t table[256];
    FastFX::BuildFadeTable(table, Waveform::kFadeAmount);
    const struct { int in, out; } cases[] = {{255, 236}, {128, 118}, {13, 12}, {100, 93}, {1, 1}};
    for (const auto& c : cases) EXPECT_EQ(table[c.in], c.out) << "entry " << c.in;
    for (int j = 0; j <= 12; ++j) EXPECT_EQ(table[j], j) << "small values stay";
}

TEST_F(WaveformPanel, InitVisualBuildsTheTableAndABlackSurface) {
    Init(7, 5);
    EXPECT_EQ(S().Width(), 7);
    EXPECT_EQ(S().Height(), 5);
    EXPECT_EQ(S().Bpp(), 32);
    EXPECT_EQ(S().BWidth(), 28);
    // Rows follow each other directly, top row first.
    for (int y = 1; y < 5; ++y)
        EXPECT_EQ(reinterpret_cast<const char*>(S().Row(y)) - reinterpret_cast<const char*>(S().Row(y - 1)),
                  28);
    for (std::uint8_t b : Bytes(S())) ASSERT_EQ(b, 0);
    EXPECT_EQ(PlayerCore::VisualFadeTable()[255], 236);
    EXPECT_EQ(PlayerCore::VisualFadeTable()[128], 118);

    // A second call at the same size still starts over in black.
    Frame(Silence());
    Init(7, 5);
    for (std::uint8_t b : Bytes(S())) ASSERT_EQ(b, 0);
}

TEST(FastFXBlur, WritesInPlaceRowByRowFromTheTopLeft) {
    // blue values worked out by hand for a 3 × 2 surface; green and red at
    // full scale must stay there (no carry between the byte lanes), and the
    // fourth byte is never touched.
    TFastDIB s;
    s.SetSize(3, 2, 32);
    const int blueIn[2][3] = {{40, 80, 120}, {160, 200, 240}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.Row(y)[x] = TFColorA{std::uint8_t(blueIn[y][x]), 255, 255, 7};
    FastFX::Blur(s, 1);
    // (0,1) reads the already replaced (0,0) = 120; (1,1) reads (1,0) = 160;
    // (1,2) reads the replaced (1,1) = 175: (160 + 180 + 175 + 240) >> 2 = 188.
    const int blueOut[2][3] = {{120, 160, 180}, {160, 175, 188}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const TFColorA p = s.Row(y)[x];
            EXPECT_EQ(p.b, blueOut[y][x]) << "row " << y << " col " << x;
            EXPECT_EQ(p.g, 255);
            EXPECT_EQ(p.r, 255);
            EXPECT_EQ(p.a, 7);
        }
}

namespace {
// The blur as its definition reads, byte by byte and pixel by pixel in place:
// the oracle for the word-wise and four-at-once forms.
void ReferenceBlur(std::vector<std::uint8_t>& px, int w, int h, int r) {
    auto at = [&](int y, int x, int byte) -> std::uint8_t& {
        return px[std::size_t((y * w + x) * 4 + byte)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ya = std::max(y - r, 0), yb = std::min(y + r, h - 1);
            const int xl = std::max(x - r, 0), xr = std::min(x + r, w - 1);
            for (int byte = 0; byte < 3; ++byte)
                at(y, x, byte) = std::uint8_t(
                    (at(ya, xl, byte) + at(ya, xr, byte) + at(yb, xl, byte) + at(yb, xr, byte)) >> 2);
        }
}

void Fill(TFastDIB& s, const std::vector<std::uint8_t>& px) {
    for (int y = 0; y < s.Height(); ++y)
        std::memcpy(s.Row(y), px.data() + std::size_t(y) * std::size_t(s.BWidth()), std::size_t(s.BWidth()));
}
}  // namespace

TEST(FastFXBlur, MatchesTheDefinitionOnLargerSurfacesAndRadii) {
    std::mt19937 random(7);
    const struct {
        int w, h, r;
    } cases[] = {{37, 9, 1}, {92, 30, 1}, {5, 1, 1},  {1, 6, 1},
                 {2, 2, 1},  {64, 11, 2}, {13, 7, 3}, {8, 8, 0}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> px(std::size_t(c.w * c.h * 4));
        for (auto& b : px) b = std::uint8_t(random());
        TFastDIB s;
        s.SetSize(c.w, c.h, 32);
        Fill(s, px);
        FastFX::Blur(s, c.r);
        ReferenceBlur(px, c.w, c.h, c.r);
        EXPECT_EQ(Bytes(s), px) << c.w << "x" << c.h << " r " << c.r;
    }
}

// The one walk applies a darkening table by arithmetic and any other table
// by looking it up: both must give exactly the table's bytes.
TEST(FastFXBlur, DarkeningAndBlurInOneWalkEqualTheTwoSteps) {
    std::mt19937 random(11);
    struct Table {
        const char* what;
        std::uint8_t bytes[256];
    };
    std::vector<Table> tables;
    for (const int amount : {Waveform::kFadeAmount, 0, 1, 2, 127, 128, 255, 256}) {
        Table t{"darkening", {}};
        FastFX::BuildFadeTable(t.bytes, amount);
        tables.push_back(t);
    }
    Table brighter{"brightening", {}}, shuffled{"any other", {}}, nearly{"darkening but one entry", {}};
    FastFX::BuildFadeTable(brighter.bytes, -40);
    for (auto& b : shuffled.bytes) b = std::uint8_t(random());
    FastFX::BuildFadeTable(nearly.bytes, Waveform::kFadeAmount);
    nearly.bytes[100] ^= 1;
    tables.push_back(brighter);
    tables.push_back(shuffled);
    tables.push_back(nearly);
    for (const Table& t : tables)
        for (const QSize size : {QSize(92, 30), QSize(3, 1), QSize(1, 3), QSize(17, 2)}) {
            const std::uint8_t* table = t.bytes;
            std::vector<std::uint8_t> px(std::size_t(size.width() * size.height() * 4));
            for (auto& b : px) b = std::uint8_t(random());
            TFastDIB twoSteps, oneWalk;
            twoSteps.SetSize(size.width(), size.height(), 32);
            oneWalk.SetSize(size.width(), size.height(), 32);
            Fill(twoSteps, px);
            Fill(oneWalk, px);
            FastFX::ApplyLUTs(twoSteps, table, table, table);
            FastFX::Blur(twoSteps, 1);
            FastFX::FadeAndBlur(oneWalk, table, 1);
            EXPECT_EQ(Bytes(oneWalk), Bytes(twoSteps)) << t.what << " table (entry 255: " << int(table[255])
                                                       << "), " << size.width() << "x" << size.height();
        }
}

TEST_F(WaveformPanel, SilenceIsWhiteOnTheMiddleRowAndFadesWithTheBlur) {
    Init(3, 3);
    Frame(Silence());
    // All three dots on row h div 2 = 1, in every column but the last.
    const int first[3][3] = {{0, 0, 0}, {255, 255, 0}, {0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(S(), y, x), (Bgr{first[y][x], first[y][x], first[y][x]})) << y << "," << x;

    Frame(Silence());
    // 255 darkens to 236; the blur then walks in place: (0,0) = (236+236)>>2 = 118,
    // (0,1) = (118+0+236+0)>>2 = 88, (0,2) = (88+0+236+0)>>2 = 81,
    // (1,0) = (118+88)>>2 = 51, (1,1) = (118+81)>>2 = 49, (1,2) = (88+81)>>2 = 42,
    // (2,0) = (51+49)>>2 = 25, (2,1) = (51+42+25+0)>>2 = 29, (2,2) = (49+42+29+0)>>2 = 30;
    // then the new dots cover row 1 again.
    const int second[3][3] = {{118, 88, 81}, {255, 255, 42}, {25, 29, 30}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(S(), y, x), (Bgr{second[y][x], second[y][x], second[y][x]})) << y << "," << x;
}

TEST_F(WaveformPanel, FullScaleSamplesReachTheTopAndBottomRows) {
    // Two columns: only column 0 gets dots, from frame (1 × 512) div 2 = 256.
    Init(2, 30);
    Frames f = Silence();
    f[256] = Waveform::Frame(32767, -32768);
    Frame(f);
    for (int y = 0; y < 30; ++y) {
        // blue: trunc(32767/65535 × 30) + 15 = 29; green: trunc(−32768/65535 × 30) + 15 = 0;
        // red: trunc(−1/131070 × 15) + 15 = 15.
        const Bgr want{y == 29 ? 255 : 0, y == 0 ? 255 : 0, y == 15 ? 255 : 0};
        EXPECT_EQ(At(S(), y, 0), want) << "row " << y;
        EXPECT_EQ(At(S(), y, 1), (Bgr{0, 0, 0})) << "the last column gets no dot, row " << y;
    }
}

TEST(WaveformRows, EverySampleStaysInsideThePanel) {
    const struct {
        int h;
        std::int16_t l, r;
        Waveform::DotRows want;
    } cases[] = {
        {30, 32767, 32767, {29, 29, 22}},  // the mix spans half the height
        {30, -32768, -32768, {0, 0, 8}},  {30, 0, 0, {15, 15, 15}},      {31, 32767, -32768, {30, 0, 15}},
        {31, -32768, 32767, {0, 30, 15}}, {1, 32767, -32768, {0, 0, 0}}, {2, 32767, -32768, {1, 0, 1}},
        {100, 16384, 0, {75, 50, 56}},
    };
    for (const auto& c : cases) {
        const Waveform::DotRows got = Waveform::RowsFor(c.l, c.r, c.h);
        EXPECT_EQ(got.blue, c.want.blue) << "h " << c.h << " L " << c.l;
        EXPECT_EQ(got.green, c.want.green) << "h " << c.h << " R " << c.r;
        EXPECT_EQ(got.red, c.want.red) << "h " << c.h << " L+R " << c.l + c.r;
    }
    for (int h : {1, 2, 3, 29, 30, 31, 100, 257}) {
        for (int s = -32768; s <= 32767; s += 7) {
            const Waveform::DotRows rows = Waveform::RowsFor(std::int16_t(s), std::int16_t(-1 - s), h);
            ASSERT_TRUE(rows.blue >= 0 && rows.blue < h && rows.green >= 0 && rows.green < h &&
                        rows.red >= 0 && rows.red < h)
                << "h " << h << " sample " << s;
        }
    }
}

TEST_F(WaveformPanel, PanelsWiderThanTheFramesRepeatThemNarrowerOnesSkip) {
    // Frame 1 and 2 high, every other frame low: blue dots on row 99 or row 0.
    Frames f;
    f.fill(Waveform::Frame(-32768, 0));
    f[1] = f[2] = Waveform::Frame(32767, 0);
    const struct {
        int w;
        std::vector<int> highColumns;  // columns whose blue dot is on the bottom row
    } cases[] = {
        // 1536 = 3 × 512: column c shows frame (c + 1) div 3.
        {1536, {2, 3, 4, 5, 6, 7}},
        // 256: column c shows frame 2(c + 1); frame 1 never appears.
        {256, {0}},
        {512, {0, 1}},
    };
    for (const auto& c : cases) {
        Init(c.w, 100);
        Frame(f);
        for (int col = 0; col < c.w; ++col) {
            const bool high =
                std::find(c.highColumns.begin(), c.highColumns.end(), col) != c.highColumns.end();
            const bool last = col == c.w - 1;
            EXPECT_EQ(S().Row(99)[col].b, high ? 255 : 0) << "w " << c.w << " col " << col;
            EXPECT_EQ(S().Row(0)[col].b, high || last ? 0 : 255) << "w " << c.w << " col " << col;
        }
    }
}

TEST_F(WaveformPanel, NothingChangesWhileNoStreamPlays) {
    Init(6, 8);
    Frames f = Silence();
    f[100] = Waveform::Frame(12000, -9000);
    Frame(f);
    Frame(f);
    const std::vector<std::uint8_t> before = Bytes(S());
    const QImage shown = panel.LastFrame().copy();

    ASSERT_EQ(PlayerCore::CurrentStream, HSTREAM{0});
    for (int i = 0; i < 5; ++i) PlayerCore::DrawVisual(0, 0);
    EXPECT_EQ(Bytes(S()), before) << "the trail does not fade";
    EXPECT_EQ(panel.LastFrame(), shown) << "the panel keeps its last picture";

    // The next frame fades on from exactly that picture.
    Frame(f);
    EXPECT_NE(Bytes(S()), before);
}

TEST_F(WaveformPanel, OneBlockCopyReachesThePanel) {
    Init(4, 5);
    Frame(Silence());
    const QImage& frame = panel.LastFrame();
    ASSERT_EQ(frame.size(), QSize(4, 5));
    EXPECT_EQ(panel.FrameOrigin(), QPoint(0, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb p = frame.pixel(x, y);
            const Bgr got{qBlue(p), qGreen(p), qRed(p)};
            EXPECT_EQ(got, At(S(), y, x)) << y << "," << x;
        }
    // Painted on screen: white on the middle row, the surface's black elsewhere.
    const QImage painted = panel.grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(0, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(painted.pixel(3, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(painted.pixel(1, 0)), QColor(Qt::black));
}

TEST(WaveformEmpty, SurfacesWithoutColumnsOrRowsAreLeftAlone) {
    Frames f = Silence();
    TFastDIB none;
    Waveform::RenderFrame(none, PlayerCore::VisualFadeTable(), f.data());  // no size: nothing to do
    EXPECT_TRUE(none.Empty());

    TFastDIB oneColumn;
    oneColumn.SetSize(1, 4, 32);
    std::uint8_t table[256];
    FastFX::BuildFadeTable(table, Waveform::kFadeAmount);
    Waveform::RenderFrame(oneColumn, table, f.data());
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(At(oneColumn, y, 0), (Bgr{0, 0, 0})) << "a 1-pixel panel gets no dot";

    TFastDIB odd;
    odd.SetSize(5, 5, 24);  // only 32 bits per pixel is supported
    EXPECT_TRUE(odd.Empty());

    TFastDIB huge;
    huge.SetSize(1 << 21, 1 << 21, 32);  // 16 TiB: a skin's absurd panel gets no surface, not a crash
    EXPECT_TRUE(huge.Empty());
    EXPECT_EQ(huge.Width(), 0);
    Waveform::RenderFrame(huge, table, f.data());
}

// What reaches the window is, frame by frame, what the waveform drew: a
// played passage, a silence long enough for the trail to fade out (those
// frames stop changing and are not put again) and the sound coming back,
// whose first frame is put at once.
TEST(WaveformWindow, EveryFrameDrawnIsWhatTheWindowHolds) {
    QWidget window;
    auto* panel = PanelFrames::ShownPanel<TVisBox>(window, {160, 60}, {31, 16, 76, 16});
    ASSERT_NE(panel, nullptr);
    PlayerCore::InitVisual(panel->width(), panel->height(), panel);

    const auto tone = [](int frame) {
        Frames f{};
        for (int i = 0; i < Waveform::kFrames; ++i) {
            const double t = (frame * Waveform::kFrames + i) / 44100.0;
            f[std::size_t(i)] = Waveform::Frame(std::int16_t(20000 * std::sin(2 * M_PI * 440 * t)),
                                                std::int16_t(15000 * std::sin(2 * M_PI * 660 * t)));
        }
        return f;
    };
    const struct {
        const char* what;
        int frames;
        bool sound;
    } passages[] = {{"a tone", 30, true}, {"silence", 300, false}, {"the tone again", 5, true}};
    int drawn = 0, unchangedInSilence = 0;
    for (const auto& p : passages) {
        SCOPED_TRACE(p.what);
        for (int i = 0; i < p.frames; ++i, ++drawn) {
            const int putBefore = panel->FramesPut(), unchangedBefore = panel->FramesUnchanged();
            PlayerCore::DrawVisualFrames((p.sound ? tone(drawn) : Silence()).data(), 0, 0);
            const bool put = panel->FramesPut() == putBefore + 1;
            ASSERT_TRUE(put || panel->FramesUnchanged() == unchangedBefore + 1) << "frame " << drawn;
            if (p.sound) {
                ASSERT_TRUE(put) << "a frame with sound differs from the last, frame " << drawn;
            }
            if (!put) ++unchangedInSilence;
            QPaintDevice* device = window.backingStore()->paintDevice();
            ASSERT_EQ(device->devType(), QInternal::Image);
            const QImage store = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
            const TFastDIB& s = PlayerCore::VisualSurface();
            int differing = 0;
            for (int y = 0; y < s.Height(); ++y)
                for (int x = 0; x < s.Width(); ++x) {
                    const TFColorA c = s.Row(y)[x];
                    differing += store.pixel(panel->pos() + QPoint(x, y)) != qRgb(c.r, c.g, c.b);
                }
            ASSERT_EQ(differing, 0) << "frame " << drawn;
        }
    }
    EXPECT_GT(unchangedInSilence, 100) << "the faded-out trail stands still and is not put again";
    PlayerCore::InitVisual(0, 0, nullptr);
}
