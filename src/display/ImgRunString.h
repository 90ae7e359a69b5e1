#pragma once
// The scrolling title line: a panel with one transparent child label that
// carries the text. A text that fits stands 5 pixels from the left edge; a
// longer one moves left one step a tick and re-enters at the right edge. The
// piece of the skin picture under the control is painted behind the text.
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

class SonvaraTimer;

class TImgRunString : public QWidget {
public:
    explicit TImgRunString(QWidget* parent = nullptr);
    ~TImgRunString() override;

    const QString& Text() const { return text_; }
    void SetText(const QString& text);
    const QImage& Main() const { return main_; }
    void SetMain(const QImage& picture);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Run() const { return run_; }
    void SetRun(bool on);
    int Step = 1;
    bool DOWN() const { return down_; }
    bool MoveByMouse = false;

    void Loaded();
    QLabel* TextLabel() const { return label_; }
    int Position() const { return position_; }

    // The control's own mouse events (a press beside the text, or on the text
    // with MoveByMouse off). sender is this control or the label.
    using MouseHandler = std::function<void(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    MouseHandler OnMouseDown, OnMouseUp;

protected:
    QString text_;
    QImage main_;
    int interval_ = 30;
    bool run_ = false;
    bool down_ = false;
    int position_ = 0;
    QLabel* label_ = nullptr;
    SonvaraTimer* timer_ = nullptr;
};
