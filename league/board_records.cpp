// The two books as tables.
#include "league/board_records.h"

#include <charconv>

#include "league/league_folder.h"
#include "league/league_text.h"

namespace sandmyre::league {

namespace {

// Turns both books into text tables and back, one row for each entry. A row with the wrong number
// of fields or an unreadable number is skipped, so a damaged row costs only its own entry. Reading
// and writing must agree on the order and number of the columns. The maps keep their keys sorted,
// so books with the same entries write the same text, and when a key occurs twice the later row
// stays.
std::optional<std::int64_t> seconds_of(const std::string& field) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" gives 12 with the end
    // short of the field. Comparing the end refuses it, and a number too large for 64 bits comes
    // back as an error.
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

HeardBook HeardBook::read(std::string_view text) {
    HeardBook book;
    // A book that does not read is one that forgot: the next packets fill it again.
    for (const std::vector<std::string>& row : read_table(text).value_or(Table{})) {
        if (row.size() == 3) {
            if (const std::optional<std::int64_t> seconds = seconds_of(row[1])) {
                book.heard_[row[0]] = {*seconds, row[2]};
            }
        }
    }
    return book;
}

std::string HeardBook::text() const {
    Table table;
    for (const auto& [board, moment] : heard_) {
        table.push_back({board, std::to_string(moment.seconds), moment.text});
    }
    return table_text(table);
}

void HeardBook::heard(const std::string& board, const Moment& moment) {
    heard_[board] = moment;
}

const Moment* HeardBook::last_heard(const std::string& board) const {
    const auto found = heard_.find(board);
    // The pointer leads into the map. It stays good while other boards are added, but hearing the
    // same board again changes what it points to.
    return found == heard_.end() ? nullptr : &found->second;
}

SentBook SentBook::read(std::string_view text) {
    SentBook book;
    // A table that does not read gives an empty book. A file without a record counts as never
    // sent, so has_had_time then lets it go out at once.
    for (const std::vector<std::string>& row : read_table(text).value_or(Table{})) {
        if (row.size() != 5) {
            continue;
        }
        const std::optional<std::uint64_t> heartbeat = whole_number_field(row[3]);
        const std::optional<std::int64_t> queued_at = seconds_of(row[4]);
        if (!heartbeat || !queued_at) {
            continue;
        }
        book.records_[{row[0], row[1]}] = {incarnation_of(row[2]), *heartbeat, *queued_at};
    }
    return book;
}

std::string SentBook::text() const {
    Table table;
    for (const auto& [key, record] : records_) {
        // An unknown incarnation is written as "-", so that the row keeps the five columns that
        // reading demands.
        table.push_back(
            {key.first, key.second,
             record.their_incarnation ? incarnation_text(*record.their_incarnation) : "-",
             std::to_string(record.their_heartbeat), std::to_string(record.queued_at)});
    }
    return table_text(table);
}

const SentRecord* SentBook::find(const std::string& destination, const std::string& name) const {
    const auto found = records_.find({destination, name});
    return found == records_.end() ? nullptr : &found->second;
}

void SentBook::record(const std::string& destination, const std::string& name, SentRecord record) {
    records_[{destination, name}] = std::move(record);
}

void SentBook::forget(const std::string& destination, const std::string& name) {
    // Erasing a key that is not there does nothing, so callers need not look first.
    records_.erase({destination, name});
}

}  // namespace sandmyre::league
