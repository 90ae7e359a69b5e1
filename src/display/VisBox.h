#pragma once
// VIS_BOX: the waveform panel. It keeps its own copy of the last frame that
// the waveform display handed to it and paints it over its plain colour. A
// press on it is its own, as on every enabled control: it never moves the
// window.
#include <QImage>
#include <QWidget>
#include <memory>

class StorePut;

class TVisBox : public QWidget {
public:
    explicit TVisBox(QWidget* parent = nullptr);
    ~TVisBox() override;

    // One block copy of a frame onto the panel at (x, y), shown at once. The copy goes into a buffer kept
    // from the previous frame, so a frame of the same size costs no allocation; the caller may change its own
    // pixels right after the call. A frame the same as the last one put, at the same place, is not put again.
    void ShowFrame(const QImage& frame, int x, int y);
    // Drops the copy: the panel shows its plain colour until the next frame.
    void ClearFrame();
    const QImage& LastFrame() const { return frame_; }
    QPoint FrameOrigin() const { return origin_; }
    // How many frames went straight to the window (of them, how many through shared memory), and how many
    // through a repaint of the panel.
    int FramesPut() const { return framesPut_; }
    int FramesShared() const { return framesShared_; }
    int FramesRepainted() const { return framesRepainted_; }
    // How many frames were the same as the last one put, and so not put again.
    int FramesUnchanged() const { return framesUnchanged_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool PutFrame();

    QImage frame_;
    QPoint origin_;
    std::unique_ptr<StorePut> put_;
    int framesPut_ = 0;
    int framesShared_ = 0;
    int framesRepainted_ = 0;
    int framesUnchanged_ = 0;
    bool lastPut_ = false;  // the last frame went straight to the store and the screen
};
