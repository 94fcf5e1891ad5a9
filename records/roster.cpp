// USER.DAT read and written, and the roster operations that work on its tables of texts.
#include "records/roster.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "platform/door_error.h"
#include "platform/files.h"
#include "records/number_text.h"
#include "records/quoted_fields.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::size_t fields_per_entry = roster_fields.size();

// Halves round to even, so a hand-edited "2.5" counts as 2 and "3.5" as 4.
int count_of(const std::string& field) {
    return to_count(read_number(field));
}

// One handler for each kind of value a field holds.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Debian's clang (14) deduces no template arguments of an aggregate without a guide.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// Walks the field table, so the entry gets its texts in the same pairing that typed_values uses to
// read them back.
RosterEntry roster_entry_for(const SoldierRecord& soldier, std::string_view last_played) {
    RosterEntry entry;
    for (const RosterField& field : roster_fields) {
        std::string& text = entry.*field.text;
        // For a text member the exact, non-template handler wins over the generic one, which is
        // left with the double and int members.
        std::visit(Overloaded{[&](std::string SoldierRecord::*value) { text = soldier.*value; },
                              [&](auto number) { text = number_text(soldier.*number); }},
                   field.value);
    }
    // Has to follow the loop, which has just copied the soldier's own last_played into this field.
    entry.last_played = last_played;
    return entry;
}

// The field count and the half-filled entry live outside the line loop, so an entry may spread
// over several lines, or one line may hold the end of one entry and the start of the next.
std::vector<RosterFileEntry> read_roster_file(std::string_view bytes) {
    std::vector<RosterFileEntry> entries;
    RosterEntry entry;
    std::size_t fields_read = 0;
    std::size_t source_start = 0;
    for (const TextLine& line : text_lines(bytes)) {
        for (std::string& field : line_fields(line.text)) {
            // The index is taken before the count goes up, and the count returns to 0 at 13, so
            // the index stays within 0 to 12.
            entry.*roster_fields[fields_read++].text = std::move(field);
            if (fields_read == fields_per_entry) {
                // Several entries ending on one line (a hand-edited file): the first takes the
                // line, so that the sources still add up to the file.
                std::size_t source_end = std::max(source_start, line.end);
                // If two entries end on a line whose end is 200, the first takes the bytes up to
                // 200 and the second gets an empty source.
                entries.push_back(
                    {std::move(entry),
                     std::string(bytes.substr(source_start, source_end - source_start))});
                // The entry was moved from, so it is set back to empty texts before the next field
                // goes in.
                entry = RosterEntry{};
                fields_read = 0;
                source_start = source_end;
            }
        }
    }
    // 27 fields throw although two entries are whole; blank lines after a whole entry add no field
    // and pass.
    if (fields_read != 0) {
        throw DoorError(error_number::input_past_end, std::string(roster_file_name),
                        "the last entry has fewer than 13 fields");
    }
    return entries;
}

std::vector<RosterEntry> roster_entries(std::string_view bytes) {
    std::vector<RosterEntry> entries;
    for (RosterFileEntry& read : read_roster_file(bytes)) {
        entries.push_back(std::move(read.entry));
    }
    return entries;
}

std::string roster_line(const RosterEntry& entry) {
    std::string line;
    for (const RosterField& field : roster_fields) {
        // Works as a test for the first field because even an empty text is written as two quotes,
        // which leaves the line non-empty.
        if (!line.empty()) {
            line += ',';
        }
        line += quoted_field(entry.*field.text);
    }
    return line + "\r\n";
}

// The type of the member pointer chooses the conversion: texts are copied, amounts keep their
// fractions and counts are rounded.
SoldierRecord typed_values(const RosterEntry& entry) {
    SoldierRecord soldier;
    for (const RosterField& field : roster_fields) {
        const std::string& text = entry.*field.text;
        std::visit(
            Overloaded{[&](std::string SoldierRecord::*value) { soldier.*value = text; },
                       [&](double SoldierRecord::*value) { soldier.*value = read_number(text); },
                       [&](int SoldierRecord::*value) { soldier.*value = count_of(text); }},
            field.value);
    }
    return soldier;
}

std::string roster_file_text(const PlayerRoster& roster) {
    std::string text;
    for (const RosterEntry& entry : roster.entries) {
        text += roster_line(entry);
    }
    return text;
}

LoadedRoster load_roster(std::vector<RosterEntry> file_entries, std::string_view caller_name,
                         std::string_view today) {
    LoadedRoster loaded;
    const std::string wanted = upper_case(caller_name);
    loaded.roster.entries = std::move(file_entries);
    for (RosterEntry& entry : loaded.roster.entries) {
        // There is no early exit: each match overwrites the caller found before, so the last one
        // counts, while the earlier ones still get today's date.
        if (upper_case(entry.real_name) == wanted) {
            // Both copies are taken before the date is set below, which is why they keep the date
            // read from the file.
            loaded.caller_as_read = entry;
            loaded.caller = typed_values(entry);
            // The desert knows him by no more of his alias than its fields hold.
            loaded.caller->alias = stored_alias(entry.alias);
            entry.last_played = today;
        }
    }
    return loaded;
}

