// The scrolling title line: standing and scrolling, the same text again,
// wrapping, pushing with the mouse, the pause after a release, the mouse
// events passed on, growth for a taller font and the painted background.
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "display/ImgRunString.h"
#include "display/TitleLabel.h"

namespace {

const QString kShort = QStringLiteral("Sonvara");
const QString kLong = QStringLiteral("Artist — a rather long track title that does not fit the line at all");

class Title : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 60);
        title = new TImgRunString(&window);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        title->setFont(f);
        title->setGeometry(10, 5, 200, 13);
        title->Loaded();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Ticks come from the tests, never from the clock.
        title->SetInterval(1000000);
    }

    int Width(const QString& text) const { return QFontMetrics(title->font()).horizontalAdvance(text); }
    QPoint LabelPos() const { return title->TextLabel()->pos(); }
    // A point of the label (label coordinates) in the window's coordinates.
    QPoint OnLabel(int x, int y) const { return title->TextLabel()->mapTo(&window, QPoint(x, y)); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) title->Tick();
    }
    QWindow* Win() { return window.windowHandle(); }
    // A short text standing at (5, 0) that the mouse may push, scrolling on.
    void GrabbableShortText() {
        title->MoveByMouse = true;
        title->SetRun(true);
        title->SetText(kShort);
        title->Tick();
    }

    QWidget window;
    TImgRunString* title = nullptr;
};

}  // namespace

TEST_F(Title, ATextNarrowerThanWidthMinusFiveStandsAtFiveElseScrolls) {
    const QString text = QStringLiteral("Sonvara Project Version 1.0");
    const int w = Width(text);
    const struct {
        int controlWidth;
        QPoint afterTick;
    } cases[] = {
        {w + 5, QPoint(w + 4, -1)},  // exactly width − 5: scrolls one step from the right edge
        {w + 6, QPoint(5, 0)},       // one pixel narrower: stands
    };
    title->SetText(text);
    for (const auto& c : cases) {
        title->resize(c.controlWidth, title->height());
        EXPECT_EQ(LabelPos().x(), c.controlWidth) << "a resize restarts at the right edge";
        title->Tick();
        EXPECT_EQ(LabelPos(), c.afterTick) << "width " << c.controlWidth << " text " << w;
        EXPECT_EQ(title->VerticalOffset(), c.afterTick.y());
    }
}

TEST_F(Title, TheSameTextKeepsItsPlaceAnotherRestartsAtTheRightEdge) {
    title->SetText(kLong);
    Ticks(3);
    EXPECT_EQ(LabelPos(), QPoint(197, -1));
    title->SetText(kLong);
    EXPECT_EQ(title->Position(), 197);
    EXPECT_EQ(LabelPos(), QPoint(197, -1));
    title->SetText(kLong + QStringLiteral("!"));
    EXPECT_EQ(title->Position(), 200);
    EXPECT_EQ(LabelPos(), QPoint(200, -1));
    EXPECT_EQ(title->TextLabel()->text(), kLong + QStringLiteral("!"));
}

TEST_F(Title, AScrollingTextReentersAtTheRightEdgeOnceItHasLeft) {
    title->SetText(kLong);
    const int w = Width(kLong);
    ASSERT_GE(w, 195);
    Ticks(200 + w);
    EXPECT_EQ(LabelPos().x(), -w) << "the last column of the text is still in";
    title->Tick();
    EXPECT_EQ(LabelPos().x(), 200);
    title->Step = 4;
    title->Tick();
    EXPECT_EQ(LabelPos().x(), 196);
}

TEST_F(Title, PlacingWithAnUnchangedLeftEdgeLeavesTheTopAlone) {
    // A scrolling text that reaches x 5 (top −1) and then fits after a font
    // change stands at x 5 again: the left edge is unchanged, so is the top.
    const QString text = QStringLiteral("Sonvara Project Version 1.0");
    title->resize(Width(text), title->height());
    title->SetText(text);
    Ticks(title->width() - 5);
    ASSERT_EQ(LabelPos(), QPoint(5, -1));
    QFont small = title->font();
    small.setPixelSize(6);
    title->setFont(small);
    ASSERT_LT(Width(text), title->width() - 5);
    title->Tick();
    EXPECT_EQ(title->Position(), 5);
    EXPECT_EQ(title->VerticalOffset(), 0);
    EXPECT_EQ(LabelPos(), QPoint(5, -1));
}

