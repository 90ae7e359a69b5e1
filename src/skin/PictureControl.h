#pragma once
// A plain picture control: shows a bitmap of its own size at its top-left
// corner. The seek bar and the volume bar are two of these; their mouse
// events go to the main window's handlers. A disabled control lets presses
// through to the window face.
#include <QImage>
#include <QWidget>
#include <functional>

class TPictureControl : public QWidget {
public:
    explicit TPictureControl(QWidget* parent = nullptr);

    QImage Picture;  // the bitmap shown; sized by the skin loader

    // (button, modifiers, x, y) in the control's own coordinates.
    using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
    MouseHandler OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
