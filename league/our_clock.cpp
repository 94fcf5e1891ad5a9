// Moments and ages.
#include "league/our_clock.h"

namespace sandmyre::league {

namespace {

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end and January and February belong
    // to the year before. For 1 January 1970 that gives year 1969, era 4, year_of_era 369,
    // day_of_year 306 and day_of_era 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero; taking 399 off a negative year makes it round down, so
    // year_of_era stays 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

std::string counted(std::int64_t count, const std::string& unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

}  // namespace

Moment moment_of(const LocalTime& time) {
    return {days_from_civil(time.year, time.month, time.day) * 86400 + seconds_since_midnight(time),
            date_text(time) + " " + time_text(time)};
}

std::string age_text(std::int64_t seconds) {
    // Each unit is kept until two of the next are full: 119 is "119 seconds", 120 is "2 minutes",
    // 7199 is "119 minutes". A negative age, as after the clock was set back, reads as "0
    // seconds".
    if (seconds < 120) {
        return counted(seconds < 0 ? 0 : seconds, "second");
    }
    if (seconds < std::int64_t{2} * 3600) {
        return counted(seconds / 60, "minute");
    }
    if (seconds < std::int64_t{2} * 86400) {
        return counted(seconds / 3600, "hour");
    }
    return counted(seconds / 86400, "day");
}

}  // namespace sandmyre::league
