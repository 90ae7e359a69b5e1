// Removing entries through the remove menu and the box's context menu, and shuffling.
#include <QMenu>
#include <QSet>
#include <QtTest/QTest>

#include "BoxFixture.h"
#include "skin/SkinButton.h"

using namespace PlayListFunctions;

namespace {

class BoxRemove : public BoxTest::BoxFixture {};

struct RemoveCase {
    const char* name;
    const char* letters;
    int current;
    int selected;  // -1: no line selected
    const char* lettersAfter;
    int currentAfter;
    int selectedAfter;
};

TEST_F(BoxRemove, RemoveSelected) {
    const RemoveCase cases[] = {
        {"before_the_current_keeps_it_current", "ABCDE", 4, 2, "ABDE", 3, 3},
        {"the_current_makes_the_one_before_current", "ABCDE", 4, 4, "ABCD", 3, 3},
        {"the_first_while_current_leaves_none", "ABC", 0, 0, "BC", -1, -1},
        {"after_the_current_keeps_it_and_selects_it", "ABCDE", 1, 3, "ABCE", 1, 1},
        {"the_only_entry", "A", 0, 0, "", 0, -1},
        {"no_selection_removes_nothing", "ABC", 1, -1, "ABC", 1, -1},
        {"an_empty_box_removes_nothing", "", 0, -1, "", 0, -1},
        {"current_beyond_the_list_moves_down_by_one", "ABC", 7, 1, "AC", 6, -1},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntries(c.letters, c.current, c.selected);
        const QString countText = form->List_Count->text();
        form->N4Click();
        EXPECT_EQ(Letters(), QString(c.lettersAfter));
        EXPECT_EQ(BoxLetters(), QString(c.lettersAfter));
        EXPECT_EQ(CurrentIndex, c.currentAfter);
        EXPECT_EQ(box->SelectedLine(), c.selectedAfter);
        EXPECT_EQ(form->List_Count->text(), countText) << "the count label is not rewritten";
    }
}

TEST_F(BoxRemove, RemovingThePlayingEntryKeepsPlaying) {
    SetEntries("ABC", 1, 1);
    form->BUTTON_PLAYClick();
    ASSERT_FALSE(form->State.StoppedFlag);
    form->N4Click();
    EXPECT_FALSE(form->State.StoppedFlag);
    EXPECT_EQ(Letters(), QString("AC"));
    EXPECT_EQ(CurrentIndex, 0);
    // Next continues with the entry that followed the removed one.
    form->NextTrack(true);
    EXPECT_EQ(PlaylistLocations[CurrentIndex], PathOf('C'));
}

TEST_F(BoxRemove, RemoveOthersKeepsTheSelectedEntryAloneAndCurrent) {
    SetEntries("ABCDEFGHIJ", 8, 5);
    form->N5Click();
    EXPECT_EQ(Letters(), QString("F"));
    EXPECT_EQ(BoxLetters(), QString("F"));
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(box->SelectedLine(), 0);
    EXPECT_EQ(form->List_Count->text(), QString("[1/1]"));
}

TEST_F(BoxRemove, RemoveOthersWithoutASelectionChangesNothing) {
    SetEntries("ABC", 2, -1);
    form->N5Click();
    EXPECT_EQ(Letters(), QString("ABC"));
    EXPECT_EQ(CurrentIndex, 2);
    SetEntries("", 0);
    form->N5Click();
    EXPECT_EQ(Letters(), QString());
}

TEST_F(BoxRemove, RemoveAllEmptiesTheListAndTheBox) {
    SetEntries("ABCDE", 3, 3);
    form->N3Click();
    EXPECT_TRUE(PlaylistLocations.isEmpty());
    EXPECT_TRUE(PlaylistTitles.isEmpty());
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(CurrentIndex, 0);
}

TEST_F(BoxRemove, ShuffleKeepsTheCurrentEntryInPlaceAndRebuildsTheBox) {
    SetEntries("ABCDEFGHIJ", 4, 1);
    form->N12Click();
    EXPECT_EQ(PlaylistLocations[4], PathOf('E'));
    EXPECT_EQ(CurrentIndex, 4);
    const QString after = Letters();
    EXPECT_EQ(QSet<QChar>(after.begin(), after.end()),
              QSet<QChar>({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
    EXPECT_EQ(BoxLetters(), after);
    EXPECT_EQ(box->SelectedLine(), 4);
}

TEST_F(BoxRemove, RemoveButtonShowsItsMenuAtTheButtonsTopLeft) {
    form->BUTTON_REMOVE->setGeometry(30, 40, 20, 20);
    form->BUTTON_REMOVE->show();
    form->BUTTON_REMOVEClick();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->PopupMenu2->isVisible(); }, 2000));
    EXPECT_EQ(form->PopupMenu2->geometry().topLeft(), form->BUTTON_REMOVE->mapToGlobal(QPoint(0, 0)));
    const QList<QAction*> items = form->PopupMenu2->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Все"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Выделеный"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("Остальные"));
    form->PopupMenu2->close();
}

TEST_F(BoxRemove, MenuItemsRunTheirRemovals) {
    SetEntries("ABCDE", 0, 2);
    form->N4->trigger();  // "Выделеный"
    EXPECT_EQ(Letters(), QString("ABDE"));
    box->SelectLine(1);
    form->N6->trigger();  // the box's "Удалить"
    EXPECT_EQ(Letters(), QString("ADE"));
    box->SelectLine(2);
    form->N5->trigger();  // "Остальные"
    EXPECT_EQ(Letters(), QString("E"));
    form->N3->trigger();  // "Все"
    EXPECT_EQ(Letters(), QString());
}

}  // namespace
