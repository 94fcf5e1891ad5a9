// Grouping records into events, and the calendar of their dates.
#include "tool/text_events.h"

#include <chrono>

namespace sandmyre {

namespace {

constexpr std::size_t date_length = 10;  // MM-DD-YYYY
constexpr std::size_t posting_records = 5;

// Both characters must be digits already; day_number checks them with all_digits before it calls
// this.
int two_digits(std::string_view text) {
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool all_digits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The length is tested first, so that the index after the date exists. What counts is whether
// day_number returns a value, so 01-01-1970, which is day 0, starts an event too.
bool starts_news_event(const TextFileRecord& record) {
    const std::string_view text = record.text;
    return text.size() > date_length && text[date_length] == ' ' &&
           day_number(text.substr(0, date_length));
}

// The 4 is the length of "TO: "; with it the date at the end cannot overlap the prefix. The date
// must be the very last thing in the text.
bool is_posting_head(const TextFileRecord& to, const TextFileRecord& from) {
    return to.text.starts_with("TO: ") && to.text.size() >= 4 + date_length &&
           day_number(std::string_view(to.text).substr(to.text.size() - date_length)) &&
           from.text.starts_with("FROM: : ");
}

std::vector<TextEvent> news_events(const std::vector<SourcedTextRecord>& records) {
    std::vector<TextEvent> events;
    for (std::size_t at = 0; at < records.size(); ++at) {
        const TextFileRecord& record = records[at].record;
        // The first record opens a group whether dated or not, so back() below has something to
        // count in. Records undated, dated, undated, undated give two groups, of 1 and 3.
        if (events.empty() || starts_news_event(record)) {
            events.push_back(
                {at, 0, starts_news_event(record) ? record.text.substr(0, date_length) : ""});
        }
        ++events.back().count;
    }
    return events;
}

std::vector<TextEvent> message_postings(const std::vector<SourcedTextRecord>& records) {
    std::vector<TextEvent> postings;
    std::size_t at = 0;
    while (at < records.size()) {
        const TextFileRecord& record = records[at].record;
        // The last record has no successor to be its FROM line, so it can never be a head.
        if (at + 1 < records.size() && is_posting_head(record, records[at + 1].record)) {
            // A posting cut short by the end of the records takes what is left: a head at index 7
            // of 10 gets 3.
            const std::size_t count = std::min(posting_records, records.size() - at);
            postings.push_back({at, count, record.text.substr(record.text.size() - date_length)});
            at += count;
        } else {
            postings.push_back({at, 1, ""});
            ++at;
        }
    }
    return postings;
}

}  // namespace

std::vector<TextEvent> text_events(const std::vector<SourcedTextRecord>& records,
                                   TextFileKind kind) {
    return kind == TextFileKind::news ? news_events(records) : message_postings(records);
}

std::optional<long> day_number(std::string_view date) {
    // The size comes first, as the indexing and the cuts after it rely on all ten characters being
    // there.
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
    // Refuses dates that have the right shape but are not in the calendar, such as 02-30-2024 or
    // month 13; the conversion below does not check this itself.
    if (!day.ok()) {
        return std::nullopt;
    }
    // Earlier dates count below zero: 12-31-1969 gives -1.
    return std::chrono::sys_days(day).time_since_epoch().count();
}

}  // namespace sandmyre
