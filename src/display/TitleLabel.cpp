#include "display/TitleLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

TTitleLabel::TTitleLabel(QWidget* parent) : QLabel(parent) {}

bool TTitleLabel::CacheFits() const {
    return !cache_.isNull() && cache_.size() == size() * devicePixelRatio() &&
           cache_.devicePixelRatio() == devicePixelRatio() && text_ == text() && font_ == font() &&
           colour_ == palette().color(foregroundRole()).rgba() && enabled_ == isEnabled();
}

void TTitleLabel::Render() {
    const qreal ratio = devicePixelRatio();
    cache_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (cache_.isNull()) return;
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    {
        // What a plain label with no margin, indent or frame draws.
        QPainter painter(&cache_);
        painter.setFont(font());
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), text(), foregroundRole());
    }
    text_ = text();
    font_ = font();
    colour_ = palette().color(foregroundRole()).rgba();
    enabled_ = isEnabled();
    ++renders_;
}

const QImage& TTitleLabel::Picture() {
    if (!CacheFits()) Render();
    return cache_;
}

void TTitleLabel::paintEvent(QPaintEvent* event) {
    if (Picture().isNull()) {  // no memory for the picture: draw as a plain label does
        QLabel::paintEvent(event);
        return;
    }
    QPainter(this).drawImage(QPoint(0, 0), cache_);
}
