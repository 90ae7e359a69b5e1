#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "skin/SkinButton.h"

namespace {

QImage Solid(const QColor& c, int w = 20, int h = 16) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

const QColor kNormal(10, 10, 10), kHover(20, 200, 20), kPressed(200, 20, 20), kDisabled(90, 90, 90);

// What the button shows, by the colour of its picture; "empty" for none.
QString Shown(const SkinButton& b) {
    const QImage& p = b.ShownPicture();
    if (p.width() == 0 || p.height() == 0) return "empty";
    const QColor c = p.pixelColor(0, 0);
    if (c == kNormal) return "normal";
    if (c == kHover) return "hover";
    if (c == kPressed) return "pressed";
    if (c == kDisabled) return "disabled";
    return "other";
}

// A button at (50, 50) in a shown offscreen window; events go to the
// window as the platform delivers them, so Qt routes them to the child,
// grabs the mouse on a press and sends enter and leave itself.
class ButtonTest : public ::testing::Test {
protected:
    QWidget window;
    SkinButton* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        window.resize(200, 150);
        button = new SkinButton(&window);
        button->setGeometry(50, 50, 20, 16);
        button->SetNormalPicture(Solid(kNormal));
        button->SetMouseOverPicture(Solid(kHover));
        button->SetMouseClickPicture(Solid(kPressed));
        button->OnClick = [this] { ++clicks; };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(window.windowHandle(), QPoint(5, 5));
    }
    void MoveTo(QPoint windowPos) { QTest::mouseMove(window.windowHandle(), windowPos); }
    const QPoint inside{60, 58}, outside{150, 120};
};

}  // namespace

TEST_F(ButtonTest, PressLeaveReenterRelease) {
    MoveTo(inside);
    EXPECT_EQ(Shown(*button), "hover");
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "pressed");
    EXPECT_TRUE(button->Pressed());
    MoveTo(outside);
    EXPECT_EQ(Shown(*button), "normal");
    EXPECT_TRUE(button->PointerOutside());
    MoveTo(inside);
    EXPECT_EQ(Shown(*button), "pressed");
    EXPECT_FALSE(button->PointerOutside());
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "hover");
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleaseOutsideGivesNoClick) {
    MoveTo(inside);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "pressed");
    MoveTo(outside);
    EXPECT_EQ(Shown(*button), "normal");
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(Shown(*button), "normal");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->Pressed());
    MoveTo(inside);
    EXPECT_EQ(Shown(*button), "hover");
}

TEST_F(ButtonTest, ClickRunsWhileThePressedPictureIsShown) {
    QString seenInHandler;
    button->OnClick = [&] { seenInHandler = Shown(*button); };
    MoveTo(inside);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(seenInHandler, "pressed");
    EXPECT_EQ(Shown(*button), "hover");
}

TEST_F(ButtonTest, OtherButtonsDoNotPressOrClick) {
    MoveTo(inside);
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, inside);
    QTest::mouseClick(window.windowHandle(), Qt::MiddleButton, {}, inside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Shown(*button), "hover");
}

TEST_F(ButtonTest, EmptyHoverPictureKeepsTheCurrentPicture) {
    button->SetMouseOverPicture(QImage());
    MoveTo(inside);
    EXPECT_EQ(Shown(*button), "normal");
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "pressed");
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "normal");  // the resting picture
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, EmptyPressedPictureShowsTheRestingPicture) {
    button->SetMouseClickPicture(QImage());
    MoveTo(inside);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "normal");
    MoveTo(outside);
    MoveTo(inside);
    EXPECT_EQ(Shown(*button), "normal");  // nothing to show on re-entry while held
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Shown(*button), "hover");
}

TEST_F(ButtonTest, DisablingShowsTheDisabledPicture) {
    button->setEnabled(false);
    EXPECT_EQ(Shown(*button), "empty");  // the window face shows through
    button->SetDisablePicture(Solid(kDisabled));
    EXPECT_EQ(Shown(*button), "disabled");
    button->setEnabled(true);
    EXPECT_EQ(Shown(*button), "normal");
    button->SetDisablePicture(Solid(kHover));  // enabled: shown picture unchanged
    EXPECT_EQ(Shown(*button), "normal");
}

TEST_F(ButtonTest, PicturesAreCopies) {
    QImage mine = Solid(kHover);
    button->SetNormalPicture(mine);
    mine.fill(kPressed);
    EXPECT_EQ(Shown(*button), "hover");
    EXPECT_EQ(button->NormalPicture().pixelColor(0, 0), kHover);
}

TEST(SkinButtonCut, SetImagesFromSkinCutsAtTheBounds) {
    QWidget parent;
    parent.resize(100, 80);
    SkinButton b(&parent);
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.ShownPicture().width(), 0);
    b.setGeometry(30, 20, 8, 6);
    // Sources whose pixel colour encodes its position.
    auto source = [](int channel) {
        QImage img(100, 80, QImage::Format_RGB32);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                int c[3] = {0, 0, 0};
                c[channel] = x;
                c[(channel + 1) % 3] = y;
                img.setPixel(x, y, qRgb(c[0], c[1], c[2]));
            }
        return img;
    };
    b.SetImagesFromSkin(source(0), source(1), source(2));
    ASSERT_EQ(b.NormalPicture().size(), QSize(8, 6));
    EXPECT_EQ(b.NormalPicture().pixel(0, 0), qRgb(30, 20, 0));
    EXPECT_EQ(b.NormalPicture().pixel(7, 5), qRgb(37, 25, 0));
    EXPECT_EQ(b.MouseOverPicture().pixel(2, 3), qRgb(0, 32, 23));
    EXPECT_EQ(b.MouseClickPicture().pixel(4, 1), qRgb(21, 0, 34));
    EXPECT_EQ(b.ShownPicture(), b.NormalPicture());
    EXPECT_EQ(b.DisablePicture().width(), 0);

    // A later move does not cut again; bounds beyond the source stay black.
    b.move(95, 78);
    EXPECT_EQ(b.NormalPicture().pixel(0, 0), qRgb(30, 20, 0));
    b.SetImagesFromSkin(source(0), source(1), source(2));
    EXPECT_EQ(b.NormalPicture().pixel(0, 0), qRgb(95, 78, 0));
    EXPECT_EQ(b.NormalPicture().pixel(7, 5), qRgb(0, 0, 0));
}