TEST_F(Title, PushedRightItStopsAtTheRightEdgeAndAShortTextReturnsToFive) {
    GrabbableShortText();
    ASSERT_EQ(LabelPos(), QPoint(5, 0));

    QTest::mousePress(Win(), Qt::LeftButton, {}, OnLabel(2, 3));
    EXPECT_TRUE(title->DOWN());
    EXPECT_FALSE(title->Scrolling()) << "the text is held";
    QTest::mouseMove(Win(), OnLabel(2 + 150, 3));
    EXPECT_EQ(LabelPos(), QPoint(155, 0)) << "the label follows the mouse";
    QTest::mouseMove(Win(), OnLabel(2 + 100, 3));
    EXPECT_EQ(LabelPos(), QPoint(200, 0)) << "stopped at the right edge";
    EXPECT_EQ(title->Position(), 200);

    QTest::mouseRelease(Win(), Qt::LeftButton, {}, OnLabel(2, 3));
    EXPECT_FALSE(title->DOWN());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return title->Scrolling(); }, 3000));
    title->Tick();
    EXPECT_EQ(LabelPos(), QPoint(5, 0));
}

TEST_F(Title, PushedLeftThereIsNoLimitAndTheTextComesInAgainFromTheRight) {
    title->MoveByMouse = true;
    title->SetText(kLong);
    Ticks(50);
    ASSERT_EQ(LabelPos(), QPoint(150, -1));
    const int w = Width(kLong);

    QTest::mousePress(Win(), Qt::RightButton, {}, OnLabel(4, 4));  // any button grabs
    ASSERT_TRUE(title->DOWN());
    QTest::mouseMove(Win(), OnLabel(4 - (150 + w + 30), 4));
    EXPECT_EQ(title->Position(), -w - 30);
    EXPECT_EQ(LabelPos(), QPoint(-w - 30, -1));
    QTest::mouseRelease(Win(), Qt::RightButton, {}, OnLabel(4, 4));

    ASSERT_TRUE(TestSupport::WaitUntil([&] { return title->Scrolling(); }, 3000))
        << "after the pause the timer runs, whatever Run says";
    EXPECT_FALSE(title->Run());
    title->Tick();
    EXPECT_EQ(LabelPos(), QPoint(200, -1));
}

TEST_F(Title, TheReleasePauseLetsTheWindowGoOn) {
    GrabbableShortText();
    QTest::mousePress(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
    bool ranDuringPause = false;
    bool scrollingThen = true;
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
    // A freezing wait would have returned with the timer already running.
    EXPECT_FALSE(title->Scrolling());
    QTimer::singleShot(20, [&] {
        ranDuringPause = true;
        scrollingThen = title->Scrolling();
    });
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return title->Scrolling(); }, 3000));
    EXPECT_TRUE(ranDuringPause);
    EXPECT_FALSE(scrollingThen) << "events ran while the title still rested";
}

