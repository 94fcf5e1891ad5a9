// This board's clock as the league reads it: only to say how long ago something happened here.
// No time of another board is ever compared with it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace sandmyre::league {

struct Moment {
    std::int64_t seconds = 0;  // since 1 January 1970 on the local calendar
    std::string text;          // MM-DD-YYYY HH:MM:SS
};

Moment moment_of(const LocalTime& time);

// "5 minutes", "3 hours", "2 days": how long `seconds` is, roughly.
std::string age_text(std::int64_t seconds);

}  // namespace sandmyre::league
