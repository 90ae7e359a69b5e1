#include "mpris/MprisCalls.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "ui/Guarded.h"

namespace {

// While the window is busy (a box is open) the calls are looked at again this
// often: a timer started inside the box's loop would fire inside it.
constexpr int kBusyRetryMs = 50;

}  // namespace

MprisCalls::MprisCalls(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { ServeOne(); });
    SetBaseLevel();
}

void MprisCalls::SetBaseLevel() { baseLevel_ = QThread::currentThread()->loopLevel(); }

bool MprisCalls::Post(const QString& kind, std::function<void()> body) {
    for (Call& call : waiting_) {
        if (call.kind == kind) {
            call.body = std::move(body);
            return true;
        }
    }
    if (int(waiting_.size()) >= kMostWaiting) return false;
    waiting_.push_back({kind, std::move(body)});
    Schedule();
    return true;
}

void MprisCalls::Clear() {
    waiting_.clear();
    timer_.stop();
}

bool MprisCalls::WindowFree() const {
    return !serving_ && QThread::currentThread()->loopLevel() <= baseLevel_ &&
           QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
}

void MprisCalls::Schedule() {
    if (waiting_.empty() || timer_.isActive()) return;
    timer_.start(WindowFree() ? 0 : kBusyRetryMs);
}

void MprisCalls::ServeOne() {
    if (waiting_.empty()) return;
    if (!WindowFree()) {

        timer_.start(kBusyRetryMs);
        return;
    }
    Call call = std::move(waiting_.front());
    waiting_.pop_front();
    serving_ = true;
    // The window may be gone once a handler returns (a close), this queue with it.
    QPointer<MprisCalls> alive(this);
    Guarded(window_, call.body);
    if (!alive) return;
    serving_ = false;
    Schedule();
}

bool CloseBlockingWindows() {
    bool any = false;
    // A menu first: it may lie over a box.
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) break;
        popup->close();
        any = true;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isModal()) continue;
        any = true;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
    return any;
}
