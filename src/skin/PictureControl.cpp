#include "skin/PictureControl.h"

#include <QMouseEvent>
#include <QPainter>

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
    // A bar takes every button itself: a window menu opened by a right press
    // would swallow the release, and a seek drag would keep the clock off.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TPictureControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture);
}

void TPictureControl::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown)
        OnMouseDown(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TPictureControl::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove)
        OnMouseMove(Qt::NoButton, e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TPictureControl::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp)
        OnMouseUp(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}
