// The news and the public messages as the events that wrote them: a group of records written
// together is shown, counted and kept together.
//
// A news event starts with a dated record (MM-DD-YYYY and a blank: a landmine, a hazard, the
// start of a battle) and takes the undated records after it (the battle's outcome). A posting is
// the five records of a message, found by its TO line that ends with the date and the FROM line
// after it. Records before the first event, or outside any posting, form undated groups.
//
// The records come a record at a time, each with its event, so that a file of any size is read
// in the memory of a record or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/text_records.h"

namespace sandmyre {

enum class TextFileKind { news, messages };

struct EventRecord {
    SourcedTextRecord read;
    bool starts_event = false;  // the first record of its event
    std::string date;           // the event's, MM-DD-YYYY, or empty for an undated group
};

// The records of a news or message file with their events, read forward.
class TextEventReader {
  public:
    TextEventReader(ByteSource& source, TextFileKind kind);

    std::optional<EventRecord> next();
    // Where what follows the last record begins, once next() has said there is none.
    std::uint64_t position() const { return records_.position(); }

  private:
    std::optional<SourcedTextRecord> take();

    TextRecordReader records_;
    TextFileKind kind_;
    std::optional<SourcedTextRecord> ahead_;  // read to tell a posting's head
    std::string date_;
    std::size_t left_of_posting_ = 0;
    bool first_ = true;
};

// How many events the file holds.
std::size_t count_events(ByteSource& source, TextFileKind kind);

// Days since 1 January 1970 of a date MM-DD-YYYY; nothing when the text is not such a date.
std::optional<long> day_number(std::string_view date);

// The day number of the first of the last `days` days, `today` (MM-DD-YYYY) the last of them.
long first_of_last_days(std::string_view today, long days);

// Where the news of the last `days` days begins: the first event dated within them. Events are
// appended as they happen, so what follows it is as recent; the end of the records when no event
// is that recent.
std::uint64_t recent_news_start(ByteSource& news, std::string_view today, long days);

}  // namespace sandmyre
