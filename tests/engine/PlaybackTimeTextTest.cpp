// The clock's texts and arithmetic: time of day in its two forms, decimal
// numbers, and the seek bar's percent.
#include <climits>
#include <gtest/gtest.h>

#include "engine/TimeText.h"

TEST(PlaybackTimeText, FormatsSecondsAsATimeOfDay) {
    struct Case {
        std::int64_t seconds;
        bool longForm;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "00:00 "},
        {59, false, "00:59 "},
        {61, false, "01:01 "},
        {3599, false, "59:59 "},
        {3725, false, "02:05 "},  // the short form has no hours
        {0, true, "000:00"},
        {3600, true, "100:00"},
        {3725, true, "102:05"},
        {9 * 3600 + 59 * 60 + 59, true, "959:59"},
        {10 * 3600 + 5, true, "1000:05"},  // seven characters from ten hours on
        {-59, false, "00:59 "},            // a negative count shows its absolute value
        {-3725, true, "102:05"},
        {24 * 3600, true, "000:00"},  // a whole day wraps to midnight
        {24 * 3600 + 3725, true, "102:05"},
        {49 * 3600 + 61, true, "101:01"},
        {-(24 * 3600 + 59), false, "00:59 "},
        {INT_MIN, true, "314:08"},  // 2^31 s is 24855 days, 3 h 14 min 8 s
        {INT_MAX, true, "314:07"},
        {LLONG_MIN, true, "1530:08"},  // no overflow on the most negative count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << (c.longForm ? " long" : " short"));
        char buffer[TimeText::kBufferSize];
        const int n = TimeText::Format(buffer, c.seconds, c.longForm);
        EXPECT_EQ(std::string(buffer, size_t(n)), c.text);
        EXPECT_EQ(TimeText::Format(c.seconds, c.longForm), QString::fromLatin1(c.text));
    }
}

TEST(PlaybackTimeText, LongFormFromOneHourOn) {
    EXPECT_FALSE(TimeText::UseLongForm(3599));
    EXPECT_TRUE(TimeText::UseLongForm(3600));
    EXPECT_FALSE(TimeText::UseLongForm(-1));
}

TEST(PlaybackTimeText, FormatsDecimalNumbers) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {160, "160"},
                 {44100, "44100"},
                 {-1, "-1"},
                 {INT_MAX, "2147483647"},
                 {LLONG_MIN, "-9223372036854775808"}};
    for (const auto& c : cases) {
        char buffer[24];
        const int n = TimeText::FormatInt(buffer, c.value);
        EXPECT_EQ(std::string(buffer, size_t(n)), c.text);
    }
}

TEST(PlaybackTimeText, SeekPercentRoundsHalvesToEvenAndStaysInRange) {
    const struct {
        std::int32_t position, length, percent;
    } cases[] = {
        {0, 200, 0},     {100, 200, 50},    {200, 200, 100}, {1, 3, 33}, {2, 3, 67}, {1, 8, 12},  // 12.5
        {3, 8, 38},                                                                               // 37.5
        {1, 200, 0},                                                                              // 0.5
        {3, 200, 2},                                                                              // 1.5
        {0, 0, 0},                                          // a track that rounds to 0 s: no division by zero
        {5, 0, 0},       {-1, 0, 0},        {-1, -1, 100},  // no stream: both queries fail alike
        {10, -1, 0},                                        // no length known
        {250, 200, 100}, {INT_MAX, 1, 100},                 // the product does not overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.length);
        EXPECT_EQ(TimeText::SeekPercentOf(c.position, c.length), c.percent);
    }
}
