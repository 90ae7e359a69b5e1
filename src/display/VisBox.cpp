#include "display/VisBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstring>

TVisBox::TVisBox(QWidget* parent) : QWidget(parent) {
    setObjectName("VIS_BOX");
    // The panel paints every pixel itself: a frame that covers it is copied
    // without filling the colour under it first, 66 times a second.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0, 0));  // maroon
    setPalette(pal);
    setGeometry(31, 36, 92, 30);
}

void TVisBox::ShowFrame(const QImage& frame, int x, int y) {
    if (frame.isNull()) return;
    if (frame_.size() != frame.size() || frame_.format() != QImage::Format_RGB32)
        frame_ = QImage(frame.size(), QImage::Format_RGB32);
    if (frame_.isNull()) return;  // no memory for the copy: the panel keeps its colour
    if (frame.format() == QImage::Format_RGB32 && frame.bytesPerLine() == frame_.bytesPerLine()) {
        std::memcpy(frame_.bits(), frame.constBits(), static_cast<std::size_t>(frame.sizeInBytes()));
    } else {
        frame_ = frame.convertToFormat(QImage::Format_RGB32);
    }
    origin_ = QPoint(x, y);
    // Painted and flushed now, with whatever else of the window waits to be:
    // a posted update would cost another pass of the event loop every frame.
    repaint();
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
