#include "mpris/MprisService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unistd.h>
#include <utility>

#include "base/Location.h"
#include "engine/AudioFiles.h"
#include "engine/CoverArt.h"
#include "mpris/MprisCalls.h"
#include "playlist/PlayListFunctions.h"
#include "playlist/PlaylistNotifications.h"
#include "ui/Guarded.h"
#include "ui/Winutils.h"

using namespace PlayListFunctions;

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.sonvara");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

constexpr qlonglong kMicroseconds = 1000000;

// How long Quit lets open boxes and dialogs end their loops before the window
// closes from inside them.
constexpr qint64 kQuitUnwindMs = 500;
constexpr int kQuitStepMs = 20;

qlonglong SaturatingAdd(qlonglong a, qlonglong b) {
    qlonglong sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<qlonglong>::max() : std::numeric_limits<qlonglong>::min();
}

int WholeSeconds(qlonglong microseconds) { return int(std::llround(double(microseconds) / kMicroseconds)); }

}  // namespace

MprisService::MprisService(PlayerControl& player, QWidget& window, QObject* parent)
    : QObject(parent), player_(player), window_(window) {
    new MprisRootAdaptor(this);
    adaptor_ = new MprisPlayerAdaptor(this);
    calls_ = new MprisCalls(&window_, this);
}

MprisService::~MprisService() {
    if (!serviceName_.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(serviceName_);
        bus.unregisterObject(kObjectPath);
    }
}

bool MprisService::Register() {
    if (!serviceName_.isEmpty()) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    if (!bus.registerObject(kObjectPath, this)) return false;
    // A second player on the same bus (another program folder) takes the
    // name with its process id, as the interface's rules say.
    const QStringList names = {kServiceName, kServiceName + ".instance" + QString::number(::getpid())};
    for (const QString& name : names) {
        if (bus.registerService(name)) {
            serviceName_ = name;
            break;
        }
    }
    if (serviceName_.isEmpty()) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    // The calls are served at the loop level the window runs at now.
    calls_->SetBaseLevel();
    lastSent_ = PlayerProperties();
    // One listener among the player's; it leaves the list with this object.
    connect(&player_.Events(), &PlayerEvents::Changed, this, [this](PlayerChange change) {
        if (change == PlayerChange::Seeked)
            emit adaptor_->Seeked(qlonglong(PlayerCore::GetPositionMicroseconds()));
        ScheduleCompare();
    });
    // Whether there is a next entry, the current entry and its title follow
    // the playlist, which changes outside the transport's handlers.
    const PlaylistNotifications* playlist = &PlaylistNotifications::Instance();
    for (auto rows : {&PlaylistNotifications::RowsInserted, &PlaylistNotifications::RowsRemoved,
                      &PlaylistNotifications::RowMoved, &PlaylistNotifications::TitlesChanged})
        connect(playlist, rows, this, [this] { ScheduleCompare(); });
    connect(playlist, &PlaylistNotifications::CurrentChanged, this, [this] { ScheduleCompare(); });
    connect(playlist, &PlaylistNotifications::Reset, this, [this] { ScheduleCompare(); });
    return true;
}

void MprisService::ScheduleCompare() {
    // One handler may change several things: they go out in one signal.
    if (comparePending_) return;
    comparePending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { EmitChangedProperties(); }, Qt::QueuedConnection);
}

