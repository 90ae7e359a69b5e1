// The waveform panel's frames: copied straight into the window's backing
// store where nothing is laid over the panel, repainted where something is,
// and in both cases what the store holds is what a repaint would show.
#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "PanelFrames.h"
#include "display/VisBox.h"

namespace {

using PanelFrames::Pattern;

// The picture of the window's backing store, where the panel's frames land.
QImage Store(QWidget& window) {
    QPaintDevice* device = window.backingStore()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

struct Layout {
    const char* name;
    QRect label;      // a filled control of the skin, or none
    bool labelAbove;  // stacked above the panel (made after it) or below
    QRect panel;
    bool put;  // the frame may go straight to the store
};

}  // namespace

TEST(VisBoxFrames, GoStraightToTheStoreOnlyWhereNothingLiesOverThePanel) {
    const Layout layouts[] = {
        {"nothing else", {}, true, {20, 30, 92, 30}, true},
        {"a label beside", {130, 30, 40, 20}, true, {20, 30, 92, 30}, true},
        {"a label over a corner", {100, 50, 40, 20}, true, {20, 30, 92, 30}, false},
        {"a label under the panel", {100, 50, 40, 20}, false, {20, 30, 92, 30}, true},
        {"the panel cut off by the window's edge", {}, true, {150, 30, 92, 30}, false},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_OpaquePaintEvent);
        window.resize(200, 100);
        auto makeLabel = [&] {
            if (!l.label.isNull()) PanelFrames::FilledLabel(&window, l.label);
        };
        if (!l.labelAbove) makeLabel();
        auto* panel = new TVisBox(&window);
        panel->setGeometry(l.panel);
        if (l.labelAbove) makeLabel();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);

        for (int seed : {1, 2}) {  // the second frame lands over the first
            const QImage frame = Pattern(l.panel.size(), seed);
            panel->ShowFrame(frame, 0, 0);
            const QImage store = Store(window);
            ASSERT_FALSE(store.isNull());
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const QPoint at = l.panel.topLeft() + QPoint(x, y);
                    if (!store.rect().contains(at)) continue;
                    const bool covered = l.labelAbove && l.label.contains(at);
                    const QRgb want =
                        covered ? PanelFrames::kLabelColour.rgb() : (frame.pixel(x, y) | 0xFF000000u);
                    ASSERT_EQ(store.pixel(at), want) << "seed " << seed << " at " << x << "," << y;
                }
        }
        EXPECT_EQ(panel->FramesPut(), l.put ? 2 : 0);
        EXPECT_EQ(panel->FramesRepainted(), l.put ? 0 : 2);
    }
}

TEST(VisBoxFrames, AHiddenPanelOrWindowPutsNothing) {
    QWidget window;
    auto* panel = new TVisBox(&window);
    panel->ShowFrame(Pattern(panel->size(), 3), 0, 0);  // never shown
    EXPECT_EQ(panel->FramesPut(), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel->hide();
    panel->ShowFrame(Pattern(panel->size(), 4), 0, 0);
    EXPECT_EQ(panel->FramesPut(), 0);
    EXPECT_EQ(panel->LastFrame().pixel(0, 0), Pattern(panel->size(), 4).pixel(0, 0) | 0xFF000000u)
        << "the frame is kept for when the panel shows again";
}

// A frame the same as the last one put is not put again, and any frame that
// differs by a single pixel anywhere (in the four-pixel blocks or in the
// row's tail) is put; after every frame the store holds that frame.
TEST(VisBoxFrames, AnUnchangedFrameIsNotPutAgainAndAnyChangeIs) {
    QWidget window;
    const QRect place(20, 30, 91, 30);  // rows of 91 pixels: 22 blocks of four and a tail of three
    auto* panel = PanelFrames::ShownPanel<TVisBox>(window, {200, 100}, place);
    ASSERT_NE(panel, nullptr);

    const auto changed = [&](QPoint at) {
        QImage frame = Pattern(place.size(), 1);
        frame.setPixel(at, frame.pixel(at) ^ 0x000100u);
        return frame;
    };
    const struct {
        const char* what;
        QImage frame;
        QPoint origin;
        bool put;
    } frames[] = {
        {"the first frame", Pattern(place.size(), 1), {0, 0}, true},
        {"the same again", Pattern(place.size(), 1), {0, 0}, false},
        {"and again", Pattern(place.size(), 1), {0, 0}, false},
        {"one pixel of the first block", changed({0, 0}), {0, 0}, true},
        {"back to the first frame", Pattern(place.size(), 1), {0, 0}, true},
        {"one pixel of the tail", changed({90, 29}), {0, 0}, true},
        {"the same again", changed({90, 29}), {0, 0}, false},
        {"one pixel inside", changed({45, 12}), {0, 0}, true},
        {"another frame", Pattern(place.size(), 2), {0, 0}, true},
        {"the same at another place", Pattern(place.size() + QSize(1, 0), 2), {-1, 0}, true},
        {"the same there again", Pattern(place.size() + QSize(1, 0), 2), {-1, 0}, false},
    };
    int puts = 0, unchanged = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        panel->ShowFrame(f.frame, f.origin.x(), f.origin.y());
        f.put ? ++puts : ++unchanged;
        EXPECT_EQ(panel->FramesPut(), puts);
        EXPECT_EQ(panel->FramesUnchanged(), unchanged);
        const QImage store = Store(window);
        int differing = 0;
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x)
                differing += store.pixel(place.topLeft() + QPoint(x, y)) !=
                             (f.frame.pixel(x - f.origin.x(), y - f.origin.y()) | 0xFF000000u);
        EXPECT_EQ(differing, 0) << "the store holds the frame";
    }

    // Hidden and shown again, or cleared, the next frame is put even if it is the same.
    panel->hide();
    panel->ShowFrame(Pattern(place.size() + QSize(1, 0), 2), -1, 0);
    panel->show();
    QTest::qWait(20);
    const int before = panel->FramesPut();
    panel->ShowFrame(Pattern(place.size() + QSize(1, 0), 2), -1, 0);
    EXPECT_EQ(panel->FramesPut(), before + 1) << "after being hidden";
    panel->ClearFrame();
    panel->ShowFrame(Pattern(place.size() + QSize(1, 0), 2), -1, 0);
    EXPECT_EQ(panel->FramesPut(), before + 2) << "after a clear";
}
