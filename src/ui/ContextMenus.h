#pragma once
// Context menus open when the right button is released, at the release
// point. On X11 Qt opens them on the press, so a short right-drag released
// on one of their items: picking "Закрыть" or "Удалить" by accident, and
// taking the playlist box's right-button gesture away from it.
#include <QPoint>
#include <functional>

class QContextMenuEvent;
class QMenu;
class QWidget;

namespace ContextMenus {

// Watches the top-level window: a right press on it and its release open,
// after the release has been handled, the menu that menuFor names for the
// control that took the press (the first enabled one under the pointer, or
// the window itself); nullptr opens none. Press-time context menu events
// are left to the window to ignore (see IsPressTime).
void OpenOnRightRelease(QWidget* window, std::function<QMenu*(QWidget* pressed)> menuFor);

// True for the context menu event that Qt sends with a right press: the
// release opens the menu instead. Keyboard requests are not press-time.
bool IsPressTime(const QContextMenuEvent* event);

}  // namespace ContextMenus
