#pragma once
// PLAY_LIST: a single-selection list box, black with lime text, no border,
// item height 13. Its key and mouse events go to the main window's handlers.
#include <QListWidget>
#include <functional>

class TPlayListBox : public QListWidget {
public:
    explicit TPlayListBox(QWidget* parent = nullptr);

    static constexpr int kItemHeight = 13;

    // The line whose rectangle contains the point (client coordinates), -1 if none.
    int ItemAtPos(const QPoint& point) const;

    // Handlers bound by the main window. Returning true from OnKeyDown consumes the key.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<bool(QKeyEvent*)> OnKeyPress;
    std::function<void()> OnDblClick;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
