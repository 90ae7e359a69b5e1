#include "playlistbox/DropTarget.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QHash>
#include <QMimeData>
#include <QScrollBar>
#include <QWidget>
#include <cstdlib>

#include "base/AppError.h"
#include "base/Location.h"
#include "base/SonvaraTimer.h"

namespace {

// Which target holds a control: one target per control, as the desktop
// allows only one drop handler per window.
QHash<const QWidget*, TDropTarget*>& Holders() {
    static QHash<const QWidget*, TDropTarget*> holders;
    return holders;
}

QWidget* SurfaceOf(QWidget* control) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) return area->viewport();
    return control;
}

QString NameOf(const QWidget* control) { return control ? control->objectName() : QString(); }

Qt::DropAction ActionOf(int effect) {
    if (effect & DropEffect::Link) return Qt::LinkAction;
    if (effect & DropEffect::Move) return Qt::MoveAction;
    if (effect & DropEffect::Copy) return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// Answers the desktop: a drop is possible with the effect's action, or not.
void Answer(QDropEvent* event, int effect) {
    const Qt::DropAction action = ActionOf(effect);
    if (action == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        event->setDropAction(action);
        event->accept();
    }
}

}  // namespace

TDropTarget::TDropTarget(QObject* parent)
    : QObject(parent), scrollTimer_(new SonvaraTimer(this, kScrollIntervalMs, false)) {
    scrollTimer_->OnTimer = [this] { ScrollTick(); };
}

TDropTarget::~TDropTarget() { UnregisterAll(); }

void TDropTarget::Register(QWidget* control) {
    if (!control) throw AppError(QStringLiteral("Failed to Register ") + NameOf(control));
    TDropTarget* holder = Holders().value(control, nullptr);
    if (holder == this) return;
    if (holder) throw AppError(QStringLiteral("Failed to Register ") + NameOf(control));
    QWidget* surface = SurfaceOf(control);
    Holders().insert(control, this);
    control->setAcceptDrops(true);
    surface->setAcceptDrops(true);
    surface->installEventFilter(this);
    // A control that goes away is no longer a drop site.
    const QMetaObject::Connection gone = connect(control, &QObject::destroyed, this, [this, control] {
        Holders().remove(control);
        for (qsizetype i = entries_.size() - 1; i >= 0; --i)
            if (!entries_[i].control || entries_[i].control.data() == control) entries_.removeAt(i);
        if (!current_ || current_.data() == control) EndHover();
    });
    entries_.append(Entry{control, surface, gone});
}

void TDropTarget::Unregister(QWidget* control) {
    if (!control) throw AppError(QStringLiteral("Failed to Unregister ") + NameOf(control));
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].control != control) continue;
        const Entry entry = entries_.takeAt(i);
        Holders().remove(control);
        disconnect(entry.gone);
        if (entry.surface) {
            entry.surface->removeEventFilter(this);
            entry.surface->setAcceptDrops(false);
        }
        control->setAcceptDrops(false);
        if (current_ == control) EndHover();
        return;
    }
}

void TDropTarget::UnregisterAll() {
    while (!entries_.isEmpty()) {
        if (QWidget* control = entries_.last().control) {
            Unregister(control);
        } else {
            entries_.removeLast();
        }
    }
    for (auto it = Holders().begin(); it != Holders().end();) {
        if (it.value() == this)
            it = Holders().erase(it);
        else
            ++it;
    }
}

bool TDropTarget::IsRegistered(const QWidget* control) const {
    for (const Entry& e : entries_)
        if (e.control == control) return true;
    return false;
}

int TDropTarget::ChooseEffect(int allowed, Qt::KeyboardModifiers keys, QPoint point) const {
    const int offered = allowed & Dragtypes & DropEffect::ActionMask;
    int effect = DropEffect::None;
    if (OnGetDropEffect) {
        effect = OnGetDropEffect(offered, keys, point);
    } else {
        const bool ctrl = keys & Qt::ControlModifier;
        const bool shift = keys & Qt::ShiftModifier;
        if (ctrl && shift && (offered & DropEffect::Link))
            effect = DropEffect::Link;
        else if (shift && !ctrl && (offered & DropEffect::Move))
            effect = DropEffect::Move;
        else if (offered & DropEffect::Copy)
            effect = DropEffect::Copy;
        else if (offered & DropEffect::Move)
            effect = DropEffect::Move;
        else if (offered & DropEffect::Link)
            effect = DropEffect::Link;
    }
    const QWidget* surface = current_ ? SurfaceOf(current_.data()) : nullptr;
    if (surface && scrollMargin_ > 0) {
        const bool nearVertical = point.y() < scrollMargin_ || point.y() >= surface->height() - scrollMargin_;
        const bool nearHorizontal =
            point.x() < scrollMargin_ || point.x() >= surface->width() - scrollMargin_;
        if ((scrollVertical_ && nearVertical) || (scrollHorizontal_ && nearHorizontal))
            effect |= DropEffect::Scroll;
    }
    return effect;
}

bool TDropTarget::ScrollTimerRunning() const { return scrollTimer_->Enabled(); }

