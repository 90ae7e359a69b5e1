#include "ui/ContextMenus.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ContextMenus {
namespace {

class RightReleaseWatcher : public QObject {
public:
    RightReleaseWatcher(QWidget* window, std::function<QMenu*(QWidget*)> menuFor)
        : QObject(window), window_(window), menuFor_(std::move(menuFor)) {
        // The platform window exists from the first show on.
        window->installEventFilter(this);
        Attach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) Attach();
            return false;
        }
        if (watched != handle_) return false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) pressed_ = ControlAt(e->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton && pressed_) {
                QPointer<QWidget> pressed = pressed_;
                pressed_.clear();
                const QPoint at = e->globalPosition().toPoint();
                // Once the release has reached the control (the box's gesture
                // ends there first).
                QMetaObject::invokeMethod(
                    this,
                    [this, pressed, at] {
                        if (!pressed) return;
                        if (QMenu* menu = menuFor_(pressed)) menu->popup(at);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void Attach() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == handle_) return;
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        handle_->installEventFilter(this);
    }

    // The control that takes a press at the point: a disabled one passes it
    // on to its parent.
    QWidget* ControlAt(QPoint point) const {
        QWidget* w = window_->childAt(point);
        while (w && w != window_ && !w->isEnabled()) w = w->parentWidget();
        return w ? w : window_;
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    QPointer<QWidget> pressed_;
    std::function<QMenu*(QWidget*)> menuFor_;
};

}  // namespace

void OpenOnRightRelease(QWidget* window, std::function<QMenu*(QWidget*)> menuFor) {
    new RightReleaseWatcher(window, std::move(menuFor));
}

bool IsPressTime(const QContextMenuEvent* event) { return event->reason() == QContextMenuEvent::Mouse; }

}  // namespace ContextMenus
