// Grouping records into events as they are read, and the calendar of their dates.
#include "records/text_events.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace sandmyre {

namespace {

constexpr std::size_t date_length = 10;  // MM-DD-YYYY
// Counts the TO record itself.
constexpr std::size_t records_of_a_posting = 5;

// Expects two digits, checked by the caller: "07" gives 7.
int two_digits(std::string_view text) {
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// An empty text passes, so callers must settle the length first.
bool all_digits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The length must exceed ten for the blank after the date to exist. An impossible date, such as
// 02-30-2024, starts no event.
bool starts_news_event(const TextFileRecord& record) {
    const std::string_view text = record.text;
    return text.size() > date_length && text[date_length] == ' ' &&
           day_number(text.substr(0, date_length));
}

// The minimum of 14 characters keeps the date at the end from overlapping the "TO: " at the start.
bool is_posting_head(const TextFileRecord& to, const TextFileRecord& from) {
    return to.text.starts_with("TO: ") && to.text.size() >= 4 + date_length &&
           day_number(std::string_view(to.text).substr(to.text.size() - date_length)) &&
           from.text.starts_with("FROM: : ");
}

}  // namespace

TextEventReader::TextEventReader(ByteSource& source, TextFileKind kind)
    : records_(source), kind_(kind) {}

// Hands out the record read ahead before reading on, and empties `ahead_` so that it comes out
// once.
std::optional<SourcedTextRecord> TextEventReader::take() {
    if (ahead_) {
        return std::exchange(ahead_, std::nullopt);
    }
    return records_.next();
}

std::optional<EventRecord> TextEventReader::next() {
    std::optional<SourcedTextRecord> read = take();
    if (!read) {
        return std::nullopt;
    }
    EventRecord event{std::move(*read), false, {}};
    // Refers to the record inside `event`, as `read` has been moved from.
    const TextFileRecord& record = event.read.record;
    if (kind_ == TextFileKind::news) {
        // The first record starts an event even without a date; a later undated one belongs to the
        // event before it and carries its date.
        event.starts_event = first_ || starts_news_event(record);
        if (starts_news_event(record)) {
            date_ = record.text.substr(0, date_length);
        }
    } else if (left_of_posting_ > 0) {
        // The rest of a posting is counted off without a look at its text, so a line in it that
        // resembles a heading starts nothing.
        --left_of_posting_;
    } else {
        event.starts_event = true;
        // A heading is known only by the record after it, so that one is read now and kept for the
        // next take(). At the end of the source there is none, and the record stands as an event
        // of its own without a date.
        ahead_ = records_.next();
        const bool head = ahead_ && is_posting_head(record, ahead_->record);
        date_ = head ? record.text.substr(record.text.size() - date_length) : "";
        left_of_posting_ = head ? records_of_a_posting - 1 : 0;
    }
    first_ = false;
    event.date = date_;
    return event;
}

std::size_t count_events(ByteSource& source, TextFileKind kind) {
    TextEventReader events(source, kind);
    std::size_t count = 0;
    while (const std::optional<EventRecord> event = events.next()) {
        count += event->starts_event ? 1 : 0;
    }
    return count;
}

// The shape is checked before any digit is converted, and ok() then refuses a month 13 or a
// February 30. Days count from 01-01-1970 as 0, so 01-02-1970 gives 1.
std::optional<long> day_number(std::string_view date) {
    if (date.size() != date_length || date[2] != '-' || date[5] != '-' ||
        !all_digits(date.substr(0, 2)) || !all_digits(date.substr(3, 2)) ||
        !all_digits(date.substr(6))) {
        return std::nullopt;
    }
    const int year = two_digits(date.substr(6, 2)) * 100 + two_digits(date.substr(8, 2));
    const std::chrono::year_month_day day{
        std::chrono::year(year),
        std::chrono::month(static_cast<unsigned>(two_digits(date.substr(0, 2)))),
        std::chrono::day(static_cast<unsigned>(two_digits(date.substr(3, 2))))};
    if (!day.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(day).time_since_epoch().count();
}

// `today` must be a valid date, as the result is used unchecked. Today counts as one of the days:
// with today at 100 and 7 days, the first is 94.
long first_of_last_days(std::string_view today, long days) {
    return *day_number(today) - days + 1;
}

std::uint64_t recent_news_start(ByteSource& news, std::string_view today, long days) {
    const long first_day = first_of_last_days(today, days);
    TextEventReader events(news, TextFileKind::news);
    while (const std::optional<EventRecord> event = events.next()) {
        const std::optional<long> day = day_number(event->date);
        // The first event recent enough ends the search, so everything after it counts as recent
        // whatever its date. Events without a valid date are passed over.
        if (event->starts_event && day && *day >= first_day) {
            return event->read.source_start;
        }
    }
    return events.position();
}

}  // namespace sandmyre
