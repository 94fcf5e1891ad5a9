// Time: a monotonic clock for the minute clock and the inactivity limit, and the local calendar
// for dates and times of day.
#pragma once

#include <chrono>
#include <string>

namespace sandmyre {

struct LocalTime {
    int year = 1991;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::chrono::milliseconds monotonic_time() = 0;
    virtual LocalTime local_time() = 0;
};

class SystemClock : public Clock {
  public:
    std::chrono::milliseconds monotonic_time() override;
    LocalTime local_time() override;
};

// MM-DD-YYYY, as the game stores and shows dates.
std::string date_text(const LocalTime& time);
// HH:MM:SS on the 24-hour clock.
std::string time_text(const LocalTime& time);
int seconds_since_midnight(const LocalTime& time);

}  // namespace sandmyre
