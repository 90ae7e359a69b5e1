#pragma once
// PLAY_LIST: a single-selection list box, black with lime text, no border,
// item height 13. Its key and mouse events go to the main window's handlers.
//
// It behaves as a classic list box does: a left press selects the line under
// the pointer and the selection follows the pointer while the button is held
// (over blank space it stays where it was); other buttons leave the
// selection alone; typed letters never jump to a line; keys never travel on
// to the main window as well. A newly selected line is scrolled into view,
// except while a press is held in the box: the reordering gesture never
// scrolls the box under the pointer.
#include <QListWidget>
#include <functional>

class TPlayListBox : public QListWidget {
public:
    explicit TPlayListBox(QWidget* parent = nullptr);

    static constexpr int kItemHeight = 13;

    // The line whose rectangle contains the point (client coordinates), -1 if none.
    int ItemAtPos(const QPoint& point) const;
    // True when the point (client coordinates) lies in the client area.
    bool ClientContains(const QPoint& point) const;
    // The selected line, -1 when none is selected.
    int SelectedLine() const;
    // Selects the line; any other value leaves no line selected.
    void SelectLine(int line);
    // Moves line from to index to, as a list move does, keeping its item.
    void MoveLine(int from, int to);
    // Forgets the press that a drag out took over: its release went to the drag.
    void EndPressAfterDrag();
    // Scrolls the selected line into view (later, when the box is hidden now),
    // unless a press is held in the box.
    void ShowSelectedLine();

    // Handlers bound by the main window. Returning true from OnKeyDown consumes the key.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<bool(QKeyEvent*)> OnKeyPress;
    std::function<void()> OnDblClick;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;
    // A context menu asked for from the keyboard, at the global point; a
    // right release opens the box's menu through the window (ContextMenus).
    std::function<void(QPoint)> OnContextMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void showEvent(QShowEvent* event) override;

private:
    bool PressHeld() const;

    bool pressHeld_ = false;
    bool scrollWhenShown_ = false;
};
