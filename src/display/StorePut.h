#pragma once
// A control's own pixels straight onto the screen: copied into its window's
// backing store (so an expose or a later flush shows what a repaint would
// have painted) and put into the X window from there (FramePut), without
// Qt's repaint, its posted update and its flush of its own. Only where the
// copy is the same as a repaint: the control shown whole in an exposed,
// unscaled window whose store is a 32-bit picture, and no other control
// painted over any part of it. Elsewhere the caller repaints.
#include <QRegion>
#include <memory>

#include "display/FramePut.h"

class QImage;
class QPoint;
class QWidget;

class StorePut {
public:
    StorePut();
    ~StorePut();
    StorePut(const StorePut&) = delete;
    StorePut& operator=(const StorePut&) = delete;

    // True when `control`'s pixels may go this way now.
    static bool Possible(const QWidget* control);

    // Copies `pixels` into the store over `control`, their (0, 0) at `origin` of the control (a picture that
    // covers the whole control), and shows them: put straight into the X window, flushed at once or left to
    // the next flush (FramePut::FlushPending), else through the store's own flush. False when it may not
    // go this way (nothing was copied): the caller repaints. `way` tells how a true one went.
    bool Put(QWidget* control, const QImage& pixels, const QPoint& origin, FramePut::Flush flush,
             FramePut::Way* way = nullptr);

private:
    FramePut put_;
    QRegion region_;  // the control's place in the window, kept so that a put allocates nothing
};
