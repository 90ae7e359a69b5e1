// A window timer that its owner may pace: later ticks or a rest, while it
// stays enabled; switching it off and on again forgets the pace.
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "base/SonvaraTimer.h"

TEST(SonvaraTimer, APaceChangesTheTicksButNotTheSwitch) {
    SonvaraTimer timer(nullptr, 1, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_EQ(timer.Interval(), 1);

    timer.SetPace(20);  // off: a pace means nothing
    QTest::qWait(60);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(timer.Enabled());

    timer.SetEnabled(true);
    EXPECT_EQ(timer.PaceMs(), SonvaraTimer::kFloorMs) << "the interval, raised to the floor";
    QTest::qWait(100);
    EXPECT_GT(ticks, 0);

    timer.SetPace(SonvaraTimer::kRest);
    EXPECT_TRUE(timer.Enabled()) << "resting is not off";
    EXPECT_EQ(timer.RemainingMs(), -1);
    ticks = 0;
    QTest::qWait(100);
    EXPECT_EQ(ticks, 0);

    timer.SetPace(400);
    EXPECT_EQ(timer.PaceMs(), 400);
    EXPECT_GT(timer.RemainingMs(), 100);
    timer.SetPace(1);
    EXPECT_EQ(timer.PaceMs(), SonvaraTimer::kFloorMs) << "no pace below the floor";

    timer.SetPace(SonvaraTimer::kRest);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.PaceMs(), SonvaraTimer::kFloorMs) << "on again: at its interval";
    EXPECT_EQ(timer.Interval(), 1);
}