void MprisService::EmitChangedProperties() {
    comparePending_ = false;
    const QVariantMap now = PlayerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (lastSent_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    lastSent_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

QVariantMap MprisService::PlayerProperties() const {
    return {
        {QStringLiteral("PlaybackStatus"), adaptor_->PlaybackStatus()},
        {QStringLiteral("LoopStatus"), adaptor_->LoopStatus()},
        {QStringLiteral("Shuffle"), adaptor_->Shuffle()},
        {QStringLiteral("Volume"), adaptor_->Volume()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("CanGoNext"), adaptor_->CanGoNext()},
        {QStringLiteral("CanGoPrevious"), adaptor_->CanGoPrevious()},
        {QStringLiteral("CanPlay"), adaptor_->CanPlay()},
        {QStringLiteral("CanPause"), adaptor_->CanPause()},
        {QStringLiteral("CanSeek"), CanSeekNow()},
        {QStringLiteral("CanControl"), adaptor_->CanControl()},
    };
}

bool MprisService::HasTrack() const { return !State().StoppedFlag && IsEntry(CurrentIndex); }

QDBusObjectPath MprisService::CurrentTrackId() const {
    if (!HasTrack()) return QDBusObjectPath(kNoTrack);
    return QDBusObjectPath(QStringLiteral("/org/sonvara/Track/") + QString::number(CurrentIndex));
}

bool MprisService::CanSeekNow() const {
    // An endless stream has no length, and so nowhere to seek to.
    return HasTrack() && State().TrackSeconds > 0;
}

QVariantMap MprisService::Metadata() const {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(CurrentTrackId()));
    if (!HasTrack()) return m;
    const PlayerState& state = State();
    const QString location = PlaylistLocations[CurrentIndex];
    if (state.TrackSeconds > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(state.TrackSeconds) * kMicroseconds);
    if (state.PlayingAddress) {
        // The station's current title, as the title line shows it.
        m.insert(QStringLiteral("xesam:url"), location);
        m.insert(QStringLiteral("xesam:title"), Location::PlaylistTitleText(state.StreamTitle));
        return m;
    }
    const TaudioInfo& tags = state.CurrentTrackInfo;
    // An entry kept as a file URI (of another host) is its own URI already.
    const bool isUri = location.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
    m.insert(QStringLiteral("xesam:url"), isUri ? location : Location::FileUriOf(location));
    // A title carries no line breaks or other control characters (ICY and
    // ID3 titles may), as in the playlist file.
    m.insert(QStringLiteral("xesam:title"),
             Location::PlaylistTitleText(tags.Title.isEmpty() ? PlaylistTitles[CurrentIndex] : tags.Title));
    if (!tags.Artist.isEmpty()) m.insert(QStringLiteral("xesam:artist"), QStringList{tags.Artist});
    if (!tags.Album.isEmpty()) m.insert(QStringLiteral("xesam:album"), tags.Album);
    // The cover is looked for once per track, not on every question.
    if (location != coverFor_) {
        coverFor_ = location;
        coverUri_ = CoverArt::CoverUriOf(location);
    }
    if (!coverUri_.isEmpty()) m.insert(QStringLiteral("mpris:artUrl"), coverUri_);
    return m;
}

// ---- root ----

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::Identity() const { return QStringLiteral("Sonvara"); }

QString MprisRootAdaptor::DesktopEntry() const { return QStringLiteral("sonvara"); }

QStringList MprisRootAdaptor::SupportedUriSchemes() const {
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    // What the player opens: every audio type it plays, and M3U playlists.
    return AudioFiles::MimeTypes() + AudioFiles::PlaylistMimeTypes();
}

void MprisRootAdaptor::Raise() {
    QWidget& window = service_->Window();
    service_->Serve(QStringLiteral("Raise"), [&window] { BringWindowForward(&window); });
}

void MprisRootAdaptor::Quit() { service_->Quit(); }

// ---- player ----

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    const PlayerState& state = service_->State();
    if (state.StoppedFlag) return QStringLiteral("Stopped");
    return state.PausedFlag ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return service_->State().RepeatOn ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status) {
    // Repeat is the whole playlist; a single track cannot be repeated.
    if (status != QLatin1String("None") && status != QLatin1String("Playlist")) {
        service_->RefuseCall(QStringLiteral("LoopStatus is None or Playlist"));
        return;
    }
    const bool on = status == QLatin1String("Playlist");
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("LoopStatus"), [&player, on] { player.SetRepeat(on); });
}

bool MprisPlayerAdaptor::Shuffle() const { return service_->State().ShuffleOn; }

void MprisPlayerAdaptor::SetShuffle(bool on) {
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("Shuffle"), [&player, on] { player.SetShuffle(on); });
}

double MprisPlayerAdaptor::Volume() const {
    // Muted, nothing is heard; the level is kept for the unmute.
    const PlayerState& state = service_->State();
    return state.MuteOn ? 0.0 : state.VolumeLevel / 100.0;
}

void MprisPlayerAdaptor::SetVolume(double volume) {
    if (!std::isfinite(volume)) {
        service_->RefuseCall(QStringLiteral("Volume is a number from 0.0 to 1.0"));
        return;
    }
    const int level = int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("Volume"), [&player, level] { player.SetVolume(level); });
}

qlonglong MprisPlayerAdaptor::Position() const {
    if (service_->State().StoppedFlag) return 0;
    return qlonglong(PlayerCore::GetPositionMicroseconds());
}

bool MprisPlayerAdaptor::CanGoNext() const {
    // The skip buttons wrap around: any entry has a next and a previous one.
    return !PlaylistLocations.isEmpty();
}

bool MprisPlayerAdaptor::CanPause() const { return !service_->State().StoppedFlag; }

void MprisPlayerAdaptor::Next() { service_->Skip(1); }

void MprisPlayerAdaptor::Previous() { service_->Skip(-1); }

