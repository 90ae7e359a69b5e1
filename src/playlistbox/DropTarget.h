#pragma once
// Drop target components: accept local file lists dropped on registered
// controls, with an edge-scroll timer while a drag hovers near an edge.
//
// Registering a control makes it (and, for a scroll area, its viewport, the
// client area) accept drops and routes the control's drag events through the
// target's event filter; the control's own drag handling never sees them.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "playlistbox/DropSource.h"

class QDropEvent;
class QMimeData;
class QWidget;
class SonvaraTimer;

class TDropTarget : public QObject {
public:
    static constexpr int kScrollIntervalMs = 100;

    explicit TDropTarget(QObject* parent = nullptr);
    ~TDropTarget() override;

    TDragTypes Dragtypes = int(TDragType::Copy);
    bool GetDataOnEnter = false;

    // Throws AppError "Failed to Register <name>" for a missing control or one
    // that another target already holds. Registering twice is harmless.
    virtual void Register(QWidget* control);
    // Throws AppError "Failed to Unregister <name>" for a missing control;
    // a control that is not registered is left alone.
    virtual void Unregister(QWidget* control);
    void UnregisterAll();
    bool IsRegistered(const QWidget* control) const;

    // The effect for the allowed effects, keys and position (client
    // coordinates of the control under the drag), scroll bit included.
    int ChooseEffect(int allowed, Qt::KeyboardModifiers keys, QPoint point) const;

    // (keys, point, effect) with the chosen effect, which the handler may change.
    using HoverHandler = std::function<void(Qt::KeyboardModifiers, QPoint, int& effect)>;
    HoverHandler OnEnter;
    HoverHandler OnDragOver;
    std::function<void()> OnLeave;
    // (modifiers, point in the control's client coordinates, effect)
    std::function<void(Qt::KeyboardModifiers, QPoint, int)> OnDrop;
    // When bound it decides the effect from (allowed & Dragtypes, keys, point).
    std::function<int(int allowed, Qt::KeyboardModifiers, QPoint)> OnGetDropEffect;

    // The control currently under a drag, null between drags.
    QWidget* CurrentControl() const { return current_.data(); }
    bool ScrollTimerRunning() const;
    int ScrollMargin() const { return scrollMargin_; }
    // One tick of the scroll timer; the timer calls it every 100 ms.
    void ScrollTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Reads the data's file list into the lists; true when a name was found.
    virtual bool ReadData(const QMimeData* data);
    virtual void ClearData() {}

private:
    struct Entry {
        QPointer<QWidget> control;
        QPointer<QWidget> surface;  // the widget that receives the drag events
        QMetaObject::Connection gone;
    };
    const Entry* EntryFor(const QObject* surface) const;
    static bool OffersFiles(const QMimeData* data);
    void StartHover(QWidget* control);
    void EndHover();
    void UpdateScrollTimer(int effect);
    bool HandleEnter(const Entry& entry, QDropEvent* event);
    bool HandleMove(const Entry& entry, QDropEvent* event);
    bool HandleDrop(const Entry& entry, QDropEvent* event);
    // Chooses and answers the effect of an enter or a move.
    bool Respond(QDropEvent* event, const HoverHandler& handler);

    QList<Entry> entries_;
    QPointer<QWidget> current_;
    SonvaraTimer* scrollTimer_;
    bool scrollVertical_ = false;
    bool scrollHorizontal_ = false;
    int scrollMargin_ = 0;
    QPoint lastPoint_;
    bool hasFiles_ = false;  // the drag under way offers a file list
};

class TDropFileTarget : public TDropTarget {
public:
    explicit TDropFileTarget(QObject* parent = nullptr) : TDropTarget(parent) {}
    QStringList Files;
    QStringList MappedNames;  // the desktop has no name maps: always empty

    // The local files named by a drop's URL list, in its order; URLs of other
    // kinds and files on other hosts are left out.
    static QStringList LocalFiles(const QMimeData* data);

protected:
    bool ReadData(const QMimeData* data) override;
    void ClearData() override;
};
