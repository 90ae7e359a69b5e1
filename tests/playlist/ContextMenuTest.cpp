// The window menu and the playlist box's menu open when the right button is
// released, at the release point: a right-drag never picks an item, and the
// box's right-button gesture reorders.
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "BoxFixture.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"

using namespace PlayListFunctions;

namespace {

class ContextMenu : public BoxTest::BoxFixture {
public:
    void SetUp() override {
        BoxFixture::SetUp();
        // The skin's whole window, the box at the skin's place with room for
        // twelve lines, over none of the other controls.
        form->resize(form->SkinWidth, form->SkinHeight);
        box->setGeometry(form->PLAY_LIST->x(), 208, 300, 12 * TPlayListBox::kItemHeight);
    }

    QWindow* Window() const { return form->windowHandle(); }
    QPoint InWindow(QPoint boxPoint) const { return box->viewport()->mapTo(form.get(), boxPoint); }

    // A point of the bare face inside the outline whose neighbour at
    // `offset` is bare face too.
    QPoint FacePoint(QPoint offset = QPoint()) const {
        const auto bare = [&](QPoint p) {
            return !form->childAt(p) && (form->mask().isEmpty() || form->mask().contains(p));
        };
        for (int y = 20; y < 200; y += 2)
            for (int x = 150; x < 300; x += 2)
                if (bare(QPoint(x, y)) && bare(QPoint(x, y) + offset)) return QPoint(x, y);
        ADD_FAILURE() << "the skin has no bare face for the test";
        return QPoint(390, 20);
    }

    // Every item of both menus, counted when triggered.
    int Triggered() const { return triggered; }
    void CountTriggers() {
        for (QMenu* menu : {form->PopupMenu3, form->PopupMenu4, form->N8})
            for (QAction* a : menu->actions())
                QObject::connect(a, &QAction::triggered, form.get(), [this] { ++triggered; });
    }
    // Where an item would be if its menu had opened at `at` (window coordinates).
    static QPoint ItemSpot(QMenu* menu, QAction* item, QPoint at) {
        menu->ensurePolished();
        menu->adjustSize();
        return at + menu->actionGeometry(item).center();
    }

    // A right press at `from`, moves there and to `to`, a release at `to`.
    void RightDrag(QPoint from, QPoint to) {
        QTest::mousePress(Window(), Qt::RightButton, {}, from);
        TestSupport::Pump(20);
        const QPoint mid = (from + to) / 2;
        for (QPoint p : {from + QPoint(1, 1), mid, to}) {
            QTest::mouseMove(Window(), p);
            TestSupport::Pump(10);
        }
        pressedMenus = form->PopupMenu3->isVisible() || form->PopupMenu4->isVisible();
        QTest::mouseRelease(Window(), Qt::RightButton, {}, to);
        TestSupport::Pump(50);
    }

    bool pressedMenus = false;  // a menu was open before the release

private:
    int triggered = 0;
};

}  // namespace

// Right-drags onto the places where the menu's items would be had it opened
// on the press: nothing is picked; on the face the window menu opens at the
// release point, in the box the gesture moves the entry and the box's menu
// opens there.
TEST_F(ContextMenu, ARightDragPicksNoItemAndTheMenuOpensAtTheRelease) {
    struct Case {
        const char* name;
        bool inBox;
        int line;  // pressed line (in the box)
        QAction* TForm1::*item;
    } cases[] = {
        {"face_onto_close", false, 0, &TForm1::N10},
        {"face_onto_minimise", false, 0, &TForm1::N9},
        {"box_onto_shuffle", true, 0, &TForm1::N12},
        {"box_onto_remove", true, 1, &TForm1::N6},
    };
    CountTriggers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntries("ABCDEFGHIJ", 2, 2);
        QMenu* menu = c.inBox ? form->PopupMenu4 : form->PopupMenu3;
        const QPoint from = c.inBox
                                ? InWindow(QPoint(12, box->visualItemRect(box->item(c.line)).center().y()))
                                : FacePoint(ItemSpot(menu, form.get()->*c.item, QPoint()));
        const QPoint to = ItemSpot(menu, form.get()->*c.item, from);
        // Where the release lands: on the face, or on a line of the box.
        const int hover = c.inBox ? box->ItemAtPos(box->viewport()->mapFrom(form.get(), to)) : -1;
        ASSERT_EQ(form->childAt(to) == nullptr || form->childAt(to) == form.get(), !c.inBox)
            << "release on the face";
        if (c.inBox) {
            ASSERT_GT(hover, c.line) << "release on a lower line of the box";
        }

        RightDrag(from, to);
        EXPECT_FALSE(pressedMenus) << "a menu opened on the press";
        EXPECT_EQ(Triggered(), 0);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isMinimized());
        QString expected = "ABCDEFGHIJ";
        if (c.inBox) {
            expected.insert(hover + 1, expected[c.line]);
            expected.remove(c.line, 1);
        }
        EXPECT_EQ(Letters(), expected);
        EXPECT_EQ(BoxLetters(), expected);
        if (c.inBox) {
            EXPECT_EQ(box->SelectedLine(), hover);
        }
        EXPECT_EQ(PathOf('C'), PlaylistLocations.value(CurrentIndex)) << "the current entry stays current";

        // The menu of the pressed control is open at the release point.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return menu->isVisible(); }, 1000));
        EXPECT_EQ(menu->pos(), form->mapToGlobal(to));
        EXPECT_FALSE((c.inBox ? form->PopupMenu3 : form->PopupMenu4)->isVisible());
        menu->hide();
        TestSupport::Pump(20);
    }
}

