#pragma once
// The scrolling title line: a panel with one transparent child label that
// carries the text. A text that fits stands 5 pixels from the left edge; a
// longer one moves left one step a tick and re-enters at the right edge. The
// piece of the skin picture under the control is painted behind the text.
// With MoveByMouse the text can be grabbed and pushed sideways; after the
// release it rests half a second and moves on from where it was left.
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QTimer;
class SonvaraTimer;
class StorePut;

class TImgRunString : public QWidget {
public:
    static constexpr int kLeftMargin = 5;  // where a text that fits stands
    static constexpr int kReleasePauseMs = 500;

    explicit TImgRunString(QWidget* parent = nullptr);
    ~TImgRunString() override;

    const QString& Text() const { return text_; }
    // The same text again leaves a scrolling text where it is; another one
    // enters from the right edge.
    void SetText(const QString& text);
    const QImage& Main() const { return main_; }
    // Keeps a copy of the picture and cuts from it, now and at every paint, the
    // rectangle that the control covers in its parent at this moment.
    void SetMain(const QImage& picture);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Run() const { return run_; }
    void SetRun(bool on);
    int Step = 1;
    bool DOWN() const { return down_; }
    bool MoveByMouse = false;

    // After the description has set bounds and font: the text starts at the right edge.
    void Loaded();
    QLabel* TextLabel() const { return label_; }
    int Position() const { return position_; }
    int VerticalOffset() const { return voffset_; }
    QRect SourceRect() const { return source_; }
    // True while the scroll timer runs: off while the text is held, during
    // the pause after it, and once a text that fits stands at its place.
    bool Scrolling() const;
    // While its window cannot be seen the text stands where it is, and goes
    // on from there once it can.
    void SetOutOfSight(bool out);
    // One scroll step, as the timer does it.
    void Tick();
    // While the window's frame tick runs, the steps come on its ticks instead
    // of the control's own timer: each frame takes the step that is due by
    // then, so the text keeps its pace and one paint serves both.
    void FollowFrames(bool on);
    // A step taken on a frame goes straight to the screen where it can
    // (StorePut): drawn into the window's store and put with the frame, in
    // the same flush (the caller ends the frame with FramePut::FlushPending),
    // instead of a repaint of its own with its own flush.
    void FrameTick();
    // The same at `now` ms after the steps began to follow the frames.
    void FrameTickAt(qint64 now);
    // How many steps on frames went straight to the screen.
    int StepsPut() const { return stepsPut_; }
    // The control as a repaint paints it: the strip of the picture under it
    // and the text over it at its place; null when there is no memory for it.
    const QImage& Composed();

    // The control's own mouse events (a press beside the text, or on the text
    // with MoveByMouse off). sender is this control or the label.
    using MouseHandler =
        std::function<void(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    MouseHandler OnMouseDown, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString text_;
    QImage main_;
    int interval_ = 30;
    bool run_ = false;
    bool down_ = false;
    int position_ = 0;
    QLabel* label_ = nullptr;
    SonvaraTimer* timer_ = nullptr;

private:
    void PlaceLabel(int x, int y);
    void StepOnFrame();
    void HoldUpdates(bool on);
    void SetTicking(bool on);
    void StartFollowing();
    void RestartAtRightEdge();
    void Wake();
    void AlignFonts();
    void CutBackground();
    int TextWidth();
    bool LabelMouse(QEvent* event);

    bool outOfSight_ = false;
    bool followFrames_ = false;
    QElapsedTimer frameClock_;  // while following frames: when steps fall due
    qint64 nextStepMs_ = 0;
    int voffset_ = -1;
    int pressX_ = 0;
    int textWidth_ = -1;  // measured once per text and font
    QRect source_, dest_;
    QImage buffer_;
    bool backgroundCut_ = false;  // buffer_ holds the strip for the picture, size and colour of now
    QTimer* resume_ = nullptr;
    QImage composed_;
    std::unique_ptr<StorePut> put_;
    int stepsPut_ = 0;
};
