#include "display/ImgRunString.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "base/SonvaraTimer.h"
#include "display/StorePut.h"
#include "display/TitleLabel.h"

TImgRunString::TImgRunString(QWidget* parent) : QWidget(parent), put_(std::make_unique<StorePut>()) {
    label_ = new TTitleLabel(this);
    // Titles are shown as they are: no markup, no "&" accelerators.
    label_->setTextFormat(Qt::PlainText);
    label_->setAutoFillBackground(false);
    label_->setMargin(0);
    label_->setIndent(0);
    label_->installEventFilter(this);

    timer_ = new SonvaraTimer(this, interval_, false);
    timer_->OnTimer = [this] { Tick(); };

    // The rest after a release is a one-shot timer, so the window stays live
    // during the half second; the text looks the same to the user.
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    resume_->setInterval(kReleasePauseMs);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (!outOfSight_) SetTicking(true);
    });

    resize(300, 10);
    buffer_ = QImage(size(), QImage::Format_RGB32);
    // Its paint covers every pixel with the strip of the picture under it, so
    // a step of the text repaints nothing of the window beneath, 32 times a second.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TImgRunString::~TImgRunString() {
    label_->removeEventFilter(this);
    resume_->stop();
    SetTicking(false);
}

void TImgRunString::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    textWidth_ = -1;
    label_->setText(text);
    label_->adjustSize();
    position_ = width();
    voffset_ = -1;
    PlaceLabel(position_, voffset_);
    Wake();
}

void TImgRunString::SetMain(const QImage& picture) {
    main_ = picture.convertToFormat(QImage::Format_RGB32);
    source_ = geometry();
    dest_ = QRect(0, 0, width(), height());
    CutBackground();
}

void TImgRunString::SetInterval(int ms) {
    interval_ = ms;
    timer_->SetInterval(ms);
}

void TImgRunString::SetRun(bool on) {
    run_ = on;
    if (!on) resume_->stop();
    SetTicking(on && !outOfSight_);
}

bool TImgRunString::Scrolling() const { return timer_->Enabled(); }

void TImgRunString::SetTicking(bool on) {
    const bool was = timer_->Enabled();
    timer_->SetEnabled(on);
    if (!on || !followFrames_) return;
    timer_->SetPace(SonvaraTimer::kRest);  // the frames bring the steps
    if (!was) StartFollowing();
}

void TImgRunString::StartFollowing() {
    frameClock_.start();
    nextStepMs_ = std::max(interval_, 1);
}

void TImgRunString::FollowFrames(bool on) {
    if (on == followFrames_) return;
    followFrames_ = on;
    if (!timer_->Enabled()) return;
    if (on) {
        timer_->SetPace(SonvaraTimer::kRest);
        StartFollowing();
    } else {
        timer_->SetPace(interval_);
    }
}

void TImgRunString::FrameTick() { FrameTickAt(frameClock_.elapsed()); }

void TImgRunString::FrameTickAt(qint64 now) {
    if (!followFrames_ || !timer_->Enabled()) return;
    if (now < nextStepMs_) return;
    // Steps fall due every interval; one a frame at most, and a frame later
    // than a whole step starts the count anew instead of hurrying.
    nextStepMs_ += std::max(interval_, 1);
    if (nextStepMs_ <= now) nextStepMs_ = now + std::max(interval_, 1);
    StepOnFrame();
}

// The label's move marks nothing for a repaint while updates are held: the
// step's pixels reach the store and the screen through the put instead.
void TImgRunString::HoldUpdates(bool on) {
    setAttribute(Qt::WA_UpdatesDisabled, on);
    label_->setAttribute(Qt::WA_UpdatesDisabled, on);
}

void TImgRunString::StepOnFrame() {
    if (!updatesEnabled() || !label_->updatesEnabled() || !StorePut::Possible(this)) {
        Tick();
        return;
    }
    const QPoint was = label_->pos();
    HoldUpdates(true);
    Tick();
    HoldUpdates(false);
    if (label_->pos() == was) return;
    const QImage& pixels = Composed();
    if (!pixels.isNull() && put_->Put(this, pixels, QPoint(0, 0), FramePut::Flush::Later)) {
        ++stepsPut_;
        return;
    }
    update();  // the repaint after all
}

namespace {
// A premultiplied pixel over an opaque one, with the raster engine's own
// rounding (x * a / 255 as (t + t / 256 + 128) / 256 on each byte), so
// that the result is the pixel a paint of the text leaves.
quint32 Over(quint32 under, quint32 over) {
    if (over >= 0xFF000000u) return over;
    if (over == 0) return under;
    const quint32 a = 255 - (over >> 24);
    quint32 rb = (under & 0xFF00FFu) * a;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    quint32 ag = ((under >> 8) & 0xFF00FFu) * a;
    ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return over + (ag | rb);
}
}  // namespace

