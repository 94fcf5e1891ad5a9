// A USER.DAT that another program wrote while a call played, merged with what the call changed:
// reading it never crashes; every soldier the call did not change comes out as the file held him,
// each as often as the file held him; the call's own entry at most once, and not at all when his
// alias was taken; the merged roster reads back whole; and money moves only by what the call
// changed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/door_error.h"
#include "records/roster.h"
#include "records/roster_merge.h"

namespace {

using namespace sandmyre;

// The roster as a call holds it: its own soldier, the soldier it fought, and one more.
const std::vector<RosterEntry>& held_roster() {
    static const std::vector<RosterEntry> held = roster_entries(
        "\"DUSTY\",\"12-22-2026\",\" 900\",\" 1\",\" 0\",\" 0\",\" 3\",\" 2\",\" 1\",\" 0\","
        "\"JOE CALLER\",\" 0\",\" 0\"\r\n"
        "\"BOB\",\"12-01-2026\",\" 0\",\" 1\",\" 0\",\" 0\",\" 1\",\" 0\",\" 2\",\" 0\","
        "\"BOB CALLER\",\" 0\",\" 0\"\r\n"
        "\"CAL\",\"11-30-2026\",\" 40\",\" 3\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"CAL CALLER\",\" 0\",\" 0\"\r\n");
    return held;
}

// The call's soldier as it read him: he has played today and found $800 since.
RosterEntry own_as_read() {
    RosterEntry entry = held_roster()[0];
    entry.last_played = "12-01-2026";
    entry.money = " 100";
    return entry;
}

// The soldier fought as the battle loaded him: it took his $50.
RosterEntry opponent_as_read() {
    RosterEntry entry = held_roster()[1];
    entry.money = " 50";
    return entry;
}

// Money and bank of every entry; nothing when one is too large or not a number, where sums
// would not be exact.
std::optional<double> wealth_of_all(const std::vector<RosterEntry>& entries) {
    double wealth = 0;
    for (const RosterEntry& entry : entries) {
        const double entry_wealth = wealth_of(entry);
        if (!std::isfinite(entry_wealth) || std::fabs(entry_wealth) > 1e12) {
            return std::nullopt;
        }
        wealth += entry_wealth;
    }
    return wealth;
}

std::size_t count_named(const std::vector<RosterEntry>& entries, std::string_view real_name) {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(),
                      [&](const RosterEntry& entry) { return entry.real_name == real_name; }));
}

std::size_t count_of(const std::vector<RosterEntry>& entries, const RosterEntry& wanted) {
    return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), wanted));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says whether the call's soldier enlisted in it, the rest is the file.
    const bool own_is_new = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<RosterEntry> now;
    try {
        now = roster_entries(bytes);
    } catch (const DoorError& error) {
        if (error.number() != error_number::input_past_end) {
            std::abort();
        }
        return 0;
    }
    RosterChanges changes;
    changes.held = held_roster();
    changes.own = ChangedSoldier{"JOE CALLER", own_as_read()};
    changes.own_is_new = own_is_new;
    changes.opponent = ChangedSoldier{"BOB CALLER", opponent_as_read()};
    const MergedRoster merged = merge_roster(now, changes);
    const std::vector<RosterEntry>& entries = merged.roster.entries;

    for (const RosterEntry& entry : now) {
        const bool changed = entry.real_name == "JOE CALLER" || entry.real_name == "BOB CALLER";
        if (!changed && count_of(entries, entry) != count_of(now, entry)) {
            std::abort();
        }
    }
    // The file may hold entries of the call's caller from other nodes; the call's own is his
    // first in the roster it holds.
    const RosterEntry& own = held_roster().front();
    const std::size_t own_stored = count_of(entries, own);
    if (own_stored > 1 || (merged.own_alias_taken && own_stored != 0)) {
        std::abort();
    }
    if (roster_entries(roster_file_text(merged.roster)).size() != entries.size()) {
        std::abort();
    }
    // Money moves by what the call changed and nothing else: DUSTY's $800 found, BOB's $50 lost
    // to the battle, whatever the file held of them.
    const std::optional<double> before = wealth_of_all(now);
    const std::optional<double> after = wealth_of_all(entries);
    if (!own_is_new && count_named(now, "JOE CALLER") == 1 && count_named(now, "BOB CALLER") == 1 &&
        before && after && std::fabs(*after - (*before + 800 - 50)) > 1e-3) {
        std::abort();
    }
    return 0;
}
