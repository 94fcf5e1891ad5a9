// merge_roster.
#include "records/roster_merge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// The entries of the file, each to be taken once.
class FileEntries {
  public:
    // Keeps only a reference to the entries, so the vector passed in must outlive this object.
    explicit FileEntries(const std::vector<RosterEntry>& entries)
        : entries_(entries), taken_(entries.size(), false) {}

    // The first entry of that real name not taken yet, now taken.
    const RosterEntry* take(const std::string& real_name) {
        // Searches from the start each time and compares byte for byte. When a real name stands
        // twice in the file, the first call gets the first entry and the next call the second.
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            if (!taken_[index] && entries_[index].real_name == real_name) {
                taken_[index] = true;
                return &entries_[index];
            }
        }
        return nullptr;
    }
    // Uses up every entry of that name, duplicates included, so that add_untaken cannot bring an
    // old one back beside the new.
    void take_all(const std::string& real_name) {
        while (take(real_name) != nullptr) {
        }
    }
    bool alias_held_by_another(const RosterEntry& soldier) const {
        return alias_taken(entries_, soldier.alias, soldier.real_name);
    }
    // Must run after the held soldiers have taken their entries, for whatever is still untaken is
    // appended, in the file's order.
    void add_untaken(std::vector<RosterEntry>& merged) const {
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            if (!taken_[index]) {
                merged.push_back(entries_[index]);
            }
        }
    }

  private:
    const std::vector<RosterEntry>& entries_;
    std::vector<bool> taken_;
};

// The pointer returned leads into `changes`. std::cref matters here: a plain list of the two
// optionals would hold copies, and the pointer would dangle on return. If both carry the same real
// name, the call's own soldier is found.
const ChangedSoldier* changed_soldier(const RosterChanges& changes, const std::string& real_name) {
    for (const std::optional<ChangedSoldier>& soldier :
         {std::cref(changes.own), std::cref(changes.opponent)}) {
        if (soldier && soldier->real_name == real_name) {
            return &*soldier;
        }
    }
    return nullptr;
}

// The fields that count something a soldier has, where two changes add up.
constexpr std::array<std::string RosterEntry::*, 7> quantities = {
    &RosterEntry::money,       &RosterEntry::bank,       &RosterEntry::landmines,
    &RosterEntry::mercenaries, &RosterEntry::industries, &RosterEntry::patriots,
    &RosterEntry::gas_masks};

bool is_quantity(std::string RosterEntry::*field) {
    return std::find(quantities.begin(), quantities.end(), field) != quantities.end();
}

// The comparison is strict, so neighbours of equal wealth count as in order, and so does an empty
// roster or one of a single entry.
bool in_order_of_wealth(const std::vector<RosterEntry>& entries) {
    return std::is_sorted(entries.begin(), entries.end(),
                          [](const RosterEntry& richer, const RosterEntry& poorer) {
                              return wealth_of(richer) > wealth_of(poorer);
                          });
}

}  // namespace

MergedRoster merge_roster(const std::vector<RosterEntry>& now, const RosterChanges& changes) {
    MergedRoster merged;
    std::vector<RosterEntry>& entries = merged.roster.entries;
    FileEntries file(now);
    for (const RosterEntry& held : changes.held) {
        const ChangedSoldier* changed = changed_soldier(changes, held.real_name);
        // Compares addresses, not names: true only when the entry found is the one inside
        // changes.own.
        const bool own = changes.own && changed == &*changes.own;
        if (own && changes.own_is_new) {
            if (file.alias_held_by_another(held)) {
                merged.own_alias_taken = true;
            } else {
                // Enlisted on another node meanwhile as well: this call's entry takes its place.
                file.take_all(held.real_name);
                entries.push_back(held);
            }
        } else if (const RosterEntry* in_file = file.take(held.real_name)) {
            // A held entry that is neither changed soldier's gives only its place in the order;
            // its fields come from the file, even where the held copy differs.
            entries.push_back(changed != nullptr ? merged_entry(*in_file, changed->as_read, held)
                                                 : *in_file);
        }
    }
    file.add_untaken(entries);
    // The order is tested on the call's own list, since the merged one may be out of order through
    // newer amounts or the soldiers just appended.
    if (in_order_of_wealth(changes.held)) {
        sort_roster(merged.roster);
    }
    return merged;
}

RosterEntry merged_entry(const RosterEntry& now, const RosterEntry& as_read,
                         const RosterEntry& changed) {
    // Starting from the file's entry keeps whatever the loop below does not touch.
    RosterEntry merged = now;
    for (const RosterField& field : roster_fields) {
        const std::string& read = as_read.*field.text;
        const std::string& call = changed.*field.text;
        const std::string& file = now.*field.text;
        // Compared as text, so a number written differently counts as a change even when its value
        // is the same.
        if (call == read) {
            continue;
        }
        // Read as 100, spent down to 70 by this call and raised to 150 in the file: 150 + 70 - 100
        // = 120. If the file still says 100, the call's text goes in unconverted. For a field that
        // is no quantity the call's value replaces the file's, even when both changed.
        merged.*field.text =
            is_quantity(field.text) && file != read
                ? number_text(read_number(file) + read_number(call) - read_number(read))
                : call;
    }
    return merged;
}

}  // namespace sandmyre
