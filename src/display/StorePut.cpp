#include "display/StorePut.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstring>

namespace {
// True when no control of the window is painted over any part of `control`:
// no visible widget stacked above it, or above one of its parents, overlaps
// it, and no parent cuts it off.
bool NothingLiesOver(const QWidget* control) {
    QRect mine = control->rect();
    for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (parent == nullptr) return false;
        mine.translate(w->pos());
        if (!parent->rect().contains(mine)) return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* above = static_cast<const QWidget*>(siblings[i]);
            if (!above->isWindow() && above->isVisible() && above->geometry().intersects(mine)) return false;
        }
    }
    return true;
}

// The store's picture when a copy of 32-bit opaque words lands in it as a repaint would: the frame's words
// are the same in a store with alpha.
QImage* StorePicture(QBackingStore* store) {
    QPaintDevice* device = store->paintDevice();
    auto* image = device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (image == nullptr || image->devicePixelRatio() != 1.0) return nullptr;
    const QImage::Format format = image->format();
    const bool words = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
                       format == QImage::Format_ARGB32;
    return words ? image : nullptr;
}
}  // namespace

StorePut::StorePut() = default;
StorePut::~StorePut() = default;

bool StorePut::Possible(const QWidget* control) {
    if (!control->isVisible()) return false;
    const QWidget* top = control->window();
    const QWindow* handle = top->windowHandle();
    if (handle == nullptr || top->backingStore() == nullptr || !handle->isExposed() ||
        handle->devicePixelRatio() != 1.0)
        return false;
    return !top->paintingActive() && NothingLiesOver(control);
}

bool StorePut::Put(QWidget* control, const QImage& pixels, const QPoint& origin, FramePut::Flush flush,
                   FramePut::Way* way) {
    if (pixels.depth() != 32 || !QRect(origin, pixels.size()).contains(control->rect())) return false;
    if (!Possible(control)) return false;
    QWidget* top = control->window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    const QRect target(control->mapTo(top, QPoint(0, 0)), control->size());
    if (!QRect(QPoint(0, 0), store->size()).contains(target)) return false;
    if (region_.rectCount() != 1 || region_.boundingRect() != target) region_ = QRegion(target);
    store->beginPaint(region_);
    QImage* image = StorePicture(store);
    const bool fits = image != nullptr && image->rect().contains(target);
    if (fits) {
        const std::size_t bytes = std::size_t(target.width()) * 4;
        for (int row = 0; row < target.height(); ++row)
            std::memcpy(image->scanLine(target.y() + row) + std::size_t(target.x()) * 4,
                        pixels.constScanLine(row - origin.y()) + std::size_t(-origin.x()) * 4, bytes);
    }
    // Straight to the X window where it can go, else through the store's own flush.
    const FramePut::Way went = fits ? put_.Put(handle, *image, target, flush) : FramePut::Way::None;
    store->endPaint();
    if (!fits) return false;
    if (went == FramePut::Way::None) store->flush(region_, handle);
    if (way != nullptr) *way = went;
    return true;
}
