// The playback clock: its labels, the seek bar's percent, and what comes
// after the end of a track.
#include <QElapsedTimer>
#include <set>

#include "BoxFixture.h"
#include "PlaybackFixture.h"
#include "engine/TimeText.h"

using namespace PlayListFunctions;

namespace {
struct EndCase {
    const char* what;
    int count;
    int current;
    bool repeat;
    bool shuffle;
    int next;  // the entry that starts; -1: playback stays stopped; -2: any entry
};
}  // namespace

TEST_F(PlaybackTest, EndOfTrackPicksTheNextEntryByTheModes) {
    const EndCase cases[] = {
        {"middle entry, repeat off", 3, 1, false, false, 2},
        {"last entry, repeat off: idle", 3, 2, false, false, -1},
        {"last entry, repeat on: first entry", 3, 2, true, false, 0},
        {"last entry, shuffle on: some entry", 3, 2, false, true, -2},
        {"shuffle wins over repeat", 3, 2, true, true, -2},
        {"one entry, shuffle on: that entry again", 1, 0, false, true, 0},
        {"one entry, repeat on: that entry again", 1, 0, true, false, 0},
        {"index beyond the list, repeat on", 3, 9, true, false, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList entries;
        for (int i = 0; i < c.count; ++i) entries << Unplayable(QString("%1.xyz").arg(i));
        SetPlaylist(entries, c.current);
        form->State.RepeatOn = c.repeat;
        form->State.ShuffleOn = c.shuffle;
        // An unplayable entry has no stream, so it has ended at the next tick.
        form->StopAndReset();
        form->State.StoppedFlag = false;
        form->Timer3->SetEnabled(true);

        form->Timer3Timer();

        if (c.next == -1) {
            ExpectIdleDisplay();
            EXPECT_EQ(CurrentIndex, c.current);
        } else {
            ExpectStarted();
            if (c.next >= 0) {
                EXPECT_EQ(CurrentIndex, c.next);
            }
            EXPECT_GE(CurrentIndex, 0);
            EXPECT_LT(CurrentIndex, c.count);
            EXPECT_EQ(SelectedRow(), CurrentIndex);
            EXPECT_EQ(form->Info_Box->Text(), PlaylistTitles[CurrentIndex]);
        }
    }
}

TEST_F(PlaybackTest, ShuffleCanPickEveryEntryIncludingTheLast) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        QStringList entries;
        for (int i = 0; i < count; ++i) entries << Unplayable(QString("%1.xyz").arg(i));
        SetPlaylist(entries, 0);
        form->State.ShuffleOn = true;
        StartEntry(0);
        std::set<int> picked;
        for (int tick = 0; tick < 200 && int(picked.size()) < count; ++tick) {
            form->Timer3Timer();
            ASSERT_FALSE(form->State.StoppedFlag);  // shuffle never stops
            picked.insert(CurrentIndex);
        }
        EXPECT_EQ(int(picked.size()), count);
        EXPECT_EQ(*picked.begin(), 0);
        EXPECT_EQ(*picked.rbegin(), count - 1);
    }
}

TEST_F(PlaybackTest, EndWithShuffleOnAnEmptyListStops) {
    SetPlaylist({Unplayable("0.xyz")}, 0);
    StartEntry(0);
    form->State.ShuffleOn = true;
    ClearEntries();  // the entries went away while the track played
    form->PLAY_LIST->clear();
    form->Timer3Timer();
    ExpectIdleDisplay();
}