// A right click (press and release in place) opens the menu; on a bar that
// keeps the right button it opens none, on a disabled bar the window menu.
TEST_F(ContextMenu, ARightClickOpensTheMenuOfThePressedControl) {
    SetEntries("ABC", 0, 0);
    struct Case {
        const char* name;
        std::function<QWidget*()> control;  // nullptr: the face
        std::function<void()> before;
        QMenu* TForm1::*menu;  // nullptr: none
    } cases[] = {
        {"face", [] { return nullptr; }, [] {}, &TForm1::PopupMenu3},
        {"button", [&] { return form->BUTTON_STOP; }, [] {}, &TForm1::PopupMenu3},
        {"label", [&] { return form->Total_Time; }, [] {}, &TForm1::PopupMenu3},
        {"box", [&] { return box; }, [] {}, &TForm1::PopupMenu4},
        {"enabled_volume_bar", [&] { return form->PROGRESS_VOLUME; },
         [&] { form->PROGRESS_VOLUME->setEnabled(true); }, nullptr},
        {"disabled_volume_bar", [&] { return form->PROGRESS_VOLUME; },
         [&] { form->PROGRESS_VOLUME->setEnabled(false); }, &TForm1::PopupMenu3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        QWidget* control = c.control();
        const QPoint at = !control         ? FacePoint()
                          : control == box ? InWindow(LinePoint(1))
                                           : control->geometry().center();
        QWidget* hit = form->childAt(at);
        ASSERT_TRUE(control ? hit == control || control->isAncestorOf(hit) : hit == nullptr)
            << "the press lands there";
        QTest::mousePress(Window(), Qt::RightButton, {}, at);
        TestSupport::Pump(20);
        EXPECT_FALSE(form->PopupMenu3->isVisible() || form->PopupMenu4->isVisible()) << "open on the press";
        QTest::mouseRelease(Window(), Qt::RightButton, {}, at);
        TestSupport::Pump(50);
        for (QMenu* menu : {form->PopupMenu3, form->PopupMenu4}) {
            const bool wanted = c.menu && form.get()->*c.menu == menu;
            EXPECT_EQ(menu->isVisible(), wanted) << (menu == form->PopupMenu3 ? "window menu" : "box menu");
            if (wanted) {
                EXPECT_EQ(menu->pos(), form->mapToGlobal(at));
            }
            menu->hide();
        }
        form->VolumeDragging = false;
        TestSupport::Pump(20);
    }
    EXPECT_EQ(Letters(), "ABC");
}

// The menu key asks at once: the box's menu from the box, the window menu
// from the window; a press-time request from either opens nothing.
TEST_F(ContextMenu, AKeyboardRequestOpensTheMenuAtOnce) {
    SetEntries("ABC", 0, 0);
    struct Case {
        const char* name;
        QWidget* to;
        QContextMenuEvent::Reason reason;
        QMenu* opens;
    } cases[] = {
        {"keyboard_in_the_box", box, QContextMenuEvent::Keyboard, form->PopupMenu4},
        {"keyboard_in_the_window", form.get(), QContextMenuEvent::Keyboard, form->PopupMenu3},
        {"press_in_the_box", box->viewport(), QContextMenuEvent::Mouse, nullptr},
        {"press_in_the_window", form.get(), QContextMenuEvent::Mouse, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QContextMenuEvent e(c.reason, QPoint(5, 5), c.to->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(c.to, &e);
        TestSupport::Pump(20);
        for (QMenu* menu : {form->PopupMenu3, form->PopupMenu4}) {
            EXPECT_EQ(menu->isVisible(), menu == c.opens);
            menu->hide();
        }
    }
}