TEST_F(Title, APressDuringThePauseKeepsTheTextHeld) {
    GrabbableShortText();
    QTest::mousePress(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
    QTest::mousePress(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
    TestSupport::Pump(TImgRunString::kReleasePauseMs + 200);
    EXPECT_TRUE(title->DOWN());
    EXPECT_FALSE(title->Scrolling()) << "the earlier release must not start the timer under the mouse";
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, OnLabel(1, 1));
}

TEST_F(Title, MouseEventsArePassedOnWithTheRightSender) {
    struct Call {
        QObject* sender;
        Qt::MouseButton button;
        QPoint at;
    };
    std::vector<Call> downs, ups;
    title->OnMouseDown = [&](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        downs.push_back({s, b, QPoint(x, y)});
    };
    title->OnMouseUp = [&](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        ups.push_back({s, b, QPoint(x, y)});
    };
    title->SetText(kShort);
    title->Tick();  // the text stands at (5, 0), the rest of the line is free
    const QPoint beside = title->mapTo(&window, QPoint(150, 5));

    const struct {
        bool moveByMouse;
        QPoint at;
        QObject* sender;  // nullptr: nothing passed on
        QPoint local;
    } cases[] = {
        {false, OnLabel(3, 4), title->TextLabel(), QPoint(3, 4)},
        {false, beside, title, QPoint(150, 5)},
        {true, OnLabel(3, 4), nullptr, {}},
        {true, beside, title, QPoint(150, 5)},
    };
    for (const auto& c : cases) {
        downs.clear();
        ups.clear();
        title->MoveByMouse = c.moveByMouse;
        QTest::mousePress(Win(), Qt::LeftButton, {}, c.at);
        QTest::mouseMove(Win(), c.at + QPoint(7, 0));
        QTest::mouseRelease(Win(), Qt::LeftButton, {}, c.at + QPoint(7, 0));
        if (c.sender == nullptr) {
            EXPECT_TRUE(downs.empty() && ups.empty()) << "a grab is not passed on";
        } else {
            ASSERT_EQ(downs.size(), 1u) << "move by mouse " << c.moveByMouse;
            EXPECT_EQ(downs[0].sender, c.sender);
            EXPECT_EQ(downs[0].button, Qt::LeftButton);
            EXPECT_EQ(downs[0].at, c.local) << "in the sender's own coordinates";
            ASSERT_EQ(ups.size(), 1u);
            EXPECT_EQ(ups[0].sender, c.sender);
        }
        if (!c.moveByMouse) {
            EXPECT_EQ(LabelPos(), QPoint(5, 0)) << "moves are not passed on and move nothing";
        }
        TestSupport::Pump(TImgRunString::kReleasePauseMs + 50);
        title->Tick();
    }
}

TEST_F(Title, ATallerFontGrowsTheControlAndNothingShrinksIt) {
    const int start = title->height();
    QFont big = title->font();
    big.setPixelSize(30);
    title->setFont(big);
    const int tall = QFontMetrics(big).height();
    ASSERT_GT(tall, start);
    EXPECT_EQ(title->height(), tall) << "the skin's font reaches the control at once";
    EXPECT_EQ(title->TextLabel()->font().pixelSize(), 30);

    title->resize(title->width(), 5);
    EXPECT_EQ(title->height(), tall) << "a resize grows it back to the text";

    QFont small = title->font();
    small.setPixelSize(8);
    title->setFont(small);
    EXPECT_EQ(title->height(), tall) << "never shrinks";
}

TEST_F(Title, TitlesAreShownAsPlainText) {
    const QString text = QStringLiteral("<b>R&B</b> & &Co");
    title->SetText(text);
    EXPECT_EQ(title->TextLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->TextLabel()->width(), Width(text)) << "the label is as wide as the literal text";
}

TEST_F(Title, PaintsThePieceOfThePictureUnderIt) {
    QImage skin(400, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x) skin.setPixel(x, y, qRgb(x % 256, y * 4, x / 256 * 100 + 50));
    title->SetText(QString());

    const QColor silver(0xC0, 0xC0, 0xC0);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, silver);
    title->setPalette(pal);
    EXPECT_EQ(QColor(title->grab().toImage().pixel(3, 3)), silver) << "no picture: the colour";

    const struct { QRect bounds; } cases[] = {{QRect(10, 5, 200, 13)}, {QRect(30, 20, 350, 30)}};
    for (const auto& c : cases) {
        title->setGeometry(c.bounds);
        title->SetMain(skin);
        EXPECT_EQ(title->SourceRect(), c.bounds);
        const QImage shown = title->grab().toImage();
        const QPoint probes[] = {{0, 0},
                                 {c.bounds.width() - 1, 0},
                                 {0, c.bounds.height() - 1},
                                 {c.bounds.width() - 1, c.bounds.height() - 1},
                                 {c.bounds.width() / 2, 7}};
        for (const QPoint& p : probes)
            EXPECT_EQ(QColor(shown.pixel(p)), QColor(skin.pixel(c.bounds.topLeft() + p)))
                << "bounds " << c.bounds.x() << "," << c.bounds.y() << " at " << p.x() << "," << p.y();
    }

    // Moving the control later does not move the cut: the rectangle is the one
    // taken when the picture was given.
    const QRect taken = title->SourceRect();
    title->move(0, 0);
    EXPECT_EQ(QColor(title->grab().toImage().pixel(0, 0)), QColor(skin.pixel(taken.topLeft())));

    // Where the picture ends the colour shows, and a new colour shows at once
    // (the strip is cut once, not at every paint, so it must be cut again).
    title->setGeometry(10, 5, 200, 13);
    title->SetMain(skin.copy(0, 0, 50, 10));
    EXPECT_EQ(QColor(title->grab().toImage().pixel(100, 10)), silver);
    pal.setColor(QPalette::Window, Qt::green);
    title->setPalette(pal);
    const QImage recoloured = title->grab().toImage();
    EXPECT_EQ(QColor(recoloured.pixel(100, 10)), QColor(Qt::green));
    EXPECT_EQ(QColor(recoloured.pixel(0, 0)), QColor(skin.pixel(10, 5))) << "and the picture stays";
}

