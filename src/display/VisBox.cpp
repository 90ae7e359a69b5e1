#include "display/VisBox.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <cstring>

#include "display/FramePut.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Copies pixels with their fourth byte set: the waveform's surface leaves it
// as it was, and a picture that is opaque copies the same into any store.
void OpaqueCopy(quint32* to, const quint32* from, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), fourth));
#endif
    for (; x < count; ++x) to[x] = from[x] | 0xFF000000u;
}
}  // namespace

TVisBox::TVisBox(QWidget* parent) : QWidget(parent), put_(std::make_unique<FramePut>()) {
    setObjectName("VIS_BOX");
    // The panel paints every pixel itself: a frame that covers it is copied
    // without filling the colour under it first, 66 times a second.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0, 0));  // maroon
    setPalette(pal);
    setGeometry(31, 36, 92, 30);
}

TVisBox::~TVisBox() = default;

void TVisBox::ShowFrame(const QImage& frame, int x, int y) {
    if (frame.isNull()) return;
    if (frame_.size() != frame.size() || frame_.format() != QImage::Format_RGB32)
        frame_ = QImage(frame.size(), QImage::Format_RGB32);
    if (frame_.isNull()) return;  // no memory for the copy: the panel keeps its colour
    const QImage converted =
        frame.format() == QImage::Format_RGB32 ? QImage() : frame.convertToFormat(QImage::Format_RGB32);
    const QImage& source = converted.isNull() ? frame : converted;
    for (int row = 0; row < frame_.height(); ++row)
        OpaqueCopy(reinterpret_cast<quint32*>(frame_.scanLine(row)),
                   reinterpret_cast<const quint32*>(source.constScanLine(row)), frame_.width());
    origin_ = QPoint(x, y);
    if (PutFrame()) {
        ++framesPut_;
        return;
    }
    // Painted and flushed now, with whatever else of the window waits to be:
    // a posted update would cost another pass of the event loop every frame.
    ++framesRepainted_;
    repaint();
}

// The frame is copied straight into the window's backing store and put on
// the screen from there: a repaint of the panel (its clip, a painter, the
// repaint manager's passes) costs more than the copy and the put together,
// 66 times a second. The store keeps the picture, so an expose shows the
// frame as a repaint would. Anything that makes the copy differ from what a repaint
// would paint (a control laid over the panel, a frame that leaves part of it
// bare, a scaled or non-raster window) takes the repaint instead.
bool TVisBox::PutFrame() {
    if (!isVisible() || !QRect(origin_, frame_.size()).contains(rect())) return false;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    if (handle == nullptr || store == nullptr || !handle->isExposed() || handle->devicePixelRatio() != 1.0)
        return false;
    if (top->paintingActive() || !NothingLiesOver()) return false;
    const QRect target(mapTo(top, QPoint(0, 0)), size());
    if (!QRect(QPoint(0, 0), store->size()).contains(target)) return false;
    if (putRegion_.rectCount() != 1 || putRegion_.boundingRect() != target) putRegion_ = QRegion(target);
    const QRegion& region = putRegion_;
    store->beginPaint(region);
    QPaintDevice* device = store->paintDevice();
    QImage* image =
        device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const QImage::Format format = image != nullptr ? image->format() : QImage::Format_Invalid;
    // The frame is opaque, so its words are the same in a store with alpha.
    const bool fits = (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
                       format == QImage::Format_ARGB32) &&
                      image->devicePixelRatio() == 1.0 && image->rect().contains(target);
    if (fits) {
        const std::size_t bytes = std::size_t(target.width()) * 4;
        for (int row = 0; row < target.height(); ++row)
            std::memcpy(image->scanLine(target.y() + row) + std::size_t(target.x()) * 4,
                        frame_.constScanLine(row - origin_.y()) + std::size_t(-origin_.x()) * 4, bytes);
    }
    // Straight to the X window where it can go, else through the store's own flush.
    const FramePut::Way way = fits ? put_->Put(handle, *image, target) : FramePut::Way::None;
    store->endPaint();
    if (!fits) return false;
    if (way == FramePut::Way::None) store->flush(region, handle);
    if (way == FramePut::Way::Shared) ++framesShared_;
    return true;
}

// True when no control of the window is painted over any part of the panel:
// no visible widget stacked above it, or above one of its parents, overlaps
// it, and no parent cuts it off.
bool TVisBox::NothingLiesOver() const {
    QRect mine = rect();
    for (const QWidget* w = this; !w->isWindow(); w = w->parentWidget()) {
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

void TVisBox::ClearFrame() {
    frame_ = QImage();
    update();
}

void TVisBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect shown = frame_.isNull() ? QRect() : QRect(origin_, frame_.size());
    if (!shown.contains(event->rect())) {
        QRegion bare(event->rect());
        bare -= shown;
        for (const QRect& r : bare) painter.fillRect(r, palette().color(QPalette::Window));
    }
    if (!shown.isEmpty()) painter.drawImage(origin_, frame_);
}

void TVisBox::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TVisBox::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
