#pragma once
// The player as its observers see it, without the window: one state, read
// only; its changes, told to every listener; and the few commands that the
// buttons, the keys, the bars and the desktop's player control all go
// through. The window owns the state and carries out the commands; this
// header knows nothing of the window, so an observer (the desktop's player
// control) neither includes the window nor reads any of its widgets.
#include <QObject>
#include <QString>
#include <cstdint>

#include "engine/PlayerCore.h"

struct PlayerState {
    bool StoppedFlag = true;  // no track is started
    bool PausedFlag = false;  // the started track is paused
    bool MuteOn = false;      // silent; VolumeLevel waits for the unmute
    bool RepeatOn = false;    // the whole playlist
    bool ShuffleOn = false;
    std::int32_t VolumeLevel = 60;  // 0..100
    std::int32_t TrackSeconds = 0;  // the started track's length; 0 for an endless stream
    bool PlayingAddress = false;    // the started entry is an address (live title)
    // The track last started from a local file; a chained file's current song.
    TaudioInfo CurrentTrackInfo;
    // What the title line shows for the started address (its live title, the
    // station's name, or the entry's title); empty for a file.
    QString StreamTitle;
};

enum class PlayerChange { State, Seeked };

// Told after every command or handler that changes what the transport, the
// modes, the volume or the current track show; Seeked after a seek. Any
// number of listeners; one connected with a context object leaves the list
// when that object goes.
class PlayerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void Changed(PlayerChange change);
};

class PlayerControl {
public:
    virtual ~PlayerControl() = default;

    virtual const PlayerState& View() const = 0;
    virtual PlayerEvents& Events() = 0;

    // The play button: stopped, the selected entry starts (with an empty
    // playlist the add-files dialog opens first); else pause or resume.
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    // Forward (or back, negative) as that many presses of the skip buttons,
    // wrapping round the list; only the entry the steps end on starts.
    virtual void SkipEntries(int steps) = 0;
    // Within the started track; nothing while stopped.
    virtual void SeekToSeconds(int seconds) = 0;
    // 0..100 (held within); ignored while muted, as the volume bar is.
    virtual void SetVolume(int level) = 0;
    virtual void SetRepeat(bool on) = 0;
    virtual void SetShuffle(bool on) = 0;
    // Added and started as a path a second start hands over.
    virtual void OpenLocation(const QString& location) = 0;
};