void MprisPlayerAdaptor::Pause() {
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("Pause"), [&player] {
        if (!player.View().StoppedFlag && !player.View().PausedFlag) player.PlayPause();
    });
}

void MprisPlayerAdaptor::PlayPause() { service_->PressPlayPause(); }

void MprisPlayerAdaptor::Stop() {
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("Stop"), [&player] { player.Stop(); });
}

void MprisPlayerAdaptor::Play() {
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("Play"), [&player] {
        if (player.View().StoppedFlag || player.View().PausedFlag) player.PlayPause();
    });
}

void MprisPlayerAdaptor::Seek(qlonglong offset) { service_->SeekBy(offset); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    MprisService* service = service_;
    service->Serve(QStringLiteral("SetPosition"), [service, trackId, position] {
        // A position meant for another track, or outside this one, is ignored.
        if (!service->CanSeekNow() || trackId != service->CurrentTrackId()) return;
        if (position < 0 || position > qlonglong(service->State().TrackSeconds) * kMicroseconds) return;
        service->Player().SeekToSeconds(WholeSeconds(position));
    });
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    const QString scheme = uri.section(':', 0, 0).toLower();
    if (!uri.contains(':') || !QStringList{"file", "http", "https"}.contains(scheme)) {
        service_->RefuseCall(QStringLiteral("Sonvara opens file, http and https addresses"));
        return;
    }
    // A file of a type the player does not play is refused rather than
    // answered with success and silence; a folder is scanned.
    if (scheme == QLatin1String("file")) {
        const QString path = Location::FromArgument(uri, QString());
        if (!AudioFiles::IsAudioFile(path) && !PlayListFunctions::IsPlaylistFile(path) &&
            !PlayListFunctions::IsPlainDirectory(path)) {
            service_->RefuseCall(QStringLiteral("Sonvara does not play this type of file"));
            return;
        }
    }
    // Added and started as a path a second start hands over.
    PlayerControl& player = service_->Player();
    service_->Serve(QStringLiteral("OpenUri ") + uri, [&player, uri] { player.OpenLocation(uri); });
}

void MprisService::RefuseCall(const QString& message) {
    if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, message);
}

void MprisService::Serve(const QString& kind, std::function<void()> body) {
    if (quitting_) return;
    if (!calls_->Post(kind, std::move(body)) && calledFromDBus())
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("Too many calls are waiting"));
}

void MprisService::Skip(int step) {
    pendingSkip_ = int(std::clamp<qint64>(qint64(pendingSkip_) + step, -1000000, 1000000));
    Serve(QStringLiteral("Skip"), [this] {
        const int steps = std::exchange(pendingSkip_, 0);
        if (steps != 0) player_.SkipEntries(steps);
    });
}

void MprisService::PressPlayPause() {
    ++pendingPresses_;
    Serve(QStringLiteral("PlayPause"), [this] {
        const qint64 presses = std::exchange(pendingPresses_, 0);
        if (presses <= 0) return;
        player_.PlayPause();
        if (presses % 2 == 0) player_.PlayPause();
    });
}

void MprisService::SeekBy(qlonglong offset) {
    pendingSeek_ = SaturatingAdd(pendingSeek_, offset);
    Serve(QStringLiteral("Seek"), [this] {
        const qlonglong offset = std::exchange(pendingSeek_, 0);
        if (!CanSeekNow()) return;
        const qlonglong length = qlonglong(State().TrackSeconds) * kMicroseconds;
        const qlonglong target = SaturatingAdd(PlayerCore::GetPositionMicroseconds(), offset);
        // Past the end is the next entry, before the start the start.
        if (target > length) {
            player_.SkipEntries(1);
            return;
        }
        player_.SeekToSeconds(WholeSeconds(std::max<qlonglong>(target, 0)));
    });
}

void MprisService::Quit() {
    if (quitting_) return;
    quitting_ = true;
    calls_->Clear();
    quitClock_.start();
    QuitStep();
}

void MprisService::QuitStep() {
    // The handlers that opened boxes or dialogs end first, so that the window
    // closes from the top of its loop; one that keeps its loop longer does not
    // hold the quit.
    const bool blocked = CloseBlockingWindows() || !calls_->WindowFree();
    if (blocked && quitClock_.elapsed() < kQuitUnwindMs) {
        QTimer::singleShot(kQuitStepMs, this, [this] { QuitStep(); });
        return;
    }
    // The window closes (and saves) once, however often it is asked.
    Guarded(&window_, [this] { window_.close(); });
    // A window of its own that is still open (the tag dialog) or a loop below
    // would keep the process alive after the window has closed.
    QCoreApplication::quit();
}
