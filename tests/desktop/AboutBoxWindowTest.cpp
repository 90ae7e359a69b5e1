// The about box on a real X server: every text of its group box is drawn
// whole inside the box's frame, and the screenshot shows it ending before
// the frame line.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dialogs/About.h"

TEST(AboutBoxWindow, TheGroupBoxTextsLieWholeInsideItsFrame) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    TForm4 about;
    about.move(40, 40);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    TestSupport::Pump(200);

    // The frame's inside: the group box less its frame line.
    const QRect inside = about.GroupBox1->contentsRect().adjusted(1, 1, -1, -1);
    for (QLabel* label :
         {about.Label1, about.Label2, about.Label4, about.Label7, about.Label3, about.Label5}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // The label is as wide as its text, and all of it lies inside.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(inside.contains(label->geometry()))
            << label->x() << "," << label->y() << " " << label->width() << "x" << label->height() << " in "
            << inside.width() << "x" << inside.height();
    }
    EXPECT_EQ(about.Label2->y(), 8);

    // What the screen shows: the words of Label2 in dark pixels, ending
    // before the frame's right line, not cut off at it.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(about.winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("SONVARA_SCREENSHOTS");
    if (!keep.isEmpty()) shot.save(keep + "/about-box.png");
    const QRect label = about.Label2->geometry().translated(about.GroupBox1->pos());
    const int frameRight = about.GroupBox1->geometry().right();
    int dark = 0, darkAtTheFrame = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x < frameRight - 1; ++x) {
            if (qGray(shot.pixel(x, y)) >= 100) continue;
            ++dark;
            darkAtTheFrame += x >= frameRight - 3;
        }
    EXPECT_GT(dark, 20) << "no text where Label2 is";
    EXPECT_EQ(darkAtTheFrame, 0) << "the text runs into the frame";
}
