// Starting an entry: the title from the tags or the file name, the format
// label, the missing-file message, and the transport buttons.
#include <QTest>
#include <cstdlib>
#include <functional>

#include "BoxFixture.h"
#include "AudioTestSupport.h"
#include "PlaybackFixture.h"
#include "audiolib/FfmpegCalls.h"
#include "base/DiagnosticLog.h"
#include "base/Location.h"
#include "engine/TimeText.h"
#include "playlistbox/PlaylistView.h"

using namespace PlayListFunctions;
using namespace PlaylistView;

TEST_F(PlaybackTest, TitleComesFromTagsOrTheFileName) {
    struct Case {
        const char* fixture;
        const char* name;
        QString title;
    };
    const Case cases[] = {
        {"tone1s.mp3", "Artist - Song.mp3", QStringLiteral("Artist -  Song")},
        {"tone1s.mp3", "Song.mp3", QStringLiteral("Неизвестный артист- Song")},
        {"tagged.mp3", "Other - Name.mp3", QStringLiteral("A- T")},  // the tags win over the name
        {"tone1s.aiff", "Song.aiff", QStringLiteral("Неизвестный артист- Song.")},
        {"tone1s.mp3", "Song.wv", QStringLiteral("Неизвестный артист- Song")},  // a short extension cuts no letter
        {"tone1s.mp3", "Artist-.mp3", QStringLiteral("Artist- Без названия")},
        {"tone1s.mp3", "-.mp3", QStringLiteral("Неизвестный артист- Без названия")},
        {"tone1s.mp3", "A-B-C.mp3", QStringLiteral("A- B-C")},  // split at the first dash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = Unplayable("other.xyz");
        SetPlaylist({other, Media(c.fixture, c.name)}, 1);
        form->StartTrack(PlaylistLocations[1]);
        EXPECT_EQ(form->Info_Box->Text(), c.title);
        EXPECT_EQ(PlaylistTitles[1], c.title);
        EXPECT_EQ(form->PLAY_LIST->item(1)->text(), FitTitle(c.title, form->PLAY_LIST->width()));
        EXPECT_EQ(PlaylistTitles[0], QStringLiteral("other.xyz"));  // other entries keep theirs
        EXPECT_EQ(form->PLAY_LIST->item(0)->text(), QStringLiteral("other.xyz"));
        ExpectStarted();
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(PlaybackTest, AFileWhoseNameIsNotUtf8PlaysWithItsTagsOrItsNameReadAsCp1251) {
    struct Case {
        const char* fixture;
        QByteArray name;
        QString title;
    };
    const Case cases[] = {
        {"tone1s.mp3", "\xC0\xF0\xF2\xE8\xF1\xF2 - \xCF\xE5\xF1\xED\xFF.mp3",
         QStringLiteral("Артист -  Песня")},
        {"tagged.mp3", "caf\xE9.mp3", QStringLiteral("A- T")},  // the tags are read through the same bytes
    };
    const TestSupport::RawNamesCleanup cleanup(MediaFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QFile fixture(TestSupport::Fixtures() + "playback/" + c.fixture);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        const QByteArray audio = fixture.readAll();
        const QByteArray native = QFile::encodeName(MediaFolder()) + c.name;
        ASSERT_TRUE(TestSupport::WriteBytesFile(native, audio));

        const QString location = Location::FromBytes(native);
        SetPlaylist({location}, 0);
        form->StartTrack(PlaylistLocations[0]);
        EXPECT_TRUE(messages.empty()) << "no missing-file message";
        ExpectStarted();
        EXPECT_GT(form->State.CurrentTrackInfo.Seconds, 0);
        EXPECT_EQ(form->Info_Box->Text(), c.title);
        EXPECT_EQ(PlaylistTitles[0], c.title);
        EXPECT_EQ(Location::ToBytes(PlaylistLocations[0]), native);  // the location itself stays
        PlayerCore::FreeStream();
    }
}

TEST_F(PlaybackTest, FormatLabelShowsThreeCharactersOfTheExtension) {
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"a.mp3", "[mp3]"},    {"a.aiff", "[aif]"},  {"a.MP3", "[MP3]"},
        {"noextension", "[]"}, {"a.b.ogg", "[ogg]"}, {"a.x", "[x]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPlaylist({Unplayable(c.name)}, 0);
        form->StartTrack(PlaylistLocations[0]);
        EXPECT_EQ(form->File_Format->text(), QString::fromLatin1(c.label));
    }
}

TEST_F(PlaybackTest, MissingFileWarnsAndThePlayingStreamGoesOn) {
    const QString missing = MediaFolder() + "gone.mp3";
    SetPlaylist({Media("stereo1s.wav", "a.wav"), missing}, 0);
    StartEntry(0);
    const HSTREAM playing = PlayerCore::CurrentStream;
    ASSERT_NE(playing, 0u);
    const QString title = form->Info_Box->Text();
    QStringList logged;
    DiagnosticLog::SetLevel(DiagnosticLog::Level::Warning);
    DiagnosticLog::SetSink([&logged](const QString& line) { logged << line; });

    form->BUTTON_SKIPClick();
    DiagnosticLog::SetSink(nullptr);
    DiagnosticLog::SetLevel(DiagnosticLog::Level::Off);

    // The log says which file was not found, beside the box.
    EXPECT_EQ(logged, QStringList{"sonvara: предупреждение: " + missing + ": файл не найден"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Файл не найден "));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(messages[0].icon, UiDialogs::Icon::Warning);
    EXPECT_EQ(messages[0].buttons, UiDialogs::Buttons::Ok);
    // The index and the selection move all the same; nothing else changes.
    EXPECT_EQ(CurrentIndex, 1);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(PlayerCore::CurrentStream, playing);
    EXPECT_TRUE(Plays(playing));
    EXPECT_EQ(form->Info_Box->Text(), title);
    EXPECT_EQ(PlaylistTitles[1], QStringLiteral("gone.mp3"));
    EXPECT_EQ(form->File_Format->text(), QStringLiteral("[wav]"));
    ExpectStarted();
}

// The list tells the library which decoders to load ahead: an entry that
// will need FFmpeg has it loaded before anything starts, off this thread.
TEST_F(PlaybackTest, AnEntryThatNeedsFfmpegHasItLoadedBeforeItStarts) {
    if (bassimpl::LoadedFfmpeg()) GTEST_SKIP() << "an earlier step of this process loaded FFmpeg";
    SetPlaylist({MediaFolder() + "a.mp3", MediaFolder() + "b.mp3"}, 0);
    TestSupport::Pump(300);
    EXPECT_EQ(bassimpl::LoadedFfmpeg(), nullptr) << "MPEG audio entries need no FFmpeg";
    PlayListFunctions::AddEntry(MediaFolder() + "c.ogg");
    EXPECT_TRUE(TestSupport::WaitUntil([] { return bassimpl::LoadedFfmpeg() != nullptr; }, 10000));
    EXPECT_TRUE(form->State.StoppedFlag) << "nothing was started for it";
}

TEST_F(PlaybackTest, MissingFileWhileStoppedStartsNothing) {
    SetPlaylist({MediaFolder() + "gone.mp3"}, 0);
    form->BUTTON_PLAYClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Файл не найден "));
    EXPECT_TRUE(form->State.StoppedFlag);
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_FALSE(form->TRACKBAR_SONG->isEnabled());
}

TEST_F(PlaybackTest, PlayWhileStoppedStartsTheSelectedLine) {
    SetPlaylist(
        {Media("tone1s.mp3", "One.mp3"), Media("tone1s.mp3", "Two.mp3"), Media("tone1s.mp3", "Three.mp3")},
        0);
    form->PLAY_LIST->setCurrentRow(2);
    form->BUTTON_PLAYClick();
    EXPECT_EQ(CurrentIndex, 2);
    EXPECT_EQ(form->Info_Box->Text(), QStringLiteral("Неизвестный артист- Three"));
    ExpectStarted();
    form->Timer3Timer();
    EXPECT_EQ(form->List_Count->text(), QStringLiteral("[3/3]"));
}

TEST_F(PlaybackTest, PlayWithoutASelectedLineStartsNothing) {
    SetPlaylist({Media("tone1s.mp3", "One.mp3")}, 0);
    form->PLAY_LIST->clearSelection();
    form->PLAY_LIST->setCurrentRow(-1);
    form->BUTTON_PLAYClick();
    EXPECT_TRUE(form->State.StoppedFlag);
    EXPECT_EQ(PlayerCore::CurrentStream, 0u);
    EXPECT_TRUE(fileDialogs.empty());
}

TEST_F(PlaybackTest, PlayOnAnEmptyPlaylistAsksForFilesAndStartsTheFirst) {
    fileAnswer = {Media("tone1s.mp3", "Picked.mp3")};
    CurrentIndex = 0;
    form->BUTTON_PLAYClick();
    ASSERT_EQ(fileDialogs.size(), 1u);
    ASSERT_EQ(PlaylistLocations, fileAnswer);
    EXPECT_EQ(CurrentIndex, 0);
    EXPECT_EQ(form->Info_Box->Text(), QStringLiteral("Неизвестный артист- Picked"));
    ExpectStarted();
}

TEST_F(PlaybackTest, PlayButtonPausesAndResumes) {
    SetPlaylist({Media("stereo1s.wav", "a.wav"), Media("stereo1s.wav", "b.wav")}, 0);
    form->BUTTON_PLAYClick();
    const HSTREAM stream = PlayerCore::CurrentStream;
    ASSERT_NE(stream, 0u);
    EXPECT_FALSE(form->State.PausedFlag);

    form->BUTTON_PLAYClick();
    EXPECT_TRUE(form->State.PausedFlag);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    form->Timer3Timer();  // the end cannot be reached while paused
    EXPECT_FALSE(form->State.StoppedFlag);

    form->BUTTON_PLAYClick();
    EXPECT_FALSE(form->State.PausedFlag);
    EXPECT_TRUE(Plays(stream));

    // A skip while paused plays the new entry and leaves the flag set, so the
    // next press only clears it.
    form->BUTTON_PLAYClick();
    form->BUTTON_SKIPClick();
    EXPECT_TRUE(form->State.PausedFlag);
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));
    form->BUTTON_PLAYClick();
    EXPECT_FALSE(form->State.PausedFlag);
    EXPECT_TRUE(Plays(PlayerCore::CurrentStream));
}

TEST_F(PlaybackTest, StopResetsTheDisplayAndKeepsTheSeekPercent) {
    SetPlaylist({Media("stereo1s.wav", "a.wav")}, 0);
    form->BUTTON_PLAYClick();
    form->BUTTON_PLAYClick();  // paused
    form->Timer3Timer();
    form->SeekPercent = 40;
    form->BUTTON_STOPClick();
    ExpectIdleDisplay();
    EXPECT_EQ(form->SeekPercent, 40);
    EXPECT_EQ(CurrentIndex, 0);
    form->BUTTON_STOPClick();  // nothing to stop
    ExpectIdleDisplay();
}

TEST_F(PlaybackTest, MuteHoldsAcrossATrackChangeAndUnmuteRestoresTheLevel) {
    SetPlaylist({Media("stereo1s.wav", "a.wav"), Media("stereo1s.wav", "b.wav")}, 0);
    form->State.VolumeLevel = 45;
    StartEntry(0);
    EXPECT_FLOAT_EQ(StreamVolume(), 0.45f);

    form->BUTTON_MUTEClick();
    EXPECT_TRUE(form->State.MuteOn);
    EXPECT_FALSE(form->Opt_Mute->isHidden());
    EXPECT_FALSE(form->PROGRESS_VOLUME->isEnabled());
    EXPECT_FLOAT_EQ(StreamVolume(), 0.0f);

    const HSTREAM first = PlayerCore::CurrentStream;
    form->BUTTON_SKIPClick();
    ASSERT_NE(PlayerCore::CurrentStream, 0u);
    EXPECT_NE(PlayerCore::CurrentStream, first);
    EXPECT_EQ(CurrentIndex, 1);
    EXPECT_FLOAT_EQ(StreamVolume(), 0.0f);
    EXPECT_EQ(form->State.VolumeLevel, 45);

    form->BUTTON_MUTEClick();
    EXPECT_FALSE(form->State.MuteOn);
    EXPECT_TRUE(form->Opt_Mute->isHidden());
    EXPECT_TRUE(form->PROGRESS_VOLUME->isEnabled());
    EXPECT_FLOAT_EQ(StreamVolume(), 0.45f);
}

TEST_F(PlaybackTest, ModeButtonsToggleTheirIndicators) {
    EXPECT_TRUE(form->Opt_Repeat->isHidden());
    EXPECT_TRUE(form->Opt_Shuffle->isHidden());
    form->BUTTON_REPEATClick();
    EXPECT_TRUE(form->State.RepeatOn);
    EXPECT_FALSE(form->Opt_Repeat->isHidden());
    EXPECT_TRUE(form->Opt_Shuffle->isHidden());
    form->BUTTON_SHUFFLEClick();
    EXPECT_TRUE(form->State.ShuffleOn);
    EXPECT_FALSE(form->Opt_Shuffle->isHidden());
    form->BUTTON_REPEATClick();
    form->BUTTON_SHUFFLEClick();
    EXPECT_FALSE(form->State.RepeatOn);
    EXPECT_FALSE(form->State.ShuffleOn);
    EXPECT_TRUE(form->Opt_Repeat->isHidden());
    EXPECT_TRUE(form->Opt_Shuffle->isHidden());
}

// Stepping through the list with the buttons and the keys' calls, from every
// kind of current index, including ones that name no entry.
TEST_F(PlaybackTest, SteppingMovesTheIndexAndWrapsOnlyWhenAsked) {
    enum Step { Skip, Reverse, NextNoWrap, PreviousNoWrap, NextWrap };
    struct Case {
        const char* what;
        int from;
        Step step;
        int to;
        bool starts;
    };
    const Case cases[] = {
        {"skip on the last entry wraps even with repeat off", 2, Skip, 0, true},
        {"skip in the middle", 0, Skip, 1, true},
        {"reverse on the first entry wraps", 0, Reverse, 2, true},
        {"reverse in the middle", 2, Reverse, 1, true},
        {"next without wrap on the last entry", 2, NextNoWrap, 2, false},
        {"previous without wrap on the first entry", 0, PreviousNoWrap, 0, false},
        {"no current entry: next starts the first", -1, NextNoWrap, 0, true},
        {"no current entry: previous without wrap", -1, PreviousNoWrap, -1, false},
        {"no current entry: reverse wraps to the last", -1, Reverse, 2, true},
        {"index beyond the list: next without wrap", 7, NextNoWrap, 7, false},
        {"index beyond the list: skip wraps to the first", 7, Skip, 0, true},
        {"index beyond the list: previous names no entry", 7, PreviousNoWrap, 6, false},
        {"far below the list", -9, NextWrap, -8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPlaylist({Unplayable("0.xyz"), Unplayable("1.xyz"), Unplayable("2.xyz")}, c.from);
        form->StopAndReset();
        switch (c.step) {
            case Skip:
                form->BUTTON_SKIPClick();
                break;
            case Reverse:
                form->BUTTON_REVERSEClick();
                break;
            case NextNoWrap:
                form->NextTrack(false);
                break;
            case PreviousNoWrap:
                form->PreviousTrack(false);
                break;
            case NextWrap:
                form->NextTrack(true);
                break;
        }
        EXPECT_EQ(CurrentIndex, c.to);
        EXPECT_EQ(!form->State.StoppedFlag, c.starts);
        if (c.starts) {
            EXPECT_EQ(SelectedRow(), c.to);
            EXPECT_EQ(form->File_Format->text(), QStringLiteral("[xyz]"));
        }
    }
}

TEST_F(PlaybackTest, NothingStartsWithoutEntriesOrBoxLines) {
    // An empty list: the step lands on no entry.
    form->NextTrack(true);
    form->PreviousTrack(true);
    EXPECT_TRUE(form->State.StoppedFlag);
    // Entries whose box has not been filled yet.
    SetPlaylist({Unplayable("0.xyz")}, 0);
    form->PLAY_LIST->clear();
    form->NextTrack(true);
    EXPECT_TRUE(form->State.StoppedFlag);
    // A start with no current entry names no entry to retitle.
    CurrentIndex = 4;
    form->StartTrack(PlaylistLocations[0]);
    EXPECT_TRUE(form->State.StoppedFlag);
    EXPECT_EQ(PlaylistTitles[0], QStringLiteral("0.xyz"));
}

// The waveform's timer wakes only while a stream plays in sight, and then
// the clock rides on its frames: one pass of the event loop, one paint for
// both, and the labels still follow the position.
TEST_F(PlaybackTest, TheWaveformTimerRunsOnlyWhileAStreamPlaysInSight) {
    // Long enough not to end while the steps run.
    BoxTest::WriteSilentWav(MediaFolder() + "one.wav", 60);
    BoxTest::WriteSilentWav(MediaFolder() + "two.wav", 60);
    // The first show restores the saved list: the test's own comes after it.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TestSupport::Pump(30);
    SetPlaylist({MediaFolder() + "one.wav", MediaFolder() + "two.wav"}, 0);
    const auto ridesFrames = [&] { return form->Timer3->PaceMs() == SonvaraTimer::kRest; };
    const auto labelFollows = [&] {
        return TestSupport::WaitUntil(
            [&] {
                return form->Curent_Time->text() == TimeText::Format(PlayerCore::GetPositionSeconds(), false);
            },
            2000);
    };
    // Each step after the one before it.
    const struct {
        const char* what;
        std::function<void()> change;
        bool waveform;
    } steps[] = {
        {"shown, stopped", [] {}, false},
        {"hidden", [&] { form->hide(); }, false},
        {"started while hidden", [&] { StartEntry(0); }, false},
        {"shown",
         [&] {
             form->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
         },
         true},
        {"paused", [&] { form->BUTTON_PLAYClick(); }, false},
        {"resumed", [&] { form->BUTTON_PLAYClick(); }, true},
        {"hidden", [&] { form->hide(); }, false},
        {"shown again",
         [&] {
             form->show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
         },
         true},
        {"minimised", [&] { form->showMinimized(); }, false},
        {"restored", [&] { form->showNormal(); }, true},
        {"the next track", [&] { form->BUTTON_SKIPClick(); }, true},
        {"stopped", [&] { form->BUTTON_STOPClick(); }, false},
        {"started from the play button", [&] { form->BUTTON_PLAYClick(); }, true},
    };
    for (const auto& s : steps) {
        s.change();
        TestSupport::Pump(30);
        EXPECT_EQ(form->Timer4->Enabled(), s.waveform) << s.what;
        if (s.waveform && form->Timer3->Enabled()) {
            EXPECT_TRUE(ridesFrames()) << s.what << ": its own timer at " << form->Timer3->PaceMs() << " ms";
            EXPECT_TRUE(labelFollows()) << s.what << ": " << form->Curent_Time->text().toStdString();
        }
    }
    // A seek restarts the clock after the drag: on the frames again.
    form->TRACKBAR_SONGMouseDown(Qt::LeftButton, {}, 10, 2);
    TestSupport::Pump(7);
    form->TRACKBAR_SONGMouseUp(Qt::LeftButton, {}, 10, 2);
    EXPECT_TRUE(form->Timer3->Enabled());
    EXPECT_TRUE(ridesFrames());
    EXPECT_TRUE(labelFollows());
}

// A chained Ogg file: each song's tags reach the title line (and the desktop)
// when it is heard, and the rate and channel labels follow it; the entry
// keeps the file's title.
TEST_F(PlaybackTest, AChainedFileShowsEachSongAsItIsHeard) {
    // Three songs: 1.5 s at 22050 Hz mono, 1.5 s at 44100 Hz stereo, then a third.
    const QString path = MediaFolder() + "chain.ogg";
    ASSERT_TRUE(QFile::copy(AudioTest::Fixture("chained_songs.ogg"), path));
    SetPlaylist({path}, 0);
    StartEntry(0);
    ExpectStarted();
    const QString first = QString::fromUtf8("Группа А- Первая");
    const QString second = QString::fromUtf8("Группа Б- Вторая");
    EXPECT_EQ(form->Info_Box->Text(), first);
    TestSupport::Pump(300);
    EXPECT_EQ(form->Info_Box->Text(), first) << "the next song was shown before it was heard";
    EXPECT_EQ(form->File_FreqRate->text(), "22050 Hz");
    EXPECT_EQ(form->Channel_Mode->text(), "Mono");
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return form->Info_Box->Text() == second; }, 4000))
        << form->Info_Box->Text().toStdString();
    EXPECT_GT(PlayerCore::GetPositionMicroseconds(), 1'000'000);
    EXPECT_EQ(form->State.CurrentTrackInfo.Title, QString::fromUtf8("Вторая"));
    EXPECT_EQ(form->State.CurrentTrackInfo.Artist, QString::fromUtf8("Группа Б"));
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return form->File_FreqRate->text() == "44100 Hz"; }, 1000));
    EXPECT_EQ(form->Channel_Mode->text(), "Stereo");
    EXPECT_EQ(PlaylistTitles[0], first);
}
