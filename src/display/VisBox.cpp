#include "display/VisBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "display/StorePut.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Copies pixels with their fourth byte set: the waveform's surface leaves it
// as it was, and a picture that is opaque copies the same into any store.
// True when any pixel differs from what `to` held.
bool OpaqueCopy(quint32* to, const quint32* from, int count) {
    int x = 0;
    quint32 changed = 0;
#if defined(__SSE2__)
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i differs = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(to + x);
        const __m128i pixels = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), fourth);
        differs = _mm_or_si128(differs, _mm_xor_si128(pixels, _mm_loadu_si128(at)));
        _mm_storeu_si128(at, pixels);
    }
    changed = _mm_movemask_epi8(_mm_cmpeq_epi32(differs, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; x < count; ++x) {
        const quint32 pixel = from[x] | 0xFF000000u;
        changed |= pixel ^ to[x];
        to[x] = pixel;
    }
    return changed != 0;
}
}  // namespace

TVisBox::TVisBox(QWidget* parent) : QWidget(parent), put_(std::make_unique<StorePut>()) {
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
    // The same picture at the same place as the last frame put needs no put: the store and the screen hold
    // it (silence, a trail that has faded out).
    bool same = lastPut_ && origin_ == QPoint(x, y);
    if (frame_.size() != frame.size() || frame_.format() != QImage::Format_RGB32) {
        frame_ = QImage(frame.size(), QImage::Format_RGB32);
        same = false;
    }
    if (frame_.isNull()) return;  // no memory for the copy: the panel keeps its colour
    const QImage converted =
        frame.format() == QImage::Format_RGB32 ? QImage() : frame.convertToFormat(QImage::Format_RGB32);
    const QImage& source = converted.isNull() ? frame : converted;
    bool changed = false;
    for (int row = 0; row < frame_.height(); ++row)
        changed |= OpaqueCopy(reinterpret_cast<quint32*>(frame_.scanLine(row)),
                              reinterpret_cast<const quint32*>(source.constScanLine(row)), frame_.width());
    if (same && !changed && isVisible()) {
        ++framesUnchanged_;
        return;
    }
    origin_ = QPoint(x, y);
    lastPut_ = PutFrame();
    if (lastPut_) {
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
// 66 times a second. Anything that makes the copy differ from what a repaint
// would paint (a control laid over the panel, a frame that leaves part of it
// bare, a scaled or non-raster window) takes the repaint instead.
bool TVisBox::PutFrame() {
    FramePut::Way way = FramePut::Way::None;
    if (!put_->Put(this, frame_, origin_, FramePut::Flush::Now, &way)) return false;
    if (way == FramePut::Way::Shared) ++framesShared_;
    return true;
}

void TVisBox::ClearFrame() {
    frame_ = QImage();
    lastPut_ = false;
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
