// The title line's steps on the waveform's frames, on a real X server: each
// step reaches the screen with the frame's flush, without a repaint of its
// own, and what the screen shows is what Qt paints for the control; where a
// control lies over the title the steps are repainted the usual way.
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "PanelFrames.h"
#include "TestSupport.h"
#include "display/FramePut.h"
#include "display/ImgRunString.h"

namespace {

// Counts the paint events of the watched widgets while counting is on.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool counting = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (counting && event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

QImage Skin(QSize size) {
    QImage skin(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) skin.setPixel(x, y, qRgb((x * 5) % 256, 40 + y * 3, 200 - x % 150));
    return skin;
}

}  // namespace

TEST(TitleWindow, StepsOnFramesGoWithTheFrameAndShowWhatARepaintWould) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    for (bool labelOver : {false, true}) {
        SCOPED_TRACE(labelOver ? "a control over the title" : "nothing over the title");
        QWidget window;
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        window.setAttribute(Qt::WA_OpaquePaintEvent);
        window.setGeometry(40, 40, 300, 60);
        auto* title = new TImgRunString(&window);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        title->setFont(f);
        title->setGeometry(10, 5, 200, 13);
        title->Loaded();
        title->SetMain(Skin(window.size()));
        const QRect over(150, 0, 30, 30);
        if (labelOver) PanelFrames::FilledLabel(&window, over);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.raise();
        title->SetInterval(31);
        title->SetRun(true);
        title->SetText(QStringLiteral("Artist - a rather long track title that does not fit the line at all"));
        title->FollowFrames(true);
        TestSupport::Pump(200);

        PaintCounter counter;
        title->installEventFilter(&counter);
        title->TextLabel()->installEventFilter(&counter);
        const int start = title->Position();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            title->FrameTickAt(qint64{i} * 31);
            FramePut::FlushPending();
            // A repainted step needs the event loop; a put one is on the screen already.
            if (labelOver) TestSupport::Pump(60);
            const QImage shown =
                QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(
                    QImage::Format_RGB32);
            counter.counting = false;  // the reference is painted here
            const QImage painted = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
            counter.counting = true;
            int differing = 0;
            for (int y = 0; y < title->height(); ++y)
                for (int x = 0; x < title->width(); ++x) {
                    const QPoint at = title->pos() + QPoint(x, y);
                    if (labelOver && over.contains(at)) continue;
                    differing += shown.pixel(at) != painted.pixel(x, y);
                }
            ASSERT_EQ(differing, 0) << "step " << i;
        }
        EXPECT_EQ(start - title->Position(), kSteps * title->Step) << "one step a due frame, as before";
        TestSupport::Pump(100);
        EXPECT_EQ(title->StepsPut(), labelOver ? 0 : kSteps);
        if (labelOver)
            EXPECT_GT(counter.paints, 0);
        else
            EXPECT_EQ(counter.paints, 0) << "no repaint was asked for";
        title->TextLabel()->removeEventFilter(&counter);
        title->removeEventFilter(&counter);
    }
}
