#include "mpris/MprisService.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "base/Location.h"
#include "engine/AudioFiles.h"
#include "display/ImgRunString.h"
#include "engine/CoverArt.h"
#include "playlist/PlayListFunctions.h"
#include "playlistbox/PlayListBox.h"
#include "ui/Guarded.h"
#include "ui/Winutils.h"
#include "window/TForm1.h"

using namespace PlayListFunctions;

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.sonvara");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

constexpr qlonglong kMicroseconds = 1000000;

// The handler runs once the call has been answered: a message box it opens
// (a missing file) must not hold the client's call open.
template <typename F>
void RunHandler(TForm1& form, F&& body) {
    QMetaObject::invokeMethod(
        &form, [&form, body = std::forward<F>(body)] { Guarded(&form, body); }, Qt::QueuedConnection);
}

int WholeSeconds(qlonglong microseconds) { return int(std::llround(double(microseconds) / kMicroseconds)); }

}  // namespace

MprisService::MprisService(TForm1& form, QObject* parent) : QObject(parent), form_(form) {
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    form_.OnPlayerChange = nullptr;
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
    lastSent_ = PlayerProperties();
    form_.OnPlayerChange = [this](TForm1::PlayerChange change) {
        if (change == TForm1::PlayerChange::Seeked)
            emit player_->Seeked(qlonglong(PlayerCore::GetPositionMicroseconds()));
        ScheduleCompare();
    };
    // Whether there is a next entry follows the playlist, which changes
    // outside the transport's handlers.
    QAbstractItemModel* lines = form_.PLAY_LIST->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(lines, signal, this, [this] { ScheduleCompare(); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] { ScheduleCompare(); });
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
        {QStringLiteral("PlaybackStatus"), player_->PlaybackStatus()},
        {QStringLiteral("LoopStatus"), player_->LoopStatus()},
        {QStringLiteral("Shuffle"), player_->Shuffle()},
        {QStringLiteral("Volume"), player_->Volume()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("CanGoNext"), player_->CanGoNext()},
        {QStringLiteral("CanGoPrevious"), player_->CanGoPrevious()},
        {QStringLiteral("CanPlay"), player_->CanPlay()},
        {QStringLiteral("CanPause"), player_->CanPause()},
        {QStringLiteral("CanSeek"), CanSeekNow()},
        {QStringLiteral("CanControl"), player_->CanControl()},
    };
}

bool MprisService::HasTrack() const { return !form_.StoppedFlag && IsEntry(CurrentIndex); }

QDBusObjectPath MprisService::CurrentTrackId() const {
    if (!HasTrack()) return QDBusObjectPath(kNoTrack);
    return QDBusObjectPath(QStringLiteral("/org/sonvara/Track/") + QString::number(CurrentIndex));
}

bool MprisService::CanSeekNow() const {
    // An endless stream has no length, and so nowhere to seek to.
    return HasTrack() && form_.TrackSeconds > 0;
}

QVariantMap MprisService::Metadata() const {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(CurrentTrackId()));
    if (!HasTrack()) return m;
    const QString location = PlaylistLocations[CurrentIndex];
    if (form_.TrackSeconds > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(form_.TrackSeconds) * kMicroseconds);
    if (form_.PlayingAddress) {
        // The station's current title, as the title line shows it.
        m.insert(QStringLiteral("xesam:url"), location);
        m.insert(QStringLiteral("xesam:title"), form_.Info_Box->Text());
        return m;
    }
    const TaudioInfo& tags = form_.CurrentTrackInfo;
    m.insert(QStringLiteral("xesam:url"), Location::FileUriOf(location));
    m.insert(QStringLiteral("xesam:title"), tags.Title.isEmpty() ? PlaylistTitles[CurrentIndex] : tags.Title);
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
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { BringWindowForward(&form); });
}

void MprisRootAdaptor::Quit() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { form.BUTTON_QUITClick(); });
}

