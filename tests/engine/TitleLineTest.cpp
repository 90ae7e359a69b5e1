// What the title line shows for an address: the title it announces, else
// the station's name, else the entry's own title.
#include <gtest/gtest.h>

#include "engine/TitleLine.h"

TEST(TitleLine, AnAddressShowsItsTitleElseItsStationElseItsEntry) {
    struct Case {
        const char* announced;
        const char* station;
        const char* entry;
        const char* shown;
    };
    const Case cases[] = {
        {"Artist - Song", "Loopback FM", "live", "Artist - Song"},
        {"", "Loopback FM", "live", "Loopback FM"},
        {"", "", "live", "live"},
        {"Artist - Song", "", "", "Artist - Song"},
        {"", "", "", ""},  // nothing known yet: the line keeps what it shows
    };
    for (const Case& c : cases) {
        const TitleLine::StreamTitles titles{QString::fromUtf8(c.announced), QString::fromUtf8(c.station)};
        EXPECT_EQ(TitleLine::ForAddress(titles, QString::fromUtf8(c.entry)), QString::fromUtf8(c.shown))
            << c.announced << " | " << c.station << " | " << c.entry;
    }
}
