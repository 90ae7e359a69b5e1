// The waveform panel's frames on a real X server: put straight into the
// window, through shared memory where the server offers it (the suite also
// runs this on a server without it), and never over a control that a skin
// lays over the panel.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "PanelFrames.h"
#include "TestSupport.h"
#include "display/VisBox.h"

namespace {

using PanelFrames::Pattern;

bool ServerOffersSharedMemory() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x11->connection(), &xcb_shm_id);
    return ext != nullptr && ext->present;
}

}  // namespace

TEST(VisBoxWindow, FramesReachTheScreenAndLeaveALabelOverThePanelAlone) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    for (bool labelOver : {false, true}) {
        SCOPED_TRACE(labelOver ? "a label over the panel" : "nothing over the panel");
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        window.setGeometry(40, 40, 200, 100);
        auto* panel = new TVisBox(&window);
        panel->setGeometry(20, 30, 92, 30);
        const QRect label(100, 50, 40, 20);
        if (labelOver) PanelFrames::FilledLabel(&window, label);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.raise();
        TestSupport::Pump(200);

        for (int seed : {1, 2, 3, 4}) {  // more frames than shared pictures, so each is used again
            const QImage frame = Pattern(panel->size(), seed);
            panel->ShowFrame(frame, 0, 0);
            const QImage shown = QGuiApplication::primaryScreen()
                                     ->grabWindow(window.winId())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown.size(), window.size());
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const QPoint at = panel->pos() + QPoint(x, y);
                    const QRgb want = labelOver && label.contains(at) ? PanelFrames::kLabelColour.rgb()
                                                                      : frame.pixel(x, y) | 0xFF000000u;
                    ASSERT_EQ(shown.pixel(at), want) << "frame " << seed << " at " << x << "," << y;
                }
        }
        EXPECT_EQ(panel->FramesPut(), labelOver ? 0 : 4);
        EXPECT_EQ(panel->FramesRepainted(), labelOver ? 4 : 0);
        EXPECT_EQ(panel->FramesShared(), !labelOver && ServerOffersSharedMemory() ? 4 : 0);
    }
}
