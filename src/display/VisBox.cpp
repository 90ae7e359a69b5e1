#include "display/VisBox.h"

#include <QPainter>

TVisBox::TVisBox(QWidget* parent) : QWidget(parent) {
    setObjectName("VIS_BOX");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0, 0));  // maroon
    setPalette(pal);
    setGeometry(31, 36, 92, 30);
}

void TVisBox::ShowFrame(const QImage& frame, int x, int y) {
    frame_ = frame;
    origin_ = QPoint(x, y);
    update();
}

void TVisBox::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    QPainter(this).drawImage(origin_, frame_);
}
