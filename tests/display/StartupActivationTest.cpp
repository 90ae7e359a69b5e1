// What counts as a launch's startup id, and the time it carries.
#include <gtest/gtest.h>

#include "display/StartupActivation.h"

TEST(StartupActivation, OnlyPlainPrintableIdsAreTakenAndTheirTimeIsRead) {
    const struct {
        QByteArray id;
        bool taken;
        unsigned time;
    } cases[] = {
        {"gnome-shell/Sonvara/1234-0-host_TIME98765", true, 98765},
        {"kwin-1_TIME0", true, 0},
        {"token-without-time", true, 0},
        {"a_TIME4294967295", true, 4294967295u},
        {"a_TIME4294967296", true, 0},  // beyond the server's 32 bits
        {"a_TIMEx12", true, 0},
        {"", false, 0},
        {"with space", false, 0},
        {"quote\"d", false, 0},
        {"back\\slash", false, 0},
        {"line\nbreak", false, 0},
        {"caf\xC3\xA9", false, 0},
        {QByteArray(1025, 'a'), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.left(40).constData());
        EXPECT_EQ(IsStartupId(c.id), c.taken);
        EXPECT_EQ(StartupActivation::TimestampOf(c.id), c.time);
    }
}
