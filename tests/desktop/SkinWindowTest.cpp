// The skinned window on a real X server: its outline must cover exactly the
// mask's inside pixels, and what shows inside must be the skin's face.
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinBuilder.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "skin/JpegPicture.h"
#include "skin/SkinButton.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

namespace {

const QColor kBackdrop(250, 130, 10);  // a colour that no part of the skins uses

// A plain window under the skinned one, so that every outside pixel shows a
// known colour whatever the X server's root looks like.
struct Backdrop {
    QWidget widget;
    Backdrop() {
        widget.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        QPalette pal;
        pal.setColor(QPalette::Window, kBackdrop);
        widget.setPalette(pal);
        widget.setAutoFillBackground(true);
        widget.setGeometry(0, 0, 900, 700);
        widget.show();
    }
};

class SkinWindow : public ::testing::Test {
protected:
    TestSupport::ProgramFolder prog;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        UiDialogs::SetResponder({[](const UiDialogs::Message&) { return UiDialogs::Result::No; },
                                 [](const UiDialogs::FileDialog&) { return QStringList(); },
                                 [](const QString&) { return QString(); }});
        form = std::make_unique<TForm1>(QStringList{}, prog.Path());
    }
    void TearDown() override {
        form.reset();
        UiDialogs::ClearResponder();
    }

    // Shows the window at (x, y) over the backdrop and grabs what the screen shows there.
    QImage ShowAndGrab(int x, int y) {
        form->move(x, y);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->raise();
        TestSupport::Pump(400);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, x, y, form->width(), form->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

}  // namespace

TEST_F(SkinWindow, OutlineCoversExactlyTheMaskInside) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Backdrop backdrop;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop.widget));

    // A round window with a square hole, and a notch in its top edge.
    SkinTest::SkinBuilder b;
    b.width = 240;
    b.height = 200;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/round/";
    ASSERT_TRUE(b.Write(folder));
    QImage mask(b.width, b.height, QImage::Format_RGB32);
    mask.fill(SkinTest::kCut);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int dx = x - 120, dy = y - 100;
            const bool round = dx * dx + dy * dy < 95 * 95;
            const bool hole = x >= 110 && x < 130 && y >= 90 && y < 110;
            const bool notch = x >= 60 && x < 63 && y < 40;
            if (round && !hole && !notch) mask.setPixelColor(x, y, SkinTest::kBody);
        }
    ASSERT_TRUE(mask.save(folder + "mask.bmp", "BMP"));
    form->SkinFolder = folder;
    ASSERT_EQ(form->LoadSkin(), 1);

    const QImage shot = ShowAndGrab(150, 120);
    ASSERT_EQ(shot.size(), mask.size());
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool inside = mask.pixelColor(x, y) != SkinTest::kCut;
            const bool showsBackdrop = shot.pixelColor(x, y) == kBackdrop;
            if (inside == showsBackdrop && wrong++ < 10)
                ADD_FAILURE() << "pixel " << x << "," << y
                              << (inside ? " inside shows the desktop" : " outside shows the window");
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SkinWindow, ScreenshotShowsTheDefaultSkin) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Backdrop backdrop;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop.widget));
    form->SkinFolder = prog.Path() + "skins/defskin/";
    ASSERT_EQ(form->LoadSkin(), 1);
    const QImage face = form->SkinMain;
    // The window keeps no mask once its outline is cut: the skin's own file.
    const QString skin = prog.Path() + "skins/defskin/";
    const QImage mask =
        LoadSkinBitmap(skin + TIniFile(skin + "skin.ini").ReadString("SCREEN", "Mask", QString()));

    const QImage shot = ShowAndGrab(60, 40);
    // SONVARA_SCREENSHOTS names a folder that keeps the picture after the run.
    const QString keep = qEnvironmentVariable("SONVARA_SCREENSHOTS");
    const QString saved = (keep.isEmpty() ? prog.Root() : keep + "/") + "defskin-screenshot.png";
    shot.save(saved);
    ASSERT_EQ(shot.size(), face.size());

    // Outside the outline the desktop shows; inside, the face (controls such
    // as the playlist box and the waveform panel draw over parts of it).
    int inside = 0, sameAsFace = 0, outsideWrong = 0;
    const QRgb cut = mask.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if ((mask.pixel(x, y) & 0xFFFFFF) == cut) {
                if (shot.pixelColor(x, y) != kBackdrop) ++outsideWrong;
                continue;
            }
            ++inside;
            if (SkinTest::Near(shot.pixel(x, y), face.pixelColor(x, y), 8)) ++sameAsFace;
        }
    EXPECT_EQ(outsideWrong, 0);
    ASSERT_GT(inside, 0);
    EXPECT_GT(sameAsFace, inside / 2) << "screenshot in " << saved.toStdString();
    // The buttons show their normal pictures: the face under them.
    const QRect play = form->BUTTON_PLAY->geometry();
    EXPECT_TRUE(SkinTest::Near(shot.pixel(play.center()), face.pixelColor(play.center()), 8));
}

