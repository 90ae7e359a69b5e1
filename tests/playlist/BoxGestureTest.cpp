// Reordering entries by dragging them inside the playlist box.
#include "BoxFixture.h"

using namespace PlayListFunctions;

namespace {

class BoxGesture : public BoxTest::BoxFixture {};

TEST_F(BoxGesture, BoxIsOneSelectionBlackAndLimeWithThirteenPixelLines) {
    SetEntries("ABC", 0);
    EXPECT_EQ(box->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->visualItemRect(box->item(1)).height(), TPlayListBox::kItemHeight);
    EXPECT_EQ(box->visualItemRect(box->item(1)).top(), TPlayListBox::kItemHeight);
    const QImage face = box->grab().toImage();
    EXPECT_EQ(QColor(face.pixel(face.width() - 5, face.height() - 3)), QColor(Qt::black));
}

TEST_F(BoxGesture, PressOnALineSelectsItAndArmsWithBothIndices) {
    SetEntries("ABCDE", 0);
    Press(LinePoint(3));
    EXPECT_TRUE(form->DragArmed);
    EXPECT_EQ(form->PressIndex, 3);
    EXPECT_EQ(form->HoverIndex, 3);
    EXPECT_EQ(form->PressSelection, 3);
    MoveHeld(BlankPoint());
    EXPECT_EQ(form->HoverIndex, -1);
    EXPECT_EQ(box->SelectedLine(), 3) << "over blank space the selection stays";
    Release(BlankPoint());
}

TEST_F(BoxGesture, RightPressArmsWithoutMovingTheSelection) {
    SetEntries("ABCDE", 0, 1);
    Press(LinePoint(3), Qt::RightButton);
    EXPECT_TRUE(form->DragArmed);
    EXPECT_EQ(form->PressIndex, 3);
    EXPECT_EQ(form->PressSelection, 1);
    Release(LinePoint(3), Qt::RightButton);
    EXPECT_FALSE(form->DragArmed);
}

struct ReorderCase {
    const char* name;
    int current;
    int from;
    int to;  // -1: release over the blank space below the last line
    const char* letters;
    int selected;
    int currentAfter;
};

const ReorderCase kReorders[] = {
    {"down_past_the_current", 2, 1, 4, "ACDEB", 4, 1},
    {"up_before_the_current", 2, 4, 1, "AEBCD", 1, 3},
    {"the_current_itself", 1, 1, 3, "ACDBE", 3, 3},
    {"blank_space_moves_to_the_top", 0, 3, -1, "DABCE", 0, 1},
    {"last_to_first", 4, 4, 0, "EABCD", 0, 0},
};

class BoxReorder : public BoxTest::BoxFixture, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(BoxReorder, MovesTheEntryAndKeepsTheCurrentOne) {
    const ReorderCase& c = GetParam();
    SetEntries("ABCDE", c.current);
    const QString currentLocation = PlaylistLocations[c.current];
    if (c.to >= 0) {
        DragLine(c.from, c.to);
    } else {
        Press(LinePoint(c.from));
        MoveHeld(LinePoint(c.from + 1));
        MoveHeld(BlankPoint());
        Release(BlankPoint());
    }
    EXPECT_EQ(Letters(), QString(c.letters));
    EXPECT_EQ(BoxLetters(), QString(c.letters)) << "box and model stay line for entry";
    EXPECT_EQ(box->SelectedLine(), c.selected);
    EXPECT_EQ(CurrentIndex, c.currentAfter);
    EXPECT_EQ(PlaylistLocations[CurrentIndex], currentLocation);
    EXPECT_FALSE(form->DragArmed);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxReorder, ::testing::ValuesIn(kReorders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxGesture, DuplicateLocationsMakeTheFirstOfThemCurrent) {
    SetEntries("ABCD", 3);
    PlaylistLocations[1] = PlaylistLocations[3].toUpper();  // the same file, other letter case
    DragLine(0, 2);
    EXPECT_EQ(CurrentIndex, 0) << "the entry that was at 1 moved to 0 and is found first";
}

// Releases that change nothing: the model, the box and the current entry stay.
struct StillCase {
    const char* name;
    int current;
    int selectedBefore;
    std::function<void(BoxGesture&)> gesture;
    bool armedAfter;
};

TEST_F(BoxGesture, ReleasesThatChangeNothing) {
    const StillCase cases[] = {
        {"press_and_release_on_one_line", 2, 0, [](BoxGesture& t) { t.DragLine(3, 3); }, false},
        {"away_and_back_to_the_pressed_line", 2, 0,
         [](BoxGesture& t) {
             t.Press(t.LinePoint(1));
             t.MoveHeld(t.LinePoint(3));
             t.MoveHeld(t.LinePoint(1));
             t.Release(t.LinePoint(1));
         },
         false},
        {"press_on_blank_space_then_a_line", 2, 0,
         [](BoxGesture& t) {
             t.Press(t.BlankPoint());
             t.MoveHeld(t.LinePoint(2));
             t.Release(t.LinePoint(2));
         },
         false},
        {"no_current_entry", -1, 0, [](BoxGesture& t) { t.DragLine(1, 3); }, false},
        {"current_index_beyond_the_list", 9, 0, [](BoxGesture& t) { t.DragLine(1, 3); }, false},
        {"blank_to_blank_from_the_top", 2, 0,
         [](BoxGesture& t) {
             t.Press(t.BlankPoint());
             t.MoveHeld(t.BlankPoint());
             t.Release(t.BlankPoint());
         },
         false},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntries("ABCDE", c.current, c.selectedBefore);
        c.gesture(*this);
        EXPECT_EQ(Letters(), QString("ABCDE"));
        EXPECT_EQ(BoxLetters(), QString("ABCDE"));
        EXPECT_EQ(CurrentIndex, c.current);
        EXPECT_EQ(form->DragArmed, c.armedAfter);
    }
}

TEST_F(BoxGesture, ReleaseOutsideTheBoxRestoresTheSelectionOfThePress) {
    SetEntries("ABCDE", 0);
    int drags = 0;
    TDropSource::SetDragRunner([&](const QMimeData&, Qt::DropActions, Qt::DropAction) {
        ++drags;
        return Qt::IgnoreAction;
    });
    Press(LinePoint(1));
    MoveHeld(LinePoint(3));
    EXPECT_EQ(box->SelectedLine(), 3) << "the selection follows the held pointer";
    Release(OutsidePoint());
    EXPECT_EQ(box->SelectedLine(), 1);
    EXPECT_FALSE(form->DragArmed);
    EXPECT_EQ(Letters(), QString("ABCDE"));
    EXPECT_EQ(drags, 0);
}

TEST_F(BoxGesture, WithoutASelectionTheReleaseMovesNothingAndStaysArmed) {
    SetEntries("ABCDE", 0);
    Press(LinePoint(1));
    MoveHeld(LinePoint(3));
    box->SelectLine(-1);
    Release(LinePoint(3));
    EXPECT_EQ(Letters(), QString("ABCDE"));
    EXPECT_TRUE(form->DragArmed);
}

TEST_F(BoxGesture, DoubleClickStartsTheLineInsteadOfThePlayingOne) {
    SetEntries("ABCDE", 0, 0);
    form->BUTTON_PLAYClick();
    ASSERT_FALSE(form->State.StoppedFlag);
    ASSERT_EQ(CurrentIndex, 0);
    Press(LinePoint(3));
    Release(LinePoint(3));
    Mouse(QEvent::MouseButtonDblClick, LinePoint(3), Qt::LeftButton, Qt::LeftButton);
    Release(LinePoint(3));
    EXPECT_EQ(CurrentIndex, 3);
    EXPECT_FALSE(form->State.StoppedFlag);
    EXPECT_EQ(Letters(), QString("ABCDE"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace
