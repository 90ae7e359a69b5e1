// The main window's playback logic: starting an entry, stopping, stepping
// through the playlist, pause, mute, the repeat and shuffle modes, and the
// clock (Timer3) that keeps the labels and the seek bar up to date and moves
// on when a track has ended.
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "base/DiagnosticLog.h"
#include "base/Location.h"
#include "base/SonvaraTimer.h"
#include "display/FramePut.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "engine/ClockPace.h"
#include "engine/TimeText.h"
#include "engine/TitleLine.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/PictureControl.h"
#include "skin/SkinLabel.h"
#include "ui/UiDialogs.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

using PlayerCore::IsUrl;

// The clock rewrites its labels many times a second; a label is only touched
// when its text really changes, so that it neither relays out nor repaints.
void SetLabelText(QLabel* label, const char* text, int length) {
    const QLatin1StringView view(text, length);
    if (label->text() != view) label->setText(QString(view));
}

// Appends a NUL-free ASCII suffix to buffer at length; returns the new length.
int Append(char* buffer, int length, const char* suffix) {
    const int n = int(std::strlen(suffix));
    std::memcpy(buffer + length, suffix, size_t(n));
    return length + n;
}

// Selects the current entry's line; a box that is shorter for the moment
// (rebuilt while a handler runs) keeps its selection.
void SelectCurrentLine(TPlayListBox* box) {
    if (CurrentIndex < box->count()) box->SelectLine(CurrentIndex);
}

}  // namespace

// Four characters are cut, which takes ".mp3" off but leaves the dot of
// ".aiff"; never more than the extension with its dot, so that a ".wv" file
// keeps the last letter of its name.
static QString BaseNameOf(const QString& location) {
    QString baseName = Location::DisplayName(FileNamePart(location));
    const qsizetype dot = baseName.lastIndexOf('.');
    baseName.chop(dot >= 0 ? std::min<qsizetype>(4, baseName.size() - dot) : 4);
    return baseName;
}

// "Artist- Title" from the tags, else from the file's base name split at its
// first dash, else the fixed words for an unknown artist or title.
static QString TitleFromTags(const TaudioInfo& info, const QString& baseName) {
    QString artist = info.Artist;
    QString title = info.Title;
    const int dash = baseName.indexOf('-');
    if (artist.isEmpty()) artist = dash >= 0 ? baseName.left(dash) : QString();
    if (title.isEmpty()) title = dash >= 0 ? baseName.mid(dash + 1) : baseName;
    if (artist.isEmpty()) artist = QStringLiteral("Неизвестный артист");
    if (title.isEmpty()) title = QStringLiteral("Без названия");
    return artist + QStringLiteral("- ") + title;
}

void TForm1::PlayerChanged(PlayerChange change) {
    SettingsChanged();  // the position, the volume, the modes, the entry
    emit events_.Changed(change);
}

void TForm1::StartTrack(const QString& location) {
    // The start works on the entry at CurrentIndex; without one there is nothing to start.
    if (!IsEntry(CurrentIndex)) return;

    if (!IsUrl(location) && !Location::IsRegularFile(location)) {
        // The playing stream, if any, goes on, and the clock stays as it was;
        // a successor prepared for the file that is gone does not.
        PlayerCore::DropPrepared();
        DiagnosticLog::Write(DiagnosticLog::Level::Warning, location + QStringLiteral(": файл не найден"));
        UiDialogs::ShowMessage(this, {QStringLiteral("Файл не найден "), QStringLiteral("Ошибка"),
                                      UiDialogs::Icon::Warning, UiDialogs::Buttons::Ok});
        return;
    }

    const QString baseName = BaseNameOf(location);

    // The volume belongs to the stream, so it is set again after every open.
    // An address connects in the background: its stream plays as soon as it
    // is ready, and the clock fills in its figures and live title then.
    PlayerCore::OpenStream(location);
    PlayerCore::SetVolume(State.MuteOn ? 0 : State.VolumeLevel);
    PlayerCore::PlayStream();
    shuffleDraw_ = -1;

    Info_Box->SetText(PlaylistTitles[CurrentIndex]);
    State.PlayingAddress = IsUrl(location);
    // An address shows its entry's title until it tells its own.
    State.StreamTitle = State.PlayingAddress ? PlaylistTitles[CurrentIndex] : QString();
    if (!IsUrl(location)) {
        PlayerCore::ReadTrackInfo(location, State.CurrentTrackInfo);
        const QString text = TitleFromTags(State.CurrentTrackInfo, baseName);
        Info_Box->SetText(text);
        SetTitle(CurrentIndex, text);  // saved with the playlist; its line is fitted again
    } else {
        SetTitle(CurrentIndex, PlaylistTitles[CurrentIndex]);  // the same title, its line fitted again
    }

    TRACKBAR_SONG->setEnabled(true);
    State.StoppedFlag = false;
    State.TrackSeconds = PlayerCore::GetLengthSeconds();
    StartClock();
    UpdateFrameTimers();
    File_BitRate->show();
    File_FreqRate->show();
    Channel_Mode->show();

    // The first three characters after the dot, in their own letter case.
    File_Format->setText('[' + ExtensionPart(location).mid(1, 3) + ']');
    PlayerChanged();
}

void TForm1::StopAndReset() {
    PlayerCore::FreeStream();
    State.PlayingAddress = false;
    State.StreamTitle.clear();
    State.StoppedFlag = true;
    Timer3->SetEnabled(false);
    State.PausedFlag = false;
    UpdateFrameTimers();
    Info_Box->SetText(QStringLiteral("Sonvara Project Version 1.0"));
    File_Format->setText(QStringLiteral("[FRM]"));
    Total_Time->setText(QStringLiteral(" 00:00"));
    Curent_Time->setText(QStringLiteral(" 00:00"));
    File_FreqRate->hide();
    File_BitRate->hide();
    Channel_Mode->hide();
    TRACKBAR_SONG->setEnabled(false);
    DrawSeekBar(0, false);  // SeekPercent keeps its value for the settings
    PlayerChanged();
}

// Starts the entry at CurrentIndex after a step, and selects its line. The
// old stream is not stopped first: opening the new one releases it, and a
// missing file leaves it playing while the index and selection move on.
static void StartCurrentEntry(TForm1* form) {
    if (form->PLAY_LIST->count() == 0) return;
    if (!IsEntry(CurrentIndex)) return;
    form->StartTrack(PlaylistLocations[CurrentIndex]);
    SelectCurrentLine(form->PLAY_LIST);
}

// The entry after `current`, as the skip button and a track's end move on:
// the next one (from an index below the list too, which names no entry),
// the first after the last when wrapping, else none.
static std::optional<int> IndexAfter(int current, int count, bool wrap) {
    if (current < count - 1) return current + 1;
    if (wrap) return 0;
    return std::nullopt;
}

void TForm1::NextTrack(bool wrap) {
    const std::optional<int> next = IndexAfter(CurrentIndex, PlaylistLocations.size(), wrap);
    if (!next) return;
    SetCurrentIndex(*next);
    StartCurrentEntry(this);
}

void TForm1::PreviousTrack(bool wrap) {
    if (CurrentIndex - 1 < 0) {
        if (!wrap) return;
        SetCurrentIndex(PlaylistLocations.size() - 1);
    } else {
        SetCurrentIndex(CurrentIndex - 1);
    }
    StartCurrentEntry(this);
}

void TForm1::SkipEntries(int steps) {
    const int count = int(PlaylistLocations.size());
    if (steps == 0) return;
    if (count == 0 || steps == 1 || steps == -1) {
        if (steps > 0)
            NextTrack(true);
        else
            PreviousTrack(true);
        return;
    }
    // The first step as the button takes it (from an index beyond the list
    // it wraps), the others round the list.
    int index = CurrentIndex;
    if (steps > 0)
        index = *IndexAfter(index, count, true);
    else
        index = index - 1 < 0 ? count - 1 : std::min(index - 1, count - 1);
    const int rest = int((std::abs(qint64(steps)) - 1) % count);
    index = steps > 0 ? (index + rest) % count : ((index - rest) % count + count) % count;
    SetCurrentIndex(index);
    StartCurrentEntry(this);
}

// What an address tells of itself, on the title line as TitleLine makes it
// out. A chained file's next song shows its own tags. The playlist's own
// title is left as it is.
void TForm1::ShowStreamTitle() {
    TitleLine::StreamTitles titles;
    if (!PlayerCore::StreamTitleChanged(titles)) return;
    if (!State.PlayingAddress) {
        // A chained file's next song: its own tags from now on, in the title
        // line and for the desktop; the entry keeps the file's title.
        if (!IsEntry(CurrentIndex)) return;
        PlayerCore::ReadStreamTags(State.CurrentTrackInfo);
        const QString text =
            TitleFromTags(State.CurrentTrackInfo, BaseNameOf(PlaylistLocations[CurrentIndex]));
        if (text != Info_Box->Text()) {
            Info_Box->SetText(text);
            PlayerChanged();
        }
        return;
    }
    const QString line =
        TitleLine::ForAddress(titles, IsEntry(CurrentIndex) ? PlaylistTitles[CurrentIndex] : QString());
    if (!line.isEmpty() && line != State.StreamTitle) {
        State.StreamTitle = line;
        Info_Box->SetText(line);
        PlayerChanged();
    }
}

void TForm1::Timer3Timer() {
    if (PlaylistLocations.isEmpty() && State.StoppedFlag) return;
    // A stream that has just connected: its length is known only now.
    if (PlayerCore::StreamInfoArrived()) {
        State.TrackSeconds = PlayerCore::GetLengthSeconds();
        PlayerChanged();
    }
    ShowStreamTitle();

    char text[PlaylistView::kCountBufferSize];
    const bool longForm = TimeText::UseLongForm(State.TrackSeconds);
    const std::int32_t position = PlayerCore::GetPositionSeconds();
    const std::int64_t shown =
        ShowElapsed ? std::int64_t(position) : std::int64_t(State.TrackSeconds) - position;
    SetLabelText(Curent_Time, text, TimeText::Format(text, shown, longForm));
    SetLabelText(Total_Time, text, TimeText::Format(text, State.TrackSeconds, longForm));
    SetLabelText(File_BitRate, text,
                 Append(text, TimeText::FormatInt(text, PlayerCore::GetBitRate()), " kbps"));
    SetLabelText(File_FreqRate, text,
                 Append(text, TimeText::FormatInt(text, PlayerCore::GetSampleRate()), " Hz"));
    if (!SeekDragging) SeekPercent = TimeText::SeekPercentOf(position, State.TrackSeconds);
    if (PlayerCore::GetChannels() == 1)
        SetLabelText(Channel_Mode, "Mono", 4);
    else
        SetLabelText(Channel_Mode, "Stereo", 6);
    DrawSeekBar(SeekPercent, false);

    SetLabelText(List_Count, text,
                 PlaylistView::FormatCount(text, std::int64_t(CurrentIndex) + 1, PLAY_LIST->count()));

    PaceClock();
    PrepareNextEntry(position);
    if (!PlayerCore::StreamEnded()) return;
    const QString failure = State.PlayingAddress ? PlayerCore::StreamFailure() : QString();
    // The next entry may be sounding already: the stop leaves it to the start
    // that follows, which finds it open, and it is dropped if none does.
    const PlayerCore::JoinedStart joined;
    StopAndReset();
    // A station that could not be reached says why, where its title stood,
    // until another entry starts.
    if (!failure.isEmpty() && IsEntry(CurrentIndex))
        Info_Box->SetText(TitleLine::ForFailedAddress(PlaylistTitles[CurrentIndex], failure));
    if (State.ShuffleOn) {
        if (PlaylistLocations.isEmpty()) return;
        SetCurrentIndex(EntryAfterEnd());
        SelectCurrentLine(PLAY_LIST);
        if (IsEntry(CurrentIndex)) StartTrack(PlaylistLocations[CurrentIndex]);
    } else {
        NextTrack(State.RepeatOn);
    }
}

// The entry the end of the current track moves to: the next one, the first
// after the last with repeat on, or none; with shuffle on any entry, the one
// that ends and the last one included, drawn once per track.
int TForm1::EntryAfterEnd() {
    const int count = PlaylistLocations.size();
    if (State.ShuffleOn) {
        if (count == 0) return -1;
        if (shuffleDraw_ < 0 || shuffleDraw_ >= count)
            shuffleDraw_ = int(QRandomGenerator::global()->bounded(quint32(count)));
        return shuffleDraw_;
    }
    return IndexAfter(CurrentIndex, count, State.RepeatOn).value_or(-1);
}

void TForm1::ExpectEntries(int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < PlaylistLocations.size(); ++i)
        PlayerCore::ExpectToPlay(PlaylistLocations[i]);
}

// How long before a file's end its successor is opened: its decoder fills
// two seconds ahead, and the clock ticks at least once a second until then.
constexpr int kJoinLeadSeconds = 4;

void TForm1::PrepareNextEntry(std::int32_t positionSeconds) {
    if (State.StoppedFlag || State.PlayingAddress || State.TrackSeconds <= 0) return;
    if (State.TrackSeconds - positionSeconds > kJoinLeadSeconds) return;
    const int next = EntryAfterEnd();
    if (IsEntry(next))
        PlayerCore::PrepareNext(PlaylistLocations[next]);
    else
        PlayerCore::DropPrepared();
}

// One tick for everything that moves while the waveform runs: the title's
// step and the clock's tick when they are due, then the frame. The title's
// step and the frame go to the X server in one flush: the frame's, or the
// one at the end when no frame was put.
void TForm1::Timer4Timer() {
    Info_Box->FrameTick();
    if (ClockDueOnFrame()) Timer3Timer();
    PlayerCore::DrawVisual(0, 0);
    FramePut::FlushPending();
}

bool TForm1::WaveformSeen() const {
    const QWindow* window = windowHandle();
    return isVisible() && !isMinimized() && window != nullptr && window->isExposed() && VIS_BOX->isVisible();
}

// While the frames run, the clock's own timer rests and the frames bring its
// ticks, so it never wakes the window on a pass of its own.
bool TForm1::ClockRidesFrames() const { return Timer4->Enabled() && Timer3->Enabled(); }

bool TForm1::ClockDueOnFrame() const {
    return ClockRidesFrames() && clockFrames_.isValid() && clockFrames_.elapsed() >= clockDueMs_;
}

void TForm1::StartClock() {
    if (!Timer3->Enabled()) Timer3->SetEnabled(true);
    WakeClock();
}

// While the clock rides the frames: its tick comes on the first frame at
// least `ms` from now.
void TForm1::ClockDueOnFrameIn(qint64 ms) {
    Timer3->SetPace(SonvaraTimer::kRest);
    clockFrames_.start();
    clockDueMs_ = ms;
}

// Something the clock shows may have changed: it ticks on the next frame, or
// soon, and paces itself again.
void TForm1::WakeClock() {
    if (ClockRidesFrames())
        ClockDueOnFrameIn(0);
    else
        Timer3->SetPace(ClockPace::kFloorMs);
}

// The clock wakes only when a label can change: at the next change of the
// shown second, near the end on every frame or at the floor, never while the
// stream is paused.
void TForm1::PaceClock() {
    ClockPace::State state;
    state.formatKnown = PlayerCore::GetSampleRate() != 0;
    state.paused = PlayerCore::StreamPaused();
    state.positionUs = PlayerCore::GetPositionMicroseconds();
    state.trackSeconds = State.TrackSeconds;
    const int next = ClockPace::NextTickMs(state);
    if (!ClockRidesFrames())
        Timer3->SetPace(next);
    else
        ClockDueOnFrameIn(next == ClockPace::kRest ? std::numeric_limits<qint64>::max() : next);
}

// The waveform moves only while a stream plays and its panel can be seen:
// paused, stopped, minimised or unmapped its timer would wake for nothing.
// A stream started while the pause flag is set plays, and so does its waveform.
void TForm1::UpdateFrameTimers() {
    const bool seen = WaveformSeen();
    Info_Box->SetOutOfSight(!seen);
    const bool moving = !State.StoppedFlag && !PlayerCore::StreamPaused() && seen;
    if (moving != Timer4->Enabled()) {
        Timer4->SetEnabled(moving);
        Info_Box->FollowFrames(moving);
    }
    WakeClock();  // one tick brings up to date what changed out of sight
}

// Makes the selected line current and starts it; nothing starts without a selection.
static void StartSelectedLine(TForm1* form) {
    const int line = form->PLAY_LIST->SelectedLine();
    if (line < 0 || line >= PlaylistLocations.size()) return;
    SetCurrentIndex(line);
    form->StartTrack(PlaylistLocations[CurrentIndex]);
}

void TForm1::PlayPause() {
    if (PlaylistLocations.isEmpty() && State.StoppedFlag) {
        N2Click();  // the add-files dialog
        if (!PlaylistLocations.isEmpty()) StartSelectedLine(this);
    } else if (State.StoppedFlag) {
        StartSelectedLine(this);
    } else {
        State.PausedFlag = !State.PausedFlag;
        PlayerCore::SetPaused(State.PausedFlag);
        PlayerChanged();
        UpdateFrameTimers();  // and wakes the clock
    }
}

void TForm1::Stop() {
    if (!State.StoppedFlag) StopAndReset();
}

void TForm1::SetRepeat(bool on) {
    if (State.RepeatOn == on) return;
    State.RepeatOn = on;
    Opt_Repeat->setVisible(on);
    PlayerChanged();
}

void TForm1::SetShuffle(bool on) {
    if (State.ShuffleOn == on) return;
    State.ShuffleOn = on;
    Opt_Shuffle->setVisible(on);
    PlayerChanged();
}

void TForm1::BUTTON_PLAYClick() { PlayPause(); }

void TForm1::BUTTON_STOPClick() { Stop(); }

void TForm1::BUTTON_SKIPClick() { SkipEntries(1); }

void TForm1::BUTTON_REVERSEClick() { SkipEntries(-1); }

void TForm1::BUTTON_REPEATClick() { SetRepeat(!State.RepeatOn); }

void TForm1::BUTTON_SHUFFLEClick() { SetShuffle(!State.ShuffleOn); }

void TForm1::Curent_TimeClick() {
    ShowElapsed = !ShowElapsed;
    SettingsChanged();
    WakeClock();
}
