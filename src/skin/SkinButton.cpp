// Placeholder: the full event table lands with the skin work.
#include "skin/SkinButton.h"

#include <QMouseEvent>
#include <QPainter>

SkinButton::SkinButton(QWidget* parent) : QWidget(parent) { resize(40, 40); }
void SkinButton::SetNormalPicture(const QImage& p) { normal_ = p.copy(); Show(normal_); }
void SkinButton::SetMouseOverPicture(const QImage& p) { over_ = p.copy(); }
void SkinButton::SetMouseClickPicture(const QImage& p) { click_ = p.copy(); }
void SkinButton::SetDisablePicture(const QImage& p) { disabled_ = p.copy(); if (!isEnabled()) Show(disabled_); }
void SkinButton::Loaded() { Show(normal_); }
void SkinButton::SetImagesFromSkin(const QImage& n, const QImage& h, const QImage& p) {
    const QRect r = geometry();
    normal_ = n.copy(r); over_ = h.copy(r); click_ = p.copy(r);
    Show(normal_);
}
void SkinButton::Show(const QImage& picture) { shown_ = picture.copy(); update(); }
void SkinButton::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, shown_); }
void SkinButton::enterEvent(QEnterEvent*) {}
void SkinButton::leaveEvent(QEvent*) {}
void SkinButton::mousePressEvent(QMouseEvent*) {}
void SkinButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick();
}
void SkinButton::changeEvent(QEvent* e) { QWidget::changeEvent(e); }
