#pragma once
// VIS_BOX: the waveform panel. It keeps its own copy of the last frame that
// the waveform display handed to it and paints it over its plain colour. A
// press on it is its own, as on every enabled control: it never moves the
// window.
#include <QImage>
#include <QWidget>

class TVisBox : public QWidget {
public:
    explicit TVisBox(QWidget* parent = nullptr);

    // One block copy of a frame onto the panel at (x, y), painted at once. The copy goes into a buffer kept
    // from the previous frame, so a frame of the same size costs no allocation; the caller may change its own
    // pixels right after the call.
    void ShowFrame(const QImage& frame, int x, int y);
    // Drops the copy: the panel shows its plain colour until the next frame.
    void ClearFrame();
    const QImage& LastFrame() const { return frame_; }
    QPoint FrameOrigin() const { return origin_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage frame_;
    QPoint origin_;
};
