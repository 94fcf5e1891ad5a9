// The system clock: steady time for intervals, the local calendar for dates and times of day.
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace sandmyre {

std::chrono::milliseconds SystemClock::monotonic_time() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

LocalTime SystemClock::local_time() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) {
        return LocalTime{};
    }
    // A leap second shows as the last second of its minute.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec > 59 ? 59 : parts.tm_sec};
}

std::string date_text(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month, time.day, time.year);
    return text;
}

std::string time_text(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

int seconds_since_midnight(const LocalTime& time) {
    return time.hour * 3600 + time.minute * 60 + time.second;
}

}  // namespace sandmyre