// Without a painter: 32 steps a second, its start and its two drawings cost
// more than the pixels themselves.
const QImage& TImgRunString::Composed() {
    if (composed_.size() != size() || composed_.format() != QImage::Format_RGB32)
        composed_ = QImage(size(), QImage::Format_RGB32);
    if (composed_.isNull()) return composed_;
    const bool picture = main_.width() != 0 && main_.height() != 0;
    if (picture && (!backgroundCut_ || buffer_.size() != size())) CutBackground();
    if (!picture)
        composed_.fill(palette().color(QPalette::Window));
    else
        for (int y = 0; y < height(); ++y)
            std::memcpy(composed_.scanLine(y), buffer_.constScanLine(y), std::size_t(width()) * 4);
    if (!label_->isVisible()) return composed_;
    const QImage& text = static_cast<TTitleLabel*>(label_)->Picture();
    if (text.isNull() || text.format() != QImage::Format_ARGB32_Premultiplied || text.devicePixelRatio() != 1.0) {
        composed_ = QImage();  // the caller repaints
        return composed_;
    }
    const QRect shown = QRect(label_->pos(), text.size()) & composed_.rect();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        auto* to = reinterpret_cast<quint32*>(composed_.scanLine(y));
        const auto* from = reinterpret_cast<const quint32*>(text.constScanLine(y - label_->y())) - label_->x();
        for (int x = shown.left(); x <= shown.right(); ++x) to[x] = Over(to[x], from[x]);
    }
    return composed_;
}

void TImgRunString::Loaded() { RestartAtRightEdge(); }

void TImgRunString::RestartAtRightEdge() {
    position_ = width();
    voffset_ = -1;
    AlignFonts();
    PlaceLabel(position_, voffset_);
}

void TImgRunString::Wake() {
    // Held or resting after a release, the mouse's timers decide.
    if (run_ && !down_ && !resume_->isActive() && !outOfSight_) SetTicking(true);
}

void TImgRunString::SetOutOfSight(bool out) {
    if (out == outOfSight_) return;
    outOfSight_ = out;
    if (out)
        SetTicking(false);
    else
        Wake();
}

void TImgRunString::AlignFonts() {
    label_->setFont(font());
    label_->adjustSize();
    textWidth_ = -1;
    // A text taller than the control makes it grow; it never shrinks.
    const int textHeight = QFontMetrics(font()).height();
    if (textHeight > height()) resize(width(), textHeight);
    Wake();  // another width: the text may have to move again
}

int TImgRunString::TextWidth() {
    if (textWidth_ < 0) textWidth_ = QFontMetrics(font()).horizontalAdvance(text_);
    return textWidth_;
}

void TImgRunString::PlaceLabel(int x, int y) {
    // An unchanged left edge leaves the label alone, its top included.
    if (x != label_->x()) label_->move(x, y);
}

void TImgRunString::Tick() {
    const int w = TextWidth();
    if (w < width() - kLeftMargin) {
        position_ = kLeftMargin;
        voffset_ = 0;
        // A text that fits stands still: no tick until a new text, font,
        // size or push may move it.
        SetTicking(false);
    } else {
        position_ -= Step;
        voffset_ = -1;
        if (position_ < -w) position_ = width();  // the whole text has passed the left edge
    }
    PlaceLabel(position_, voffset_);
}

void TImgRunString::CutBackground() {
    if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_RGB32);
    buffer_.fill(palette().color(QPalette::Window));
    backgroundCut_ = true;
    if (main_.isNull()) return;
    QPainter painter(&buffer_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(dest_.topLeft(), main_, source_);
}

void TImgRunString::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (main_.width() == 0 || main_.height() == 0) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // Cut once for each picture, size and colour, not at every step.
    if (!backgroundCut_ || buffer_.size() != size()) CutBackground();
    painter.drawImage(0, 0, buffer_);
}

void TImgRunString::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_RGB32);
    backgroundCut_ = false;
    RestartAtRightEdge();
}

void TImgRunString::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The skin sets the font after the bounds: bring it to the text at once.
    if (event->type() == QEvent::FontChange) AlignFonts();
    if (event->type() == QEvent::PaletteChange) backgroundCut_ = false;
}

namespace {
void Forward(const TImgRunString::MouseHandler& handler, QObject* sender, QMouseEvent* e) {
    if (!handler) return;
    const QPoint p = e->position().toPoint();
    handler(sender, e->button(), e->modifiers(), p.x(), p.y());
}
}  // namespace

void TImgRunString::mousePressEvent(QMouseEvent* event) {
    // Taken here, so that the window beneath does not see the press twice.
    event->accept();
    Forward(OnMouseDown, this, event);
}

void TImgRunString::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TImgRunString::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    Forward(OnMouseUp, this, event);
}

bool TImgRunString::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && LabelMouse(event)) return true;
    return QWidget::eventFilter(watched, event);
}

bool TImgRunString::LabelMouse(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (MoveByMouse) {
                down_ = true;
                pressX_ = e->position().toPoint().x();
                resume_->stop();
                SetTicking(false);
            } else {
                Forward(OnMouseDown, label_, e);
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (MoveByMouse && down_) {
                position_ += e->position().toPoint().x() - pressX_;
                if (position_ > width()) position_ = width();  // no limit to the left
                label_->move(position_, label_->y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (MoveByMouse) {
                down_ = false;
                resume_->start();  // then the text moves on, whatever Run says
            } else {
                Forward(OnMouseUp, label_, e);
            }
            return true;
        }
        default:
            return false;
    }
}
