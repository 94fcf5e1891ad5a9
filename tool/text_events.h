// The news and the public messages as the events that wrote them: a group of records written
// together is shown, counted and kept together.
//
// A news event starts with a dated record (MM-DD-YYYY and a blank: a landmine, a hazard, the
// start of a battle) and takes the undated records after it (the battle's outcome). A posting is
// the five records of a message, found by its TO line that ends with the date and the FROM line
// after it. Records before the first event, or outside any posting, form undated groups.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/text_records.h"

namespace sandmyre {

struct TextEvent {
    std::size_t first = 0;  // index of its first record
    std::size_t count = 0;
    std::string date;  // MM-DD-YYYY, or empty for an undated group
};

enum class TextFileKind { news, messages };

std::vector<TextEvent> text_events(const std::vector<SourcedTextRecord>& records,
                                   TextFileKind kind);

// Days since 1 January 1970 of a date MM-DD-YYYY; nothing when the text is not such a date.
std::optional<long> day_number(std::string_view date);

}  // namespace sandmyre
