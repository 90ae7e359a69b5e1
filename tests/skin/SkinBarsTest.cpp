#include <QMenu>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "SkinFormFixture.h"
#include "base/SonvaraTimer.h"
#include "skin/JpegPicture.h"
#include "skin/SkinBars.h"
#include "skin/WindowMove.h"

using namespace SkinTest;

TEST(SkinBarsMath, ThumbFillAndPercent) {
    struct Thumb {
        int percent, x;
    } thumbs[] = {{-5, 1}, {0, 1}, {1, 1}, {50, 94}, {99, 187}, {100, 189}, {150, 189}};
    for (const auto& t : thumbs) EXPECT_EQ(SkinBars::SeekThumbX(200, 10, t.percent), t.x) << t.percent;

    struct Fill {
        int width, level, filled;
    } fills[] = {{49, 60, 29},  {49, 0, 0},    {49, 2, 0},  {49, 3, 1},
                 {49, 100, 49}, {49, 200, 49}, {200, 0, 2}, {200, 1, 2}};
    for (const auto& f : fills) EXPECT_EQ(SkinBars::VolumeFillWidth(f.width, f.level), f.filled) << f.level;

    struct Pointer {
        int x, width, percent;
    } pointers[] = {{1, 8, 12},  {3, 8, 38},    {0, 8, 0},        {4, 8, 50},
                    {8, 8, 100}, {-8, 8, -100}, {1000, 200, 500}, {5, 0, 0}};
    for (const auto& p : pointers) EXPECT_EQ(SkinBars::PercentFromPointer(p.x, p.width), p.percent) << p.x;

    struct Seek {
        int percent, seconds, position;
    } seeks[] = {{50, 5, 2},
                 {50, 3, 2},
                 {50, 7, 4},
                 {100, 5, 5},
                 {0, 5, 0},
                 {33, 10, 3},
                 {100, 2147483647, 2147483647}};
    for (const auto& s : seeks)
        EXPECT_EQ(PlayerCore::SecondsAtPercent(s.percent, s.seconds), s.position) << s.percent;
}

namespace {

// The first column of the bar's picture that shows colour c at mid height; -1 if none.
int FirstColumn(const QImage& img, const QColor& c) {
    for (int x = 0; x < img.width(); ++x)
        if (Near(img.pixel(x, img.height() / 2), c)) return x;
    return -1;
}

int CountColumns(const QImage& img, const QColor& c) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        if (Near(img.pixel(x, img.height() / 2), c)) ++n;
    return n;
}

}  // namespace

TEST_F(SkinForm, SeekBarDrawsTheThumbOverTheFace) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    const QImage& pic = form->TRACKBAR_SONG->Picture;
    struct Case {
        int percent;
        bool dragging;
        int x;
    } cases[] = {{0, false, 1}, {1, false, 1}, {50, false, 94}, {100, false, 189}, {50, true, 94}};
    for (const auto& c : cases) {
        form->DrawSeekBar(c.percent, c.dragging);
        const QColor thumb = c.dragging ? kDragThumb : kThumb;
        EXPECT_EQ(FirstColumn(pic, thumb), c.x) << c.percent;
        EXPECT_EQ(CountColumns(pic, thumb), 10) << c.percent;
        EXPECT_EQ(CountColumns(pic, kMain), 190) << c.percent;  // the rest is the face
    }
}

TEST_F(SkinForm, VolumeBarFillsFromTheLeft) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    const QImage& pic = form->PROGRESS_VOLUME->Picture;
    struct Case {
        int level, filled;
    } cases[] = {{60, 29}, {0, 0}, {2, 0}, {100, 49}, {50, 24}};
    for (const auto& c : cases) {
        form->DrawVolumeBar(c.level);
        EXPECT_EQ(CountColumns(pic, kDown), c.filled) << c.level;
        if (c.filled > 0) {
            EXPECT_EQ(FirstColumn(pic, kDown), 0) << c.level;
        }
        EXPECT_EQ(CountColumns(pic, kMain), 49 - c.filled) << c.level;
    }
}

namespace {

// A picture whose every pixel tells its place (and the picture, by its
// blue), so that a piece taken from the wrong place or the wrong picture shows.
bool WritePatterned(const QString& path, int width, int height, int blue) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb((x * 5) & 255, (y * 29) & 255, blue));
    return img.save(path, "JPG", 100);
}

