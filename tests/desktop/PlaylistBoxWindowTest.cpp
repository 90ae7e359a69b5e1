// The playlist box in a real window: the current entry's line is in view
// whenever the player makes an entry current, and a held press never
// scrolls the box under the pointer.
#include <QScrollBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "PlayerWindowFixture.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"

namespace {

using PlayListFunctions::CurrentIndex;

class PlaylistBoxWindow : public WindowTest::PlayerWindow {
protected:
    // Sixty entries of a 3.5 s track; the settings resume entry `index`.
    void StartResuming(int index) {
        Start(60, "audio/len3_5.wav", QString("Playind=%1\r\nStop=0\r\nPlaypos=0\r\n").arg(index));
    }

    // The rows the box shows whole, as "first..last".
    std::string Shown() const {
        TPlayListBox* box = form->PLAY_LIST;
        int first = -1, last = -1;
        for (int i = 0; i < box->count(); ++i)
            if (box->viewport()->rect().contains(box->visualItemRect(box->item(i)))) {
                if (first < 0) first = i;
                last = i;
            }
        return std::to_string(first) + ".." + std::to_string(last);
    }
    bool LineInView(int line) const {
        TPlayListBox* box = form->PLAY_LIST;
        return line >= 0 && line < box->count() &&
               box->viewport()->rect().contains(box->visualItemRect(box->item(line)));
    }
};

}  // namespace

TEST_F(PlaylistBoxWindow, TheCurrentLineComesIntoViewAfterResumeSkipAndEndOfTrack) {
    ASSERT_NO_FATAL_FAILURE(StartResuming(50));
    TPlayListBox* box = form->PLAY_LIST;
    ASSERT_EQ(box->count(), 60);
    ASSERT_LT(box->viewport()->height(), 60 * TPlayListBox::kItemHeight)
        << "the box must not show every line";
    TestSupport::Pump(100);
    ASSERT_EQ(CurrentIndex, 50);
    ASSERT_FALSE(form->State.StoppedFlag) << "the saved entry resumes";
    EXPECT_EQ(box->SelectedLine(), 50);
    EXPECT_TRUE(LineInView(50)) << "after the resume the box shows " << Shown();

    // The user scrolls back to the top; the skip button makes 51 current.
    box->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(LineInView(50));
    form->BUTTON_SKIPClick();
    ASSERT_EQ(CurrentIndex, 51);
    EXPECT_TRUE(LineInView(51)) << "after the skip the box shows " << Shown();

    // Scrolled away again; the track ends and the clock moves on to 52.
    box->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(LineInView(51));
    ASSERT_TRUE(TestSupport::WaitUntil([] { return CurrentIndex == 52; }, 8000)) << "the track does not end";
    TestSupport::Pump(50);
    EXPECT_TRUE(LineInView(52)) << "after the end of the track the box shows " << Shown();

    // The reverse button and a rebuild of the box do the same.
    box->verticalScrollBar()->setValue(0);
    form->BUTTON_REVERSEClick();
    ASSERT_EQ(CurrentIndex, 51);
    EXPECT_TRUE(LineInView(51)) << "after the reverse button the box shows " << Shown();
    box->verticalScrollBar()->setValue(0);
    PlaylistView::RefreshPlaylistBox();
    EXPECT_TRUE(LineInView(51)) << "after a rebuild the box shows " << Shown();
    form->StopAndReset();
}

TEST_F(PlaylistBoxWindow, AHeldPressNeverScrollsTheBox) {
    ASSERT_NO_FATAL_FAILURE(StartResuming(0));
    form->StopAndReset();
    TPlayListBox* box = form->PLAY_LIST;
    box->verticalScrollBar()->setValue(10);
    TestSupport::Pump(50);
    const int value = box->verticalScrollBar()->value();
    QWidget* vp = box->viewport();
    QWindow* window = form->windowHandle();
    const auto inWindow = [&](QPoint p) { return vp->mapTo(form.get(), p); };

    // A press on a line in the middle, dragged to the last pixel row of the
    // box and held there: no edge scrolling while the gesture is armed.
    const QPoint middle(20, vp->height() / 2);
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(middle));
    ASSERT_GE(box->SelectedLine(), 0);
    QTest::mouseMove(window, inWindow(QPoint(20, vp->height() - 1)));
    TestSupport::Pump(400);
    EXPECT_EQ(box->verticalScrollBar()->value(), value);
    // Nor when the clock makes a line out of view current meanwhile.
    CurrentIndex = 58;
    box->SelectLine(58);
    TestSupport::Pump(100);
    EXPECT_EQ(box->verticalScrollBar()->value(), value);
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(QPoint(20, vp->height() - 1)));
    TestSupport::Pump(50);
    EXPECT_EQ(box->count(), 60);
}
