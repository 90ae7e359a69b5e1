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