// The pixels of `from` at `place`; what lies outside `from` is `outside`'s
// pixel there (null: black).
QImage PieceOf(const QImage& from, const QRect& place, const QImage& outside = QImage()) {
    QImage piece(place.size(), QImage::Format_RGB32);
    for (int y = 0; y < place.height(); ++y)
        for (int x = 0; x < place.width(); ++x) {
            const QPoint at = place.topLeft() + QPoint(x, y);
            QRgb c = qRgb(0, 0, 0);
            if (from.rect().contains(at))
                c = from.pixel(at);
            else if (outside.rect().contains(at))
                c = outside.pixel(at);
            piece.setPixel(x, y, c);
        }
    return piece;
}

}  // namespace

TEST_F(SkinForm, ButtonsAndTheVolumeBarShowTheirPlacesOfTheSkinPictures) {
    // The hover and pressed pictures the window's size, and narrower ones
    // that end inside the last button and inside the volume bar (at x 350
    // and 270; the bar spans 250 to 299).
    struct Case {
        const char* name;
        int overWidth, downWidth;
    } cases[] = {{"whole", 400, 400}, {"narrow", 350, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = MakeSkin(c.name);
        ASSERT_TRUE(WritePatterned(folder + "main.jpg", 400, 300, 40));
        ASSERT_TRUE(WritePatterned(folder + "over.jpg", c.overWidth, 300, 140));
        ASSERT_TRUE(WritePatterned(folder + "down.jpg", c.downWidth, 300, 240));
        ASSERT_EQ(Load(folder), "");
        const QImage main = LoadSkinPicture(folder + "main.jpg");
        const QImage over = LoadSkinPicture(folder + "over.jpg");
        const QImage down = LoadSkinPicture(folder + "down.jpg");

        for (SkinButton* b : {form->BUTTON_PLAY, form->BUTTON_SHUFFLE, form->BUTTON_QUIT}) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->NormalPicture(), PieceOf(main, b->geometry()));
            EXPECT_EQ(b->MouseOverPicture(), PieceOf(over, b->geometry()));
            EXPECT_EQ(b->MouseClickPicture(), PieceOf(down, b->geometry()));
        }

        TPictureControl* bar = form->PROGRESS_VOLUME;
        const QRect place = bar->geometry();
        for (const int level : {0, 30, 61, 100}) {
            SCOPED_TRACE(level);
            form->DrawVolumeBar(level);
            // The filled part from the pressed picture where it reaches, the
            // face everywhere else.
            const int filled = SkinBars::VolumeFillWidth(bar->width(), level);
            QImage expected = PieceOf(main, place);
            if (filled > 0) {
                const QRect fill(place.topLeft(), QSize(filled, place.height()));
                const QImage fillPiece = PieceOf(down, fill, main);
                for (int y = 0; y < fill.height(); ++y)
                    for (int x = 0; x < fill.width(); ++x) expected.setPixel(x, y, fillPiece.pixel(x, y));
            }
            EXPECT_EQ(bar->Picture.convertToFormat(QImage::Format_RGB32), expected);
        }
    }
}

TEST_F(SkinForm, SeekBarMouseDragsAndReleases) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    // A track of five seconds is started.
    form->TRACKBAR_SONG->setEnabled(true);
    form->State.StoppedFlag = false;
    form->State.TrackSeconds = 5;
    form->Timer3->SetEnabled(true);
    auto* bar = form->TRACKBAR_SONG;

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 4));
    EXPECT_TRUE(form->SeekDragging);
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_EQ(form->SeekPercent, 50);
    EXPECT_EQ(FirstColumn(bar->Picture, kDragThumb), 94);

    QTest::mouseMove(bar, QPoint(5000, 4));
    EXPECT_EQ(form->SeekPercent, 100);
    QTest::mouseMove(bar, QPoint(-5000, 4));
    EXPECT_EQ(form->SeekPercent, 0);
    QTest::mouseMove(bar, QPoint(100, 4));
    EXPECT_EQ(form->SeekPercent, 50);

    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 4));
    EXPECT_FALSE(form->SeekDragging);
    EXPECT_TRUE(form->Timer3->Enabled());
    EXPECT_EQ(FirstColumn(bar->Picture, kThumb), 94);
    form->Timer3->SetEnabled(false);

    // A press at the very left edge gives 0, drawn at the 1 % place.
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(0, 4));
    EXPECT_EQ(form->SeekPercent, 0);
    EXPECT_EQ(FirstColumn(bar->Picture, kDragThumb), 1);
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(0, 4));
    form->Timer3->SetEnabled(false);

    // Moves without a press do nothing.
    form->SeekPercent = 33;
    form->TRACKBAR_SONGMouseMove(Qt::NoButton, {}, 150, 4);
    EXPECT_EQ(form->SeekPercent, 33);
}