void store_current_soldier(PlayerRoster& roster, const SoldierRecord& soldier,
                           std::string_view today) {
    for (RosterEntry& entry : roster.entries) {
        // The case counts here, unlike in load_roster: an entry found there as "Joe Caller" is
        // stored under that spelling, and one spelled "JOE CALLER" is left alone.
        if (entry.real_name == soldier.real_name) {
            entry = roster_entry_for(soldier, today);
        }
    }
}

std::optional<OpponentCopy> load_opponent(PlayerRoster& roster,
                                          std::vector<RosterEntry> file_entries,
                                          std::string_view alias,
                                          const std::optional<RosterEntry>& unsaved_entry) {
    std::optional<OpponentCopy> opponent;
    std::vector<RosterEntry> entries = std::move(file_entries);
    if (unsaved_entry) {
        // What the file holds under his name gives way to him: his own unfinished enlistment, or
        // the same caller enlisted on another node meanwhile, whom his save will replace.
        std::erase_if(entries, [&](const RosterEntry& entry) {
            return entry.real_name == unsaved_entry->real_name;
        });
    }
    // The search runs before the unsaved entry is added, so the soldier who just enlisted can't be
    // found as his own opponent.
    for (std::size_t place = 1; place <= entries.size(); ++place) {
        if (same_alias(entries[place - 1].alias, alias)) {
            // The entry is copied, not moved, since these entries become the roster below.
            opponent = OpponentCopy{typed_values(entries[place - 1]), std::string(alias),
                                    static_cast<int>(place), entries[place - 1]};
        }
    }
    if (unsaved_entry) {
        // Added at the end, so the place noted for the opponent still fits the refreshed roster.
        entries.push_back(*unsaved_entry);
    }
    roster.entries = std::move(entries);
    return opponent;
}

void store_opponent(PlayerRoster& roster, const OpponentCopy& opponent) {
    for (RosterEntry& entry : roster.entries) {
        if (entry.real_name == opponent.real_name) {
            // Passes the opponent's own date rather than today's, because being fought is not a
            // call of his.
            entry = roster_entry_for(opponent, opponent.last_played);
        }
    }
}

bool alias_taken(const std::vector<RosterEntry>& entries, std::string_view alias,
                 std::string_view real_name) {
    const std::string reading = alias_reading(alias);
    return std::any_of(entries.begin(), entries.end(), [&](const RosterEntry& entry) {
        // Entries under the same real name are passed over, so a soldier's own alias does not
        // count as taken. Real names are compared exactly, case included.
        return entry.real_name != real_name && alias_reading(entry.alias) == reading;
    });
}

// The wealth of each entry is read from its texts once, into a list that runs parallel to the
// entries. For 100, 300, 200 the first pass gives 300, 200, 100 with its last exchange at place 2;
// the second pass compares only the first pair, exchanges nothing and ends the sort.
void sort_roster(PlayerRoster& roster) {
    std::vector<double> wealth;
    for (const RosterEntry& entry : roster.entries) {
        wealth.push_back(wealth_of(entry));
    }
    // Pairs (place, place + 1) with place below `unsettled` may still be out of order; behind the
    // last exchange of a pass everything is in place.
    std::size_t unsettled = roster.entries.size();
    while (unsettled > 1) {
        std::size_t last_exchange = 0;
        for (std::size_t place = 1; place < unsettled; ++place) {
            // Strictly less: equal neighbours are not exchanged, which keeps their order.
            if (wealth[place - 1] < wealth[place]) {
                std::swap(wealth[place - 1], wealth[place]);
                // Entries and wealth must be exchanged together, or later comparisons would judge
                // the wrong entry.
                std::swap(roster.entries[place - 1], roster.entries[place]);
                last_exchange = place;
            }
        }
        // Lower than before after every pass, as place stays below unsettled; 0 after a pass
        // without an exchange.
        unsettled = last_exchange;
    }
}

double wealth_of(const RosterEntry& entry) {
    return read_number(entry.money) + read_number(entry.bank);
}

// Starts at 1 and adds one for each threshold reached: 60000 reaches 5000, 10000, 20000 and 50000,
// which makes level 5. Anything below 5000, a negative wealth included, stays at 1.
int mission_level_for(double wealth) {
    constexpr double level_starts[] = {5000, 10000, 20000, 50000, 75000, 100000, 200000, 500000};
    int level = 1;
    for (double start : level_starts) {
        if (wealth >= start) {
            level++;
        }
    }
    return level;
}

int mission_level_of(const RosterEntry& entry) {
    return mission_level_for(wealth_of(entry));
}

}  // namespace sandmyre
