// Placeholder: scrolling, grabbing and painting land with the display work.
#include "display/ImgRunString.h"

#include "app/SonvaraTimer.h"

TImgRunString::TImgRunString(QWidget* parent) : QWidget(parent) {
    label_ = new QLabel(this);
    timer_ = new SonvaraTimer(this, 30, false);
    resize(300, 10);
}
TImgRunString::~TImgRunString() = default;
void TImgRunString::SetText(const QString& text) { text_ = text; label_->setText(text); label_->adjustSize(); }
void TImgRunString::SetMain(const QImage& picture) { main_ = picture.copy(); }
void TImgRunString::SetInterval(int ms) { interval_ = ms; timer_->SetInterval(ms); }
void TImgRunString::SetRun(bool on) { run_ = on; timer_->SetEnabled(on); }
void TImgRunString::Loaded() {}
