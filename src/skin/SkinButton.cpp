#include "skin/SkinButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

SkinButton::SkinButton(QWidget* parent) : QWidget(parent) { resize(40, 40); }

void SkinButton::SetNormalPicture(const QImage& p) {
    normal_ = p.copy();
    Show(normal_);
}

void SkinButton::SetMouseOverPicture(const QImage& p) { over_ = p.copy(); }

void SkinButton::SetMouseClickPicture(const QImage& p) { click_ = p.copy(); }

void SkinButton::SetDisablePicture(const QImage& p) {
    disabled_ = p.copy();
    if (!isEnabled()) Show(disabled_);
}

void SkinButton::Loaded() { Show(normal_); }

void SkinButton::SetImagesFromSkin(const QImage& normalSource, const QImage& hoverSource,
                                   const QImage& pressedSource) {
    const QRect source = geometry();
    const auto cut = [&](const QImage& from) {
        // Parts of the bounds outside the source picture stay black.
        QImage picture(width(), height(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        if (!picture.isNull() && !from.isNull()) {
            QPainter painter(&picture);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), from, source);
        }
        return picture;
    };
    normal_ = cut(normalSource);
    over_ = cut(hoverSource);
    click_ = cut(pressedSource);
    Show(normal_);
}

void SkinButton::Show(const QImage& picture) {
    shown_ = picture.copy();
    update();
}

void SkinButton::paintEvent(QPaintEvent*) {
    if (shown_.isNull()) return;  // nothing of its own: the face shows through
    QPainter(this).drawImage(0, 0, shown_);
}

void SkinButton::PointerEnters() {
    if (hovering_) return;
    hovering_ = true;
    if (Present(over_) && !pressed_)
        Show(over_);
    else if (Present(click_) && pressed_)
        Show(click_);
    pointerOutside_ = false;
}

void SkinButton::PointerLeaves() {
    if (!hovering_) return;
    hovering_ = false;
    Show(Resting());
    pointerOutside_ = true;
}

void SkinButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    PointerEnters();
}

void SkinButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    PointerLeaves();
}

void SkinButton::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    event->accept();  // a press on a button never moves the window
    if (event->button() != Qt::LeftButton) return;
    // A press comes with the pointer over the button, entered or not.
    if (!hovering_) {
        hovering_ = true;
        pointerOutside_ = false;
    }
    Show(Present(click_) && !pointerOutside_ ? click_ : Resting());
    pressed_ = true;
}

void SkinButton::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || !pressed_) return;
    if (rect().contains(event->position().toPoint()))
        PointerEnters();
    else
        PointerLeaves();
}

void SkinButton::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside)
        PointerEnters();
    else
        PointerLeaves();
    // The click runs first, while the pressed picture is still shown: a
    // handler that opens a dialog sees the button pressed until it returns.
    // Leave events during such a dialog update PointerOutside.
    if (inside && OnClick) {
        const std::function<void()> click = OnClick;
        click();
    }
    Show(Present(over_) && !pointerOutside_ ? over_ : Resting());
    pressed_ = false;
}

void SkinButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) Show(Resting());
}
