// The keyboard shortcuts of the playlist box and the main window.
#include <QKeyEvent>
#include <QtTest/QTest>

#include "BoxFixture.h"
#include "audiolib/bass.h"
#include "playlistbox/BoxKeys.h"
#include "skin/PictureControl.h"

using namespace PlayListFunctions;

namespace {

class BoxKeys_ : public BoxTest::BoxFixture {
protected:
    // Five entries, entry 2 current and selected; playing when asked.
    void Prepare(bool playing) {
        SetEntries("ABCDE", 2, 2);
        if (playing) {
            form->BUTTON_PLAYClick();
            ASSERT_FALSE(form->State.StoppedFlag);
        }
    }
    bool Key(int key, Qt::KeyboardModifiers mods, bool fromBox) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        return form->PLAY_LISTKeyDown(&e, fromBox);
    }
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    bool fromBox;
    bool playing;
    std::function<void(TForm1&)> before;  // state beyond Prepare
    bool consumed;
    std::function<void(TForm1&)> check;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
const Qt::KeyboardModifiers kAll = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

void Nothing(TForm1&) {}

TEST_F(BoxKeys_, KeyTable) {
    const KeyCase cases[] = {
        {"enter_while_stopped_starts_the_selected_entry", Qt::Key_Return, kNone, true, false,
         [](TForm1& f) { f.PLAY_LIST->SelectLine(4); }, false,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 4);
             EXPECT_FALSE(f.State.StoppedFlag);
         }},
        {"keypad_enter_with_modifiers_while_playing_switches_entry", Qt::Key_Enter, kCtrlShift, true, true,
         [](TForm1& f) { f.PLAY_LIST->SelectLine(0); }, false,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 0);
             EXPECT_FALSE(f.State.StoppedFlag);
             EXPECT_FALSE(f.State.PausedFlag);
         }},
        {"space_while_playing_pauses", Qt::Key_Space, kNone, true, true, Nothing, true,
         [](TForm1& f) {
             EXPECT_TRUE(f.State.PausedFlag);
             EXPECT_FALSE(f.State.StoppedFlag);
         }},
        {"space_again_resumes", Qt::Key_Space, kCtrl, false, true, [](TForm1& f) { f.BUTTON_PLAYClick(); },
         true, [](TForm1& f) { EXPECT_FALSE(f.State.PausedFlag); }},
        {"space_while_stopped_does_nothing", Qt::Key_Space, kNone, true, false, Nothing, true,
         [](TForm1& f) {
             EXPECT_TRUE(f.State.StoppedFlag);
             EXPECT_FALSE(f.State.PausedFlag);
             EXPECT_EQ(CurrentIndex, 2);
         }},
        {"ctrl_left_seeks_one_percent_back", Qt::Key_Left, kCtrl, true, true,
         [](TForm1& f) { f.SeekPercent = 40; }, true,
         [](TForm1& f) {
             EXPECT_EQ(f.SeekPercent, 39);
             EXPECT_EQ(CurrentIndex, 2);
         }},
        {"ctrl_left_stops_at_zero", Qt::Key_Left, kCtrl, true, true, [](TForm1& f) { f.SeekPercent = 0; },
         true,
         [](TForm1& f) {
             EXPECT_EQ(f.SeekPercent, 0);
             EXPECT_EQ(CurrentIndex, 2);
         }},
        {"ctrl_right_seeks_one_percent_on", Qt::Key_Right, kCtrl, false, true,
         [](TForm1& f) { f.SeekPercent = 40; }, true,
         [](TForm1& f) {
             EXPECT_EQ(f.SeekPercent, 41);
             EXPECT_EQ(CurrentIndex, 2);
         }},
        {"ctrl_right_at_99_goes_to_the_end_and_on_to_the_next_entry", Qt::Key_Right, kCtrl, true, true,
         [](TForm1& f) { f.SeekPercent = 99; }, true,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 3);
             EXPECT_FALSE(f.State.StoppedFlag);
         }},
        {"ctrl_right_at_99_on_the_last_entry_wraps_to_the_first", Qt::Key_Right, kCtrl, true, true,
         [](TForm1& f) {
             f.NextTrack(true);
             f.NextTrack(true);
             f.SeekPercent = 99;
         },
         true, [](TForm1&) { EXPECT_EQ(CurrentIndex, 0); }},
        {"left_plays_the_previous_entry", Qt::Key_Left, kNone, true, true, Nothing, true,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 1);
             EXPECT_FALSE(f.State.StoppedFlag);
         }},
        {"ctrl_shift_left_is_previous_not_seek", Qt::Key_Left, kCtrlShift, true, true,
         [](TForm1& f) { f.SeekPercent = 40; }, true,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 1);
             EXPECT_NE(f.SeekPercent, 39);
         }},
        {"left_on_the_first_entry_wraps_to_the_last", Qt::Key_Left, kNone, false, true,
         [](TForm1& f) {
             f.PreviousTrack(true);
             f.PreviousTrack(true);
         },
         true, [](TForm1&) { EXPECT_EQ(CurrentIndex, 4); }},
        {"right_plays_the_next_entry", Qt::Key_Right, kNone, true, true, Nothing, true,
         [](TForm1&) { EXPECT_EQ(CurrentIndex, 3); }},
        {"ctrl_alt_right_is_next_not_seek", Qt::Key_Right, kCtrlAlt, true, true,
         [](TForm1& f) { f.SeekPercent = 40; }, true,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 3);
             EXPECT_NE(f.SeekPercent, 41);
         }},
        {"ctrl_up_raises_the_volume", Qt::Key_Up, kCtrl, true, false, Nothing, true,
         [](TForm1& f) { EXPECT_EQ(f.State.VolumeLevel, 61); }},
        {"ctrl_up_at_100_stays", Qt::Key_Up, kCtrl, true, false, [](TForm1& f) { f.State.VolumeLevel = 100; },
         true, [](TForm1& f) { EXPECT_EQ(f.State.VolumeLevel, 100); }},
        {"ctrl_down_lowers_the_volume", Qt::Key_Down, kCtrl, false, false, Nothing, true,
         [](TForm1& f) { EXPECT_EQ(f.State.VolumeLevel, 59); }},
        {"ctrl_down_at_0_stays", Qt::Key_Down, kCtrl, true, false, [](TForm1& f) { f.State.VolumeLevel = 0; },
         true, [](TForm1& f) { EXPECT_EQ(f.State.VolumeLevel, 0); }},
        {"up_without_ctrl_is_left_to_the_box", Qt::Key_Up, kNone, true, false, Nothing, false,
         [](TForm1& f) {
             EXPECT_EQ(f.State.VolumeLevel, 60);
             EXPECT_EQ(CurrentIndex, 2);
         }},
        {"ctrl_shift_down_is_left_to_the_box", Qt::Key_Down, kCtrlShift, true, false, Nothing, false,
         [](TForm1& f) { EXPECT_EQ(f.State.VolumeLevel, 60); }},
        {"delete_from_the_box_removes_the_selected_entry", Qt::Key_Delete, kNone, true, false, Nothing, false,
         [](TForm1&) { EXPECT_EQ(PlaylistLocations.size(), 4); }},
        {"delete_at_the_window_removes_nothing", Qt::Key_Delete, kNone, false, false, Nothing, false,
         [](TForm1&) { EXPECT_EQ(PlaylistLocations.size(), 5); }},
        {"m_with_every_modifier_mutes", Qt::Key_M, kAll, true, true, Nothing, false,
         [](TForm1& f) { EXPECT_TRUE(f.State.MuteOn); }},
        {"q_with_alt_stops", Qt::Key_Q, Qt::AltModifier, false, true, Nothing, false,
         [](TForm1& f) { EXPECT_TRUE(f.State.StoppedFlag); }},
        {"r_with_shift_turns_repeat_on", Qt::Key_R, Qt::ShiftModifier, true, false, Nothing, false,
         [](TForm1& f) { EXPECT_TRUE(f.State.RepeatOn); }},
        {"s_with_ctrl_turns_shuffle_on", Qt::Key_S, kCtrl, false, false, Nothing, false,
         [](TForm1& f) { EXPECT_TRUE(f.State.ShuffleOn); }},
        {"other_keys_do_nothing", Qt::Key_A, kCtrl, true, true, Nothing, false,
         [](TForm1& f) {
             EXPECT_EQ(CurrentIndex, 2);
             EXPECT_FALSE(f.State.StoppedFlag);
             EXPECT_FALSE(f.State.PausedFlag);
             EXPECT_EQ(PlaylistLocations.size(), 5);
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player state for every row.
        form->StopAndReset();
        form->SeekPercent = 0;
        form->State.VolumeLevel = 60;
        if (form->State.MuteOn) form->BUTTON_MUTEClick();
        form->State.RepeatOn = form->State.ShuffleOn = false;
        Prepare(c.playing);
        c.before(*form);
        EXPECT_EQ(Key(c.key, c.mods, c.fromBox), c.consumed);
        c.check(*form);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

TEST(BoxSeekPosition, RoundsThePercentOfTheTrackHalfToEven) {
    struct Case {
        std::int32_t percent, seconds, expected;
    };
    const Case cases[] = {
        {50, 3, 2},   // 1.5 -> 2
        {50, 5, 2},   // 2.5 -> 2
        {50, 7, 4},   // 3.5 -> 4
        {41, 10, 4},  // 4.1
        {49, 10, 5},  // 4.9
        {0, 300, 0},
        {100, 300, 300},
        {99, 1, 1},                     // 0.99
        {1, 49, 0},                     // 0.49
        {1, 150, 2},                    // 1.5 -> 2
        {100, 2147483647, 2147483647},  // the product does not overflow
        {50, 2147483647, 1073741824},   // 1073741823.5 -> even
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCore::SecondsAtPercent(c.percent, c.seconds), c.expected)
            << c.percent << "% of " << c.seconds;
}

// Keys that reach the box as real key events.
TEST_F(BoxKeys_, UpAndDownMoveTheSelectionInTheBox) {
    Prepare(false);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->SelectedLine(), 1);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->SelectedLine(), 3);
    EXPECT_EQ(form->State.VolumeLevel, 60);
}

