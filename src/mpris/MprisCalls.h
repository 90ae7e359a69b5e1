#pragma once
// The desktop's calls wait here until the window is free to serve them. A
// call is answered on the bus at once; its handler runs later, at the top of
// the window's loop: never inside a message box's or a dialog's loop (which
// would open the next box inside the last), never inside another call's
// handler, and one handler per turn of the loop, so that the window answers
// in between. A call of a kind that is still waiting is merged into the
// waiting one, which keeps its place: the queue never holds two calls of one
// kind, however many the desktop sends.
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

class MprisCalls : public QObject {
public:
    // At most this many calls wait at once (each kind once; addresses to
    // open, one per address).
    static constexpr int kMostWaiting = 64;

    explicit MprisCalls(QWidget* window, QObject* parent = nullptr);

    // Queues body under kind; a waiting call of the same kind gets this body
    // instead of its own (a body that reads what the calls added up, or the
    // last value, merges them). False when kMostWaiting other calls wait.
    bool Post(const QString& kind, std::function<void()> body);
    // Forgets every waiting call.
    void Clear();
    int Waiting() const { return int(waiting_.size()); }

    // Whether a handler may run now: the window's loop is at the level the
    // calls arrived at first, no box, dialog or menu is open, and no call's
    // handler is running.
    bool WindowFree() const;
    // Records the loop level the window's loop runs at.
    void SetBaseLevel();

private:
    void Schedule();
    void ServeOne();

    struct Call {
        QString kind;
        std::function<void()> body;
    };
    QWidget* window_;
    std::deque<Call> waiting_;
    QTimer timer_;
    int baseLevel_ = 0;
    bool serving_ = false;
};

// The windows that hold the window's thread in a loop of their own: open
// message boxes and dialogs (modal) and menus. Closes them; true when there
// was one.
bool CloseBlockingWindows();
