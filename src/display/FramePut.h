#pragma once
// Puts a block of pixels straight into an X window: the waveform panel's
// picture, 66 times a second, without Qt's flush (a copy to a server pixmap,
// a clip and a copy to the window, four system calls a frame). Through a
// shared-memory segment where the X server can read this process's memory,
// else as one PutImage through the socket. Off X11, or where the window's
// pixels are not 32-bit words in this machine's byte order, it puts nothing
// and says so, and the caller flushes the Qt way.
#include <QRect>
#include <memory>

class QWindow;
class QImage;

class FramePut {
public:
    FramePut();
    ~FramePut();
    FramePut(const FramePut&) = delete;
    FramePut& operator=(const FramePut&) = delete;

    enum class Way { None, Socket, Shared };
    // Now: the request goes to the server at once. Later: it waits in the connection's buffer for the next
    // put that flushes, or for FlushPending, so that two pieces of one frame cost one write and one wake-up
    // of the server.
    enum class Flush { Now, Later };
    // Puts the pixels of `area` of `image`, a picture of the whole window (its backing store), into the same
    // place of `window`, and tells which way they went; None when nothing was put.
    Way Put(QWindow* window, const QImage& image, const QRect& area, Flush flush = Flush::Now);
    // Sends what a Later put left waiting; nothing when nothing waits.
    static void FlushPending();

private:
    struct State;
    std::unique_ptr<State> state_;
};