TEST_F(SkinForm, VolumeBarChangesOnlyWhileDragging) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    auto* bar = form->PROGRESS_VOLUME;
    form->State.VolumeLevel = 60;

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 4));
    EXPECT_TRUE(form->VolumeDragging);
    EXPECT_EQ(form->State.VolumeLevel, 60);  // a press alone changes nothing
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 4));
    EXPECT_FALSE(form->VolumeDragging);
    EXPECT_EQ(form->State.VolumeLevel, 60);
    EXPECT_EQ(CountColumns(bar->Picture, kDown), 29);

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 4));
    QTest::mouseMove(bar, QPoint(49, 4));
    EXPECT_EQ(form->State.VolumeLevel, 100);
    QTest::mouseMove(bar, QPoint(-100, 4));
    EXPECT_EQ(form->State.VolumeLevel, 0);
    QTest::mouseMove(bar, QPoint(1000, 4));
    EXPECT_EQ(form->State.VolumeLevel, 100);
    QTest::mouseMove(bar, QPoint(12, 4));
    EXPECT_EQ(form->State.VolumeLevel, 24);  // 12 / 49 = 24.49 %
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(12, 4));
    EXPECT_EQ(CountColumns(bar->Picture, kDown), 11);

    form->PROGRESS_VOLUMEMouseMove(Qt::NoButton, {}, 40, 4);
    EXPECT_EQ(form->State.VolumeLevel, 24);
}

TEST_F(SkinForm, DisabledBarLetsThePressReachTheFace) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QPoint onSeek = form->TRACKBAR_SONG->geometry().center();
    const QPoint onVolume = form->PROGRESS_VOLUME->geometry().center();
    struct Case {
        TPictureControl* bar;
        QPoint at;
        bool enabled;
        bool moves;
    } cases[] = {
        {form->TRACKBAR_SONG, onSeek, false, true},
        {form->TRACKBAR_SONG, onSeek, true, false},
        {form->PROGRESS_VOLUME, onVolume, false, true},
        {form->PROGRESS_VOLUME, onVolume, true, false},
    };
    QWindow* window = form->windowHandle();
    for (const auto& c : cases) {
        c.bar->setEnabled(c.enabled);
        form->SeekDragging = form->VolumeDragging = false;
        const int before = WindowMove::Requests();
        QTest::mousePress(window, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(WindowMove::Requests() - before, c.moves ? 1 : 0) << c.bar->objectName().toStdString();
        EXPECT_EQ(form->SeekDragging || form->VolumeDragging, !c.moves);
        QTest::mouseRelease(window, Qt::LeftButton, {}, c.at);
    }
    form->Timer3->SetEnabled(false);

    // The face itself moves the window, with any button but the right one.
    struct Press {
        QPoint at;
        Qt::MouseButton button;
        bool moves;
    } presses[] = {
        {QPoint(390, 290), Qt::LeftButton, true},
        {QPoint(390, 290), Qt::MiddleButton, true},
        {QPoint(390, 290), Qt::RightButton, false},
    };
    for (const auto& p : presses) {
        const int before = WindowMove::Requests();
        QTest::mousePress(window, p.button, {}, p.at);
        QTest::mouseRelease(window, p.button, {}, QPoint(399, 299));
        EXPECT_EQ(WindowMove::Requests() - before, p.moves ? 1 : 0)
            << p.at.x() << "," << p.at.y() << " " << p.button;
        form->PopupMenu3->hide();
    }
}

TEST_F(SkinForm, EveryEnabledControlTakesItsPress) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Every control that takes a press itself: the buttons, the bars, the
    // labels (the mode indicators shown), the playlist box and the
    // waveform panel.
    form->TRACKBAR_SONG->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(form->Opt_Mute), static_cast<QWidget*>(form->Opt_Repeat),
                       static_cast<QWidget*>(form->Opt_Shuffle)})
        w->show();
    std::vector<QWidget*> controls = {
        form->BUTTON_PLAY,     form->BUTTON_STOP,     form->BUTTON_SKIP,     form->BUTTON_REVERSE,
        form->BUTTON_MUTE,     form->BUTTON_REPEAT,   form->BUTTON_SHUFFLE,  form->BUTTON_PLAYLIST,
        form->BUTTON_ADD,      form->BUTTON_REMOVE,   form->BUTTON_LOAD,     form->BUTTON_SAVE,
        form->BUTTON_INTERNET, form->BUTTON_ABOUT,    form->BUTTON_MINIMIZE, form->BUTTON_QUIT,
        form->TRACKBAR_SONG,   form->PROGRESS_VOLUME, form->Curent_Time,     form->Total_Time,
        form->File_BitRate,    form->File_FreqRate,   form->Channel_Mode,    form->File_Format,
        form->List_Count,      form->Opt_Mute,        form->Opt_Repeat,      form->Opt_Shuffle,
        form->PLAY_LIST,       form->VIS_BOX};
    QWindow* window = form->windowHandle();
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // The press lands on the control (or a part of it) and nothing else.
        const QPoint at = control->geometry().center();
        QWidget* hit = form->childAt(at);
        ASSERT_TRUE(hit == control || control->isAncestorOf(hit));
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
            const int before = WindowMove::Requests();
            // Released on the bare face: a button's click does not run.
            QTest::mousePress(window, button, {}, at);
            QTest::mouseRelease(window, button, {}, QPoint(399, 299));
            EXPECT_EQ(WindowMove::Requests() - before, 0) << "button " << button;
        }
        form->SeekDragging = form->VolumeDragging = false;
    }
    form->Timer3->SetEnabled(false);
}

