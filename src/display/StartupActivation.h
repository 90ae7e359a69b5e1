#pragma once
// Bringing the window forward for a second start. A compositor (XWayland's
// among them) refuses to activate a window unless the request carries the
// launch's startup id: the id a launcher gave the second start
// (DESKTOP_STARTUP_ID, or XDG_ACTIVATION_TOKEN) travels with the hand-off and
// is used here.
#include <QByteArray>

class QWidget;

// Only printable ASCII without spaces, quotes or backslashes makes a startup
// id; anything else is not one (it would end up in X properties and messages).
bool IsStartupId(const QByteArray& id);

// Under X11: ties the window to the launch (_NET_STARTUP_ID), asks the window
// manager to activate it at the launch's time (_NET_ACTIVE_WINDOW, and
// _NET_WM_USER_TIME), and ends the launch's busy feedback ("remove" of the
// startup-notification protocol). Elsewhere, or without an id, nothing.
void ActivateForLaunch(QWidget* window, const QByteArray& startupId);

namespace StartupActivation {
// The launch's X server time from an id ending in "_TIME<number>"; 0 when
// it has none.
unsigned TimestampOf(const QByteArray& startupId);
}  // namespace StartupActivation
