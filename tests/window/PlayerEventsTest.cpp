// Every way of controlling the player (its buttons, its keys, its bars)
// goes through the control surface and is told to every listener of the
// player's events, not only to the last one that subscribed.
#include <QKeyEvent>
#include <functional>
#include <vector>

#include "PlaybackFixture.h"

namespace {

struct Listener {
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::vector<PlayerChange> told;
};

void Press(TForm1& form, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    form.PLAY_LISTKeyDown(&event, true);
}

}  // namespace

TEST_F(PlaybackTest, EveryWayOfControllingThePlayerIsToldToEveryListener) {
    SetPlaylist({Media("tone1s.mp3", "a.mp3"), Media("tone1s.mp3", "b.mp3")}, 0);
    StartEntry(0);
    ASSERT_FALSE(form->State.StoppedFlag);

    Listener first, second;
    for (Listener* l : {&first, &second})
        QObject::connect(&form->Events(), &PlayerEvents::Changed, l->context.get(),
                         [l](PlayerChange change) { l->told.push_back(change); });

    TForm1& f = *form;
    const struct {
        const char* what;
        std::function<void()> act;
        PlayerChange last;
    } cases[] = {
        {"the play button pauses", [&] { f.BUTTON_PLAYClick(); }, PlayerChange::State},
        {"the play button resumes", [&] { f.BUTTON_PLAYClick(); }, PlayerChange::State},
        {"Ctrl+Up raises the volume", [&] { Press(f, Qt::Key_Up, Qt::ControlModifier); },
         PlayerChange::State},
        {"Ctrl+Right seeks", [&] { Press(f, Qt::Key_Right, Qt::ControlModifier); }, PlayerChange::Seeked},
        {"the volume bar is dragged",
         [&] {
             f.PROGRESS_VOLUMEMouseDown(Qt::LeftButton, {}, 1, 1);
             f.PROGRESS_VOLUMEMouseMove(Qt::LeftButton, {}, 5, 1);
             f.PROGRESS_VOLUMEMouseUp(Qt::LeftButton, {}, 5, 1);
         },
         PlayerChange::State},
        {"the seek bar is released",
         [&] {
             f.TRACKBAR_SONGMouseDown(Qt::LeftButton, {}, 2, 1);
             f.TRACKBAR_SONGMouseUp(Qt::LeftButton, {}, 2, 1);
         },
         PlayerChange::Seeked},
        {"R turns repeat on", [&] { Press(f, Qt::Key_R, Qt::NoModifier); }, PlayerChange::State},
        {"the skip button moves on", [&] { f.BUTTON_SKIPClick(); }, PlayerChange::State},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        first.told.clear();
        second.told.clear();
        c.act();
        ASSERT_FALSE(first.told.empty());
        EXPECT_EQ(first.told.back(), c.last);
        EXPECT_EQ(second.told, first.told);
    }
    EXPECT_TRUE(form->State.RepeatOn);

    // A listener that is gone is told nothing more; the others still are.
    first.context.reset();
    first.told.clear();
    second.told.clear();
    f.BUTTON_STOPClick();
    EXPECT_TRUE(first.told.empty());
    EXPECT_EQ(second.told, std::vector<PlayerChange>{PlayerChange::State});
}