namespace {

// What the X server says of a window: mapped or not, and its size.
struct XWindowState {
    bool viewable = false;
    QSize size;
};

XWindowState QueryXWindow(WId id) {
    QProcess p;
    p.start("xwininfo", {"-id", QString::number(id)});
    p.waitForFinished(5000);
    XWindowState s;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("Width:")) s.size.setWidth(t.section(':', 1).trimmed().toInt());
        if (t.startsWith("Height:")) s.size.setHeight(t.section(':', 1).trimmed().toInt());
        if (t.startsWith("Map State:")) s.viewable = t.contains("IsViewable");
    }
    return s;
}

}  // namespace

// The playlist button collapses the window on the X server itself to the
// size that PLAYLISTPANEL gives, and expands it again; 0 by 0 leaves
// nothing of the window on the screen.
TEST_F(SkinWindow, CollapsingResizesTheRealWindow) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    struct Case {
        const char* panel;
        QSize collapsed;  // empty: nothing on the screen
    } cases[] = {
        {"0,120", QSize(400, 120)},
        {"200,0", QSize(200, 300)},
        {"150,90", QSize(150, 90)},
        {"0,0", QSize()},
    };
    QTemporaryDir dir;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        SkinTest::SkinBuilder b;
        b.Set("PLAYLISTPANEL", "1", c.panel);
        const QString folder = dir.path() + "/" + QString(c.panel).replace(',', '_') + "/";
        ASSERT_TRUE(b.Write(folder));
        form->SkinFolder = folder;
        ASSERT_EQ(form->LoadSkin(), 1);
        form->BUTTON_PLAYLIST->Tag = 1;
        TestSupport::Pump(200);
        const WId id = form->winId();
        ASSERT_EQ(QueryXWindow(id).size, QSize(400, 300));

        form->BUTTON_PLAYLISTClick();
        TestSupport::Pump(300);
        const XWindowState collapsed = QueryXWindow(id);
        if (c.collapsed.isEmpty()) {
            EXPECT_FALSE(collapsed.viewable) << "a window of 0 by 0 still shows " << collapsed.size.width()
                                             << "x" << collapsed.size.height();
        } else {
            EXPECT_TRUE(collapsed.viewable);
            EXPECT_EQ(collapsed.size, c.collapsed);
        }

        form->BUTTON_PLAYLISTClick();
        TestSupport::Pump(300);
        const XWindowState expanded = QueryXWindow(id);
        EXPECT_TRUE(expanded.viewable);
        EXPECT_EQ(expanded.size, QSize(400, 300));
    }
}

// Restored collapsed at start with a skin that collapses to 0 by 0: the
// window never shows on the screen until it is expanded.
TEST_F(SkinWindow, ACollapseToNothingRestoredAtStartShowsNothing) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    SkinTest::SkinBuilder b;
    b.Set("PLAYLISTPANEL", "1", "0,0");
    const QString folder = dir.path() + "/nothing/";
    ASSERT_TRUE(b.Write(folder));
    QFile config(prog.Path() + "Config.ini");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QString("[player]\r\nnoregext=1\r\nListHiden=1\r\nSkindat=%1\r\n").arg(folder).toUtf8());
    config.close();
    form = std::make_unique<TForm1>(QStringList{}, prog.Path());
    form->show();
    TestSupport::Pump(500);
    ASSERT_EQ(form->BUTTON_PLAYLIST->Tag, 0) << "restored collapsed";
    const XWindowState collapsed = QueryXWindow(form->winId());
    EXPECT_FALSE(collapsed.viewable) << "shows " << collapsed.size.width() << "x" << collapsed.size.height();

    form->BUTTON_PLAYLISTClick();
    TestSupport::Pump(300);
    const XWindowState expanded = QueryXWindow(form->winId());
    EXPECT_TRUE(expanded.viewable);
    EXPECT_EQ(expanded.size, QSize(400, 300));
}