TEST_F(PlaybackTest, EndBeforeAMissingFileStopsThere) {
    SetPlaylist({Unplayable("0.xyz"), MediaFolder() + "gone.mp3"}, 0);
    StartEntry(0);
    form->Timer3Timer();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Файл не найден "));
    EXPECT_EQ(CurrentIndex, 1);
    ExpectIdleDisplay();
    // Stopped with entries: the clock is not running and a stray tick changes nothing.
    form->Timer3Timer();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(PlaybackTest, ClockIdlesWithoutEntriesWhileStopped) {
    form->List_Count->setText("[0/0]");
    form->Timer3Timer();
    EXPECT_EQ(form->List_Count->text(), QStringLiteral("[0/0]"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlaybackTest, ClockWritesTheLabelsOfAPlayingTrack) {
    SetPlaylist({Unplayable("0.xyz"), Media("stereo1s.wav", "a.wav"), Media("tone1s.mp3", "b.mp3")}, 1);
    StartEntry(1);
    ASSERT_NE(PlayerCore::CurrentStream, 0u);
    form->BUTTON_PLAYClick();  // paused: the position stands still
    EXPECT_EQ(form->State.TrackSeconds, 1);

    form->List_Count->setText("[9/9]");  // a refresh wrote something else
    form->Timer3Timer();
    EXPECT_EQ(form->Curent_Time->text(), QStringLiteral("00:00 "));
    EXPECT_EQ(form->Total_Time->text(), QStringLiteral("00:01 "));
    EXPECT_EQ(form->File_FreqRate->text(), QStringLiteral("8000 Hz"));
    EXPECT_EQ(form->File_BitRate->text(), QString::number(PlayerCore::GetBitRate()) + " kbps");
    EXPECT_EQ(form->Channel_Mode->text(), QStringLiteral("Stereo"));
    EXPECT_EQ(form->List_Count->text(), QStringLiteral("[2/3]"));
    EXPECT_EQ(form->SeekPercent, 0);

    // Remaining time after a click on the time label.
    form->Curent_TimeClick();
    EXPECT_FALSE(form->ShowElapsed);
    form->Timer3Timer();
    EXPECT_EQ(form->Curent_Time->text(), QStringLiteral("00:01 "));

    // The long form for tracks of an hour or more.
    form->State.TrackSeconds = 3725;
    form->Timer3Timer();
    EXPECT_EQ(form->Total_Time->text(), QStringLiteral("102:05"));
    EXPECT_EQ(form->Curent_Time->text(), QStringLiteral("102:05"));
    form->Curent_TimeClick();
    form->Timer3Timer();
    EXPECT_EQ(form->Curent_Time->text(), QStringLiteral("000:00"));

    // While the seek bar is dragged the clock leaves its percent alone.
    form->SeekDragging = true;
    form->SeekPercent = 70;
    form->Timer3Timer();
    EXPECT_EQ(form->SeekPercent, 70);
    form->SeekDragging = false;

    // A mono track.
    form->BUTTON_SKIPClick();
    ASSERT_EQ(CurrentIndex, 2);
    form->Timer3Timer();
    EXPECT_EQ(form->Channel_Mode->text(), QStringLiteral("Mono"));
    EXPECT_EQ(form->File_FreqRate->text(), QStringLiteral("22050 Hz"));
    EXPECT_EQ(form->List_Count->text(), QStringLiteral("[3/3]"));
}

TEST_F(PlaybackTest, TrackShorterThanHalfASecondGivesSeekPercentZero) {
    SetPlaylist({Media("short03s.wav", "short.wav")}, 0);
    StartEntry(0);
    ASSERT_NE(PlayerCore::CurrentStream, 0u);
    EXPECT_EQ(form->State.TrackSeconds, 0);
    form->SeekPercent = 55;
    form->Timer3Timer();
    EXPECT_EQ(form->SeekPercent, 0);
    EXPECT_EQ(form->Total_Time->text(), QStringLiteral("00:00 "));
}

// Three short files through the real clock: Timer3 ticks in the event loop,
// each end starts the next entry, and after the last the display is idle.
TEST_F(PlaybackTest, RealClockPlaysThePlaylistToTheEnd) {
    SetPlaylist({Media("tone1s.mp3", "First.mp3"), Media("tone1s.mp3", "Second.mp3"),
                 Media("tone1s.mp3", "Third.mp3")},
                0);
    form->BUTTON_PLAYClick();
    ASSERT_FALSE(form->State.StoppedFlag);

    std::vector<int> order{CurrentIndex};
    std::vector<QString> counts;
    QElapsedTimer elapsed;
    elapsed.start();
    const bool done = TestSupport::WaitUntil(
        [&] {
            if (CurrentIndex != order.back()) order.push_back(CurrentIndex);
            const QString count = form->List_Count->text();
            if (counts.empty() || counts.back() != count) counts.push_back(count);
            return form->State.StoppedFlag;
        },
        10000);
    ASSERT_TRUE(done);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(counts.back(), QStringLiteral("[3/3]"));
    EXPECT_NE(std::find(counts.begin(), counts.end(), QStringLiteral("[1/3]")), counts.end());
    EXPECT_NE(std::find(counts.begin(), counts.end(), QStringLiteral("[2/3]")), counts.end());
    EXPECT_GE(elapsed.elapsed(), 2500);  // each track really played
    ExpectIdleDisplay();
    EXPECT_EQ(PlaylistTitles, (QStringList{QStringLiteral("Неизвестный артист- First"),
                                           QStringLiteral("Неизвестный артист- Second"),
                                           QStringLiteral("Неизвестный артист- Third")}));
}

// Without the waveform the clock sleeps until a label can change: it ticks
// when the shown (rounded) second changes, rests while paused, and anything that
// changes a label meanwhile (a seek, the time label's click, the resume)
// wakes it for one tick.
TEST_F(PlaybackTest, TheClockWakesOnlyWhenALabelCanChange) {
    BoxTest::WriteSilentWav(MediaFolder() + "long.wav", 60);
    SetPlaylist({MediaFolder() + "long.wav"}, 0);
    StartEntry(0);  // never shown: no waveform
    ASSERT_FALSE(form->Timer4->Enabled());
    const auto shows = [&](int seconds) {
        return form->Curent_Time->text() == TimeText::Format(seconds, false);
    };
    const auto pace = [&] { return form->Timer3->PaceMs(); };

    EXPECT_TRUE(TestSupport::WaitUntil([&] { return pace() > SonvaraTimer::kFloorMs; }, 2000))
        << "a second away from a change, it sleeps longer than a frame";
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return PlayerCore::GetPositionMicroseconds() >= 2'600'000; }, 8000));
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return shows(PlayerCore::GetPositionSeconds()); }, 1000))
        << "the tick at the crossing shows the new second: " << form->Curent_Time->text().toStdString()
        << " at " << PlayerCore::GetPositionMicroseconds() << " pace " << pace();

    form->BUTTON_PLAYClick();  // paused
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return pace() == SonvaraTimer::kRest; }, 2000));
    EXPECT_TRUE(form->Timer3->Enabled()) << "resting, not off: the track is still started";

    form->SeekToSeconds(30);
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return shows(30); }, 2000));
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return pace() == SonvaraTimer::kRest; }, 2000));

    form->Curent_TimeClick();  // the remaining time
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return shows(form->State.TrackSeconds - 30); }, 2000));
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return pace() == SonvaraTimer::kRest; }, 2000));

    form->BUTTON_PLAYClick();  // resumed
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return pace() != SonvaraTimer::kRest; }, 2000));
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));
}
