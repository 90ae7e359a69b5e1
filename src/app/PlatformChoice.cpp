#include "app/PlatformChoice.h"

#include <QtGlobal>

SessionEnvironment CurrentSessionEnvironment() {
    return {qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
}

PlatformChoice ChoosePlatform(const SessionEnvironment& env) {
    // Qt itself takes an empty variable as unset.
    if (env.waylandDisplay.isEmpty() || !env.qpaPlatform.isEmpty()) return {};
    if (!env.display.isEmpty()) return {QByteArrayLiteral("xcb"), QString()};
    return {QByteArray(),
            QStringLiteral("сеанс Wayland без XWayland. Окно будет прямоугольным, без формы скина, "
                           "перетаскивание может не работать, а повторный запуск не сможет вывести окно на "
                           "передний план.")};
}
