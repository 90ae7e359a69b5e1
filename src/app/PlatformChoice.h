#pragma once
// Which Qt platform the player starts on. On a Wayland desktop a client can
// neither shape its window from the skin's mask, nor move or raise itself;
// through XWayland it can, so the player goes there when it may.
#include <QByteArray>
#include <QString>

struct SessionEnvironment {
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray display;         // DISPLAY
    QByteArray qpaPlatform;     // QT_QPA_PLATFORM: the user's own choice
};

struct PlatformChoice {
    QByteArray platform;  // empty: Qt's own choice
    QString notice;       // said once in the diagnostic log, empty for none
};

SessionEnvironment CurrentSessionEnvironment();
PlatformChoice ChoosePlatform(const SessionEnvironment& env);
