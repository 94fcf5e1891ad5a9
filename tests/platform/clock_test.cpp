// The texts of dates and times as the game shows and stores them.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace sandmyre {
namespace {

// Checks the texts and the count of seconds made from fixed times, then takes one reading of the
// system clock and checks only its ranges, since its value differs from run to run.
TEST(ClockTexts, AreZeroPaddedInTheGamesOrder) {
    const LocalTime morning{2024, 3, 7, 9, 5, 3};
    EXPECT_EQ(date_text(morning), "03-07-2024");
    EXPECT_EQ(time_text(morning), "09:05:03");
    EXPECT_EQ(seconds_since_midnight(morning), 9 * 3600 + 5 * 60 + 3);

    const LocalTime last_second{1999, 12, 31, 23, 59, 59};
    EXPECT_EQ(date_text(last_second), "12-31-1999");
    EXPECT_EQ(time_text(last_second), "23:59:59");
    // 23 * 3600 + 59 * 60 + 59, the highest count that the range check on the real clock allows.
    EXPECT_EQ(seconds_since_midnight(last_second), 86399);
}

TEST(SystemClock, GivesACalendarTimeInRange) {
    SystemClock clock;
    const LocalTime now = clock.local_time();
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(seconds_since_midnight(now), 86399);
    // Two digits, two digits and four with two dashes make ten.
    EXPECT_EQ(date_text(now).size(), 10u);
}

}  // namespace
}  // namespace sandmyre
