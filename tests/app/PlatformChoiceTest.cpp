// The platform the player starts on, from the session's environment.
#include <gtest/gtest.h>

#include "app/PlatformChoice.h"

namespace {

TEST(PlatformChoice, WaylandGoesToXWaylandUnlessTheUserChoseOrThereIsNone) {
    const struct {
        const char* wayland;
        const char* display;
        const char* qpa;
        const char* platform;  // "" for Qt's own choice
        bool notice;
    } cases[] = {
        {"wayland-0", ":0", "", "xcb", false},      // XWayland: shape, move and raise work there
        {"wayland-0", "", "", "", true},            // native Wayland, said once
        {"wayland-0", ":0", "wayland", "", false},  // the user's choice holds
        {"wayland-0", "", "offscreen", "", false},  // also without XWayland
        {"", ":0", "", "", false},                  // plain X11
        {"", "", "", "", false},                    // nothing at all: Qt says why
        {"/run/user/1000/wayland-1", ":1", "", "xcb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wayland) + " | " + c.display + " | " + c.qpa);
        const PlatformChoice choice = ChoosePlatform({c.wayland, c.display, c.qpa});
        EXPECT_EQ(choice.platform, QByteArray(c.platform));
        EXPECT_EQ(!choice.notice.isEmpty(), c.notice);
    }
}

}  // namespace