TEST_F(Title, ItsTimerRunsOnlyWhileTheTextCanMove) {
    // Every step of the table comes after the one before it.
    QFont big = title->font();
    big.setPixelSize(60);
    const struct {
        const char* what;
        std::function<void()> change;
        bool scrolling;
    } steps[] = {
        {"a text that fits, before its first tick", [&] { title->SetText(kShort); }, true},
        {"it has reached its place", [&] { title->Tick(); }, false},
        {"it stays put", [&] { Ticks(3); }, false},
        {"a font too wide for the line", [&] { title->setFont(big); }, true},
        {"that text scrolls on", [&] { Ticks(3); }, true},
        {"the small font again: it fits", [&] { title->setFont(QFont(title->font().family(), 6)); }, true},
        {"and stands", [&] { title->Tick(); }, false},
        {"a new size: it comes in again", [&] { title->resize(150, title->height()); }, true},
        {"and stands", [&] { title->Tick(); }, false},
        {"a long text", [&] { title->SetText(kLong); }, true},
        {"keeps moving", [&] { Ticks(5); }, true},
        {"out of sight it stands", [&] { title->SetOutOfSight(true); }, false},
        {"a new text out of sight", [&] { title->SetText(kLong + "?"); }, false},
        {"in sight again it moves", [&] { title->SetOutOfSight(false); }, true},
        {"run off: nothing wakes it",
         [&] {
             title->SetRun(false);
             title->SetText(kShort + "!");
         },
         false},
    };
    title->SetRun(true);
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(title->Scrolling(), s.scrolling) << s.what;
    }
    title->SetRun(true);
    EXPECT_TRUE(title->Scrolling()) << "run on again";
    title->Tick();
    EXPECT_EQ(title->Position(), TImgRunString::kLeftMargin);
    EXPECT_FALSE(title->Scrolling());
}

// Following the window's frames, the text keeps its own pace: a step falls
// due every interval and is taken on the first frame at or after it, one a
// frame at most; its own timer rests meanwhile and takes over again after.
TEST_F(Title, FollowingTheFramesKeepsThePaceOfItsInterval) {
    title->SetInterval(31);
    title->SetRun(true);
    title->SetText(kLong);
    title->FollowFrames(true);
    const int start = title->Position();
    QTest::qWait(80);
    EXPECT_EQ(title->Position(), start) << "its own timer rests while the frames bring the steps";
    EXPECT_TRUE(title->Scrolling());

    const struct {
        const char* what;
        int frameMs, untilMs, steps;
    } paces[] = {
        // Frames every 15 ms up to 990 ms: the steps due at 31, 62, ... 961.
        {"frames on time", 15, 990, 990 / 31},
        // Frames slower than the steps: one step a frame, never a hurry.
        {"frames every 50 ms", 50, 1000, 20},
    };
    for (const auto& p : paces) {
        title->FollowFrames(false);
        title->FollowFrames(true);
        const int before = title->Position();
        for (int t = p.frameMs; t <= p.untilMs; t += p.frameMs) title->FrameTickAt(t);
        EXPECT_EQ(before - title->Position(), p.steps * title->Step) << p.what;
    }

    title->FollowFrames(false);
    const int now = title->Position();
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return title->Position() < now; }, 2000))
        << "its own timer ticks again";
}