TEST_F(BoxKeys_, TypedLettersNeverJumpToALine) {
    Prepare(false);
    QTest::keyClicks(box, "e");
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(box->SelectedLine(), 2);
}

TEST_F(BoxKeys_, AKeyInTheBoxActsOnceNotAgainAtTheWindow) {
    Prepare(false);
    QTest::keyClick(box, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(form->State.MuteOn);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(PlaylistLocations.size(), 4);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BoxKeys_, TheMainWindowTakesTheSameKeysButDelete) {
    Prepare(true);
    QTest::keyClick(form.get(), Qt::Key_Right);
    EXPECT_EQ(CurrentIndex, 3);
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_EQ(PlaylistLocations.size(), 5);
    QTest::keyClick(form.get(), Qt::Key_R);
    EXPECT_TRUE(form->State.RepeatOn);
}

TEST_F(BoxKeys_, SeekAndVolumeKeysRedrawTheBars) {
    Prepare(true);
    ASSERT_FALSE(form->TRACKBAR_SONG->Picture.isNull()) << "the skin gave the bars their pictures";
    form->SeekPercent = 10;
    form->DrawSeekBar(10, false);
    const QImage seekBefore = form->TRACKBAR_SONG->Picture.copy();
    for (int i = 0; i < 30; ++i) Key(Qt::Key_Right, kCtrl, true);
    EXPECT_EQ(form->SeekPercent, 40);
    EXPECT_NE(form->TRACKBAR_SONG->Picture, seekBefore);
    for (int i = 0; i < 30; ++i) Key(Qt::Key_Left, kCtrl, true);
    EXPECT_EQ(form->TRACKBAR_SONG->Picture, seekBefore) << "back at 10 %";

    form->BUTTON_MUTEClick();  // muted: the level and the bar still follow the keys
    form->State.VolumeLevel = 20;
    form->DrawVolumeBar(20);
    const QImage volumeBefore = form->PROGRESS_VOLUME->Picture.copy();
    for (int i = 0; i < 30; ++i) Key(Qt::Key_Up, kCtrl, true);
    EXPECT_EQ(form->State.VolumeLevel, 50);
    EXPECT_NE(form->PROGRESS_VOLUME->Picture, volumeBefore);
    for (int i = 0; i < 30; ++i) Key(Qt::Key_Down, kCtrl, true);
    EXPECT_EQ(form->PROGRESS_VOLUME->Picture, volumeBefore);
    EXPECT_TRUE(form->State.MuteOn);
}

TEST_F(BoxKeys_, VolumeKeysWhileMutedLeaveTheStreamSilent) {
    Prepare(true);
    if (PlayerCore::CurrentStream == 0) GTEST_SKIP() << "the engine opened no stream";
    form->BUTTON_MUTEClick();
    ASSERT_TRUE(form->State.MuteOn);
    EXPECT_TRUE(Key(Qt::Key_Up, kCtrl, true));
    EXPECT_EQ(form->State.VolumeLevel, 61);
    float volume = -1;
    ASSERT_TRUE(BASS_ChannelGetAttribute(PlayerCore::CurrentStream, BASS_ATTRIB_VOL, &volume));
    EXPECT_EQ(volume, 0.0f);
    form->BUTTON_MUTEClick();
    EXPECT_TRUE(Key(Qt::Key_Down, kCtrl, true));
    ASSERT_TRUE(BASS_ChannelGetAttribute(PlayerCore::CurrentStream, BASS_ATTRIB_VOL, &volume));
    EXPECT_NEAR(volume, 0.60f, 1e-4);
}

// Under a layout that types no Latin letters the letter shortcuts go by the
// key: the US layout's letter at the key's X key code. Latin layouts and
// keys without a character keep what the layout made of them.
TEST(ShortcutKey, GoesByTheKeyUnderLayoutsWithoutLatinLetters) {
    struct Case {
        const char* name;
        int key;
        std::uint32_t keyCode;
        int expected;
    } cases[] = {
        {"russian_soft_sign_is_m", 0x42C, 58, Qt::Key_M},
        {"russian_short_i_is_q", 0x419, 24, Qt::Key_Q},
        {"russian_ka_is_r", 0x41A, 27, Qt::Key_R},
        {"russian_yeru_is_s", 0x42B, 39, Qt::Key_S},
        {"greek_mu_is_m", 0x39C, 58, Qt::Key_M},
        {"a_key_qt_does_not_name_is_its_letter", 0, 39, Qt::Key_S},
        {"us_m_stays_m", Qt::Key_M, 58, Qt::Key_M},
        {"azerty_comma_on_the_m_key_stays_a_comma", Qt::Key_Comma, 58, Qt::Key_Comma},
        {"azerty_m_beside_l_stays_m", Qt::Key_M, 47, Qt::Key_M},
        {"dvorak_letter_stays_what_it_types", Qt::Key_O, 39, Qt::Key_O},
        {"arrow_stays_an_arrow", Qt::Key_Left, 113, Qt::Key_Left},
        {"russian_letter_off_the_letter_block_stays", 0x416, 47, 0x416},
        {"no_key_code_keeps_the_key", 0x42C, 0, 0x42C},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxKeys::ShortcutKey(c.key, c.keyCode), c.expected) << c.name;

    // The classification follows: Cyrillic letters on the M, Q, R and S keys
    // with any modifiers, while another Cyrillic letter does nothing.
    EXPECT_EQ(BoxKeys::Classify(0x42C, Qt::ControlModifier, false, 58).action, BoxKeys::Action::Mute);
    EXPECT_EQ(BoxKeys::Classify(0x419, Qt::ShiftModifier, true, 24).action, BoxKeys::Action::Stop);
    EXPECT_EQ(BoxKeys::Classify(0x41A, Qt::NoModifier, true, 27).action, BoxKeys::Action::Repeat);
    EXPECT_EQ(BoxKeys::Classify(0x42B, Qt::AltModifier, false, 39).action, BoxKeys::Action::Shuffle);
    EXPECT_EQ(BoxKeys::Classify(0x424, Qt::NoModifier, true, 38).action, BoxKeys::Action::None);
}

}  // namespace