void TDropTarget::ScrollTick() {
    auto* area = qobject_cast<QAbstractScrollArea*>(current_.data());
    if (!area || scrollMargin_ <= 0) return;
    const QWidget* surface = area->viewport();
    if (scrollVertical_) {
        if (lastPoint_.y() < scrollMargin_)
            area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastPoint_.y() >= surface->height() - scrollMargin_)
            area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    if (scrollHorizontal_) {
        if (lastPoint_.x() < scrollMargin_)
            area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastPoint_.x() >= surface->width() - scrollMargin_)
            area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

const TDropTarget::Entry* TDropTarget::EntryFor(const QObject* surface) const {
    for (const Entry& e : entries_)
        if (e.surface == surface && e.control) return &e;
    return nullptr;
}

bool TDropTarget::OffersFiles(const QMimeData* data) { return !TDropFileTarget::LocalFiles(data).isEmpty(); }

bool TDropTarget::ReadData(const QMimeData* data) { return OffersFiles(data); }

void TDropTarget::StartHover(QWidget* control) {
    current_ = control;
    // The scroll directions are those the control shows scroll bars for now.
    scrollVertical_ = false;
    scrollHorizontal_ = false;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        scrollVertical_ = area->verticalScrollBar()->isVisible();
        scrollHorizontal_ = area->horizontalScrollBar()->isVisible();
    }
    scrollMargin_ = std::abs(QFontInfo(control->font()).pixelSize());
}

void TDropTarget::EndHover() {
    scrollTimer_->SetEnabled(false);
    ClearData();
    hasFiles_ = false;
    current_ = nullptr;
}

void TDropTarget::UpdateScrollTimer(int effect) {
    scrollTimer_->SetEnabled((effect & DropEffect::Scroll) != 0);
}

bool TDropTarget::HandleEnter(const Entry& entry, QDropEvent* event) {
    StartHover(entry.control.data());
    hasFiles_ = OffersFiles(event->mimeData());
    if (hasFiles_ && GetDataOnEnter) ReadData(event->mimeData());
    return Respond(event, OnEnter);
}

bool TDropTarget::HandleMove(const Entry& entry, QDropEvent* event) {
    if (current_ != entry.control) return HandleEnter(entry, event);
    return Respond(event, OnDragOver);
}

bool TDropTarget::Respond(QDropEvent* event, const HoverHandler& handler) {
    lastPoint_ = event->position().toPoint();
    if (!hasFiles_) {
        // Not a file list: refused, and nothing of it is kept.
        scrollTimer_->SetEnabled(false);
        Answer(event, DropEffect::None);
        return true;
    }
    int effect = ChooseEffect(int(event->possibleActions()), event->modifiers(), lastPoint_);
    if (handler) handler(event->modifiers(), lastPoint_, effect);
    Answer(event, effect);
    UpdateScrollTimer(effect);
    return true;
}

bool TDropTarget::HandleDrop(const Entry& entry, QDropEvent* event) {
    if (current_ != entry.control) StartHover(entry.control.data());
    scrollTimer_->SetEnabled(false);
    lastPoint_ = event->position().toPoint();
    const int effect = ChooseEffect(int(event->possibleActions()), event->modifiers(), lastPoint_);
    const bool read = ReadData(event->mimeData());
    if (!read || (effect & DropEffect::ActionMask) == DropEffect::None) {
        Answer(event, DropEffect::None);
        EndHover();
        return true;
    }
    Answer(event, effect);
    // The handler may run the event loop (a long folder scan); the target may
    // be gone when it returns.
    QPointer<TDropTarget> self(this);
    if (OnDrop) OnDrop(event->modifiers(), lastPoint_, effect);
    if (self) EndHover();
    return true;
}

bool TDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            break;
        default:
            return QObject::eventFilter(watched, event);
    }
    const Entry* found = EntryFor(watched);
    if (!found) return QObject::eventFilter(watched, event);
    const Entry entry = *found;  // the list may change while a handler runs
    switch (event->type()) {
        case QEvent::DragEnter:
            return HandleEnter(entry, static_cast<QDropEvent*>(event));
        case QEvent::DragMove:
            return HandleMove(entry, static_cast<QDropEvent*>(event));
        case QEvent::Drop:
            return HandleDrop(entry, static_cast<QDropEvent*>(event));
        default:
            EndHover();
            if (OnLeave) OnLeave();
            return true;
    }
}

QStringList TDropFileTarget::LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    // The list is read as it came, so that a name's percent-encoded bytes
    // reach the file system unchanged, UTF-8 or not. A file URL naming
    // another host is not a file of this machine.
    const QByteArray list = data->data(QStringLiteral("text/uri-list"));
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#')) continue;
        if (const auto path = Location::LocalPathOfFileUri(Location::FromBytes(uri))) files.append(*path);
    }
    return files;
}

bool TDropFileTarget::ReadData(const QMimeData* data) {
    Files = LocalFiles(data);
    MappedNames.clear();
    return !Files.isEmpty();
}

void TDropFileTarget::ClearData() {
    Files.clear();
    MappedNames.clear();
}