TEST_F(SkinForm, CollapseAndExpandKeepCornerAndOutline) {
    SkinBuilder b;
    b.Set("PLAYLISTPANEL", "1", "0,140");
    const QString folder = MakeSkin("a", b);
    ASSERT_EQ(Load(folder), "");
    form->move(30, 40);
    const QPoint corner = form->pos();
    const QRegion outline = form->mask();
    ASSERT_FALSE(outline.isEmpty());
    ASSERT_EQ(form->BUTTON_PLAYLIST->Tag, 1);

    form->BUTTON_PLAYLISTClick();
    EXPECT_EQ(form->size(), QSize(400, 140));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 0);
    EXPECT_EQ(form->pos(), corner);
    EXPECT_EQ(form->mask(), outline);
    EXPECT_EQ(form->PLAY_LIST->geometry(), QRect(22, 150, 300, 100));  // untouched

    form->BUTTON_PLAYLISTClick();
    EXPECT_EQ(form->size(), QSize(400, 300));
    EXPECT_EQ(form->BUTTON_PLAYLIST->Tag, 1);
    EXPECT_EQ(form->pos(), corner);
    EXPECT_EQ(form->mask(), outline);

    // The button's own click does the same.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->BUTTON_PLAYLIST, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->size(), QSize(400, 140));
}

TEST_F(SkinForm, RightButtonOnABarStaysWithTheBar) {
    // A window menu opened by the press would take the release, leaving the
    // seek drag on and the playback clock off.
    ASSERT_EQ(Load(MakeSkin("a")), "");
    form->TRACKBAR_SONG->setEnabled(true);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWindow* window = form->windowHandle();
    for (TPictureControl* bar : {form->TRACKBAR_SONG, form->PROGRESS_VOLUME}) {
        const QPoint at = bar->geometry().center();
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        EXPECT_FALSE(form->PopupMenu3->isVisible()) << bar->objectName().toStdString();
        EXPECT_FALSE(form->SeekDragging);
        EXPECT_FALSE(form->VolumeDragging);
    }
    EXPECT_TRUE(form->Timer3->Enabled());
    form->Timer3->SetEnabled(false);
}

namespace {
// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

TEST_F(SkinForm, TheSeekBarIsRedrawnOnlyWhenItsPictureChanges) {
    ASSERT_EQ(Load(MakeSkin("a")), "");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TestSupport::Pump(50);
    auto* bar = form->TRACKBAR_SONG;
    PaintCounter counter(bar);
    // Each step after the one before it.
    const struct {
        const char* what;
        int percent;
        bool dragging, redrawn;
        bool newSkin = false;
    } steps[] = {
        {"from the skin's 0 % to 30 %", 30, false, true},
        {"the same again", 30, false, false},
        {"0 %", 0, false, true},
        {"1 % stands where 0 % does", 1, false, false},
        {"the thumb moves", 50, false, true},
        {"a tick later", 50, false, false},
        {"the drag thumb", 50, true, true},
        {"dragged on the spot", 50, true, false},
        {"released", 50, false, true},
        {"a new skin", 50, false, true, true},
        {"after it, the same", 50, false, false},
    };
    for (const auto& s : steps) {
        const qint64 before = bar->Picture.cacheKey();
        const int paintsBefore = counter.paints;
        if (s.newSkin) {
            ASSERT_EQ(Load(MakeSkin("b")), "");  // it draws the bar anew itself
        }
        form->DrawSeekBar(s.percent, s.dragging);
        TestSupport::Pump(30);
        EXPECT_EQ(bar->Picture.cacheKey() != before, s.redrawn) << s.what;
        EXPECT_EQ(counter.paints > paintsBefore, s.redrawn) << s.what;
        EXPECT_EQ(FirstColumn(bar->Picture, s.dragging ? kDragThumb : kThumb),
                  SkinBars::SeekThumbX(bar->width(), 10, s.percent))
            << s.what;
    }
}
