#pragma once
// The player on the session bus (MPRIS 2): media keys, the panel's player
// widget and command-line clients control it through the same commands as
// the window's buttons, keys, bars and second starts (PlayerControl), and
// what they are told is read from the player's state, never from a widget.
// Without a session bus the player runs as it does without one, silently.
#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "window/PlayerControl.h"

class MprisCalls;
class QWidget;

class MprisService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // The player's state and commands; the window, which the calls wait for,
    // is raised and is closed by Quit. The playlist's changes come from its
    // model's notifications.
    MprisService(PlayerControl& player, QWidget& window, QObject* parent = nullptr);
    ~MprisService() override;

    // Registers the object and the bus name; false (and nothing said) when
    // there is no session bus.
    bool Register();
    // The bus name taken, empty until registered.
    QString ServiceName() const { return serviceName_; }

    PlayerControl& Player() const { return player_; }
    const PlayerState& State() const { return player_.View(); }
    QWidget& Window() const { return window_; }

    // The Player interface's properties as they stand (Position aside, which
    // clients ask for): what PropertiesChanged is computed from.
    QVariantMap PlayerProperties() const;
    QVariantMap Metadata() const;
    QDBusObjectPath CurrentTrackId() const;
    bool CanSeekNow() const;
    // Answers the call being delivered with an error: arguments it cannot take.
    void RefuseCall(const QString& message);

    // The call being delivered is answered now and its handler runs once the
    // window is free (MprisCalls); a waiting call of the same kind is merged
    // into it. A call that finds the queue full is answered with an error.
    void Serve(const QString& kind, std::function<void()> body);
    // Next (+1) and Previous (-1): waiting steps add up, and the entry they
    // end on starts, once.
    void Skip(int step);
    // PlayPause: waiting presses add up; an even number after the first
    // changes nothing more, so the first press and the odd one out are made.
    void PressPlayPause();
    // Seek: waiting offsets add up (saturating).
    void SeekBy(qlonglong offset);
    // Quit: served within a second whatever waits. The waiting calls are
    // dropped, open boxes, dialogs and menus are closed, and the window
    // closes (and saves) once their loops have ended, or after half a second
    // from wherever the loop is; then every loop ends.
    void Quit();

private:
    bool HasTrack() const;
    void ScheduleCompare();
    void EmitChangedProperties();

    void QuitStep();

    PlayerControl& player_;
    QWidget& window_;
    class MprisPlayerAdaptor* adaptor_ = nullptr;
    MprisCalls* calls_ = nullptr;
    int pendingSkip_ = 0;
    qint64 pendingPresses_ = 0;
    qlonglong pendingSeek_ = 0;
    bool quitting_ = false;
    QElapsedTimer quitClock_;
    QString serviceName_;
    QVariantMap lastSent_;
    bool comparePending_ = false;
    // The track whose cover was last looked for, and its copy's URI.
    mutable QString coverFor_;
    mutable QString coverUri_;
};

// org.mpris.MediaPlayer2: the application itself.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player: the transport, the modes, the volume and
// the current track.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString PlaybackStatus() const;
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    double Rate() const { return 1.0; }
    void SetRate(double) {}  // one rate only
    bool Shuffle() const;
    void SetShuffle(bool on);
    QVariantMap Metadata() const { return service_->Metadata(); }
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const { return CanGoNext(); }
    bool CanPlay() const { return true; }
    bool CanPause() const;
    bool CanSeek() const { return service_->CanSeekNow(); }
    bool CanControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MprisService* service_;
};