// The moving text is laid out and drawn once, then copied at every step; it
// looks exactly as a plain label draws it, and a new text, colour or font is
// drawn anew.
TEST_F(Title, TheTextIsDrawnOnceAndCopiedWhileItMoves) {
    auto* label = static_cast<TTitleLabel*>(title->TextLabel());
    const auto drawn = [](QWidget& w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x20, 0x40, 0x60));
        w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());  // no background
        return image;
    };
    const auto plain = [&] {
        QLabel reference;
        reference.setTextFormat(Qt::PlainText);
        reference.setMargin(0);
        reference.setIndent(0);
        reference.setFont(label->font());
        reference.setPalette(label->palette());
        reference.setText(label->text());
        reference.resize(label->size());
        return drawn(reference);
    };
    title->SetRun(true);
    title->SetText(kLong);
    EXPECT_EQ(drawn(*label), plain()) << "the same pixels as a plain label";
    const int once = label->Renders();

    Ticks(5);
    label->repaint();
    drawn(*label);
    EXPECT_EQ(label->Renders(), once) << "moving draws no text";

    QPalette red = label->palette();
    red.setColor(label->foregroundRole(), Qt::red);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"another text", [&] { title->SetText(kLong + "?"); }},
        {"another colour", [&] { label->setPalette(red); }},
        {"another font", [&] { title->setFont(QFont(title->font().family(), 14)); }},
    };
    for (const auto& c : changes) {
        const int before = label->Renders();
        c.change();
        EXPECT_EQ(drawn(*label), plain()) << c.what;
        EXPECT_EQ(label->Renders(), before + 1) << c.what;
    }
}

// What a step on a frame puts on the screen is what Qt paints for the
// control: the strip of the picture and the text over it, wherever the text
// stands (coming in at the right edge, inside, half gone at the left, a text
// that fits at its place), on a picture and on the plain colour.
TEST_F(Title, TheComposedControlIsWhatARepaintPaints) {
    QImage skin(400, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x) skin.setPixel(x, y, qRgb((x * 3) % 256, y * 4, 255 - x % 256));
    QPalette pal = title->TextLabel()->palette();
    pal.setColor(title->TextLabel()->foregroundRole(), QColor(250, 240, 20));
    title->TextLabel()->setPalette(pal);
    title->SetRun(true);
    const struct {
        const char* what;
        bool picture;
        QString text;
        int ticks;
    } cases[] = {
        {"just in at the right edge", true, kLong, 12},
        {"coming in", true, kLong, 40},
        {"inside", true, kLong, 200},
        {"half gone at the left", true, kLong, 200 + Width(kLong) / 2 + 100},
        {"a text that fits", true, kShort, 1},
        {"no picture", false, kLong, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        title->SetMain(c.picture ? skin : QImage());
        title->SetText(QString());
        title->SetText(c.text);
        Ticks(c.ticks);
        const QImage composed = title->Composed();
        ASSERT_FALSE(composed.isNull());
        const QImage painted = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(composed.size(), painted.size());
        int differing = 0, text = 0;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x) {
                differing += composed.pixel(x, y) != painted.pixel(x, y);
                {
                    const QRgb p = painted.pixel(x, y);
                    text += qRed(p) > 240 && qGreen(p) > 230 && qBlue(p) < 100;
                }
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(text, 0) << "some of the text is in sight";
    }
}