// ---- player ----

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    const TForm1& form = service_->Form();
    if (form.StoppedFlag) return QStringLiteral("Stopped");
    return form.PausedFlag ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return service_->Form().RepeatOn ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status) {
    // Repeat is the whole playlist; a single track cannot be repeated.
    if (status != QLatin1String("None") && status != QLatin1String("Playlist")) {
        service_->RefuseCall(QStringLiteral("LoopStatus is None or Playlist"));
        return;
    }
    const bool on = status == QLatin1String("Playlist");
    TForm1& form = service_->Form();
    RunHandler(form, [&form, on] {
        if (form.RepeatOn != on) form.BUTTON_REPEATClick();
    });
}

bool MprisPlayerAdaptor::Shuffle() const { return service_->Form().ShuffleOn; }

void MprisPlayerAdaptor::SetShuffle(bool on) {
    TForm1& form = service_->Form();
    RunHandler(form, [&form, on] {
        if (form.ShuffleOn != on) form.BUTTON_SHUFFLEClick();
    });
}

double MprisPlayerAdaptor::Volume() const {
    // Muted, nothing is heard; the level is kept for the unmute.
    const TForm1& form = service_->Form();
    return form.MuteOn ? 0.0 : form.VolumeLevel / 100.0;
}

void MprisPlayerAdaptor::SetVolume(double volume) {
    if (!std::isfinite(volume)) {
        service_->RefuseCall(QStringLiteral("Volume is a number from 0.0 to 1.0"));
        return;
    }
    const int level = int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    TForm1& form = service_->Form();
    RunHandler(form, [&form, level] { form.ChangeVolume(level); });
}

qlonglong MprisPlayerAdaptor::Position() const {
    if (service_->Form().StoppedFlag) return 0;
    return qlonglong(PlayerCore::GetPositionMicroseconds());
}

bool MprisPlayerAdaptor::CanGoNext() const {
    // The skip buttons wrap around: any entry has a next and a previous one.
    return service_->Form().PLAY_LIST->model()->rowCount() > 0;
}

bool MprisPlayerAdaptor::CanPause() const { return !service_->Form().StoppedFlag; }

void MprisPlayerAdaptor::Next() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { form.BUTTON_SKIPClick(); });
}

void MprisPlayerAdaptor::Previous() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { form.BUTTON_REVERSEClick(); });
}

void MprisPlayerAdaptor::Pause() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] {
        if (!form.StoppedFlag && !form.PausedFlag) form.BUTTON_PLAYClick();
    });
}

void MprisPlayerAdaptor::PlayPause() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { form.BUTTON_PLAYClick(); });
}

void MprisPlayerAdaptor::Stop() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] { form.BUTTON_STOPClick(); });
}

void MprisPlayerAdaptor::Play() {
    TForm1& form = service_->Form();
    RunHandler(form, [&form] {
        if (form.StoppedFlag || form.PausedFlag) form.BUTTON_PLAYClick();
    });
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    MprisService* service = service_;
    RunHandler(service->Form(), [service, offset] {
        TForm1& form = service->Form();
        if (!service->CanSeekNow()) return;
        const qlonglong target = PlayerCore::GetPositionMicroseconds() + offset;
        // Past the end is the next entry, before the start the start.
        if (target > qlonglong(form.TrackSeconds) * kMicroseconds) {
            form.BUTTON_SKIPClick();
            return;
        }
        form.SeekToSeconds(WholeSeconds(std::max<qlonglong>(target, 0)));
    });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    MprisService* service = service_;
    RunHandler(service->Form(), [service, trackId, position] {
        TForm1& form = service->Form();
        // A position meant for another track, or outside this one, is ignored.
        if (!service->CanSeekNow() || trackId != service->CurrentTrackId()) return;
        if (position < 0 || position > qlonglong(form.TrackSeconds) * kMicroseconds) return;
        form.SeekToSeconds(WholeSeconds(position));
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
    TForm1& form = service_->Form();
    RunHandler(form, [&form, uri] { form.WMCopyData(uri); });
}

void MprisService::RefuseCall(const QString& message) {
    if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, message);
}
