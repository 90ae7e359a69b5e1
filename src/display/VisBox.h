#pragma once
// VIS_BOX: the waveform panel. It shows the last frame that the waveform
// display handed to it, or its plain colour before the first one.
#include <QImage>
#include <QWidget>

class TVisBox : public QWidget {
public:
    explicit TVisBox(QWidget* parent = nullptr);

    // One block copy of a frame onto the panel at (x, y), shown at once.
    void ShowFrame(const QImage& frame, int x, int y);
    const QImage& LastFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    QPoint origin_;
};
