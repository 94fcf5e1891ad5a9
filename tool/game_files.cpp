// sandtool's reads and writes of USER.DAT and SANDMYRE.DAT.
#include "tool/game_files.h"

#include <algorithm>

#include "platform/door_error.h"
#include "platform/open_file.h"
#include "records/roster_file.h"
#include "records/soldier_presence.h"
#include "tool/game_check.h"

namespace sandmyre {

namespace {

// True when the bytes hold exactly the entries [first, end) of the roster.
bool holds_exactly(std::string_view bytes, const std::vector<RosterFileEntry>& entries,
                   std::size_t first, std::size_t end) {
    try {
        const std::vector<RosterFileEntry> parsed = read_roster_file(bytes);
        return std::equal(parsed.begin(), parsed.end(),
                          entries.begin() + static_cast<std::ptrdiff_t>(first),
                          entries.begin() + static_cast<std::ptrdiff_t>(end),
                          [](const RosterFileEntry& read, const RosterFileEntry& held) {
                              return read.entry == held.entry;
                          });
    } catch (const DoorError&) {
        return false;
    }
}

// The file without one entry. Entries are taken in groups whose bytes hold just them: normally
// one line each, but a hand-edited file may run entries into one line. Groups without the deleted
// entry are kept byte for byte; the rest of the deleted entry's group is written anew, line by
// line, so that no field of it is lost or left behind.
std::string roster_without(const RosterText& roster, std::size_t deleted) {
    const std::vector<RosterFileEntry>& entries = roster.entries;
    std::string bytes;
    std::size_t first = 0;
    while (first < entries.size()) {
        std::string group;
        std::size_t end = first;
        do {
            group += entries[end++].source;
        } while (end < entries.size() && !holds_exactly(group, entries, first, end));
        if (deleted < first || deleted >= end) {
            bytes += group;
        } else {
            for (std::size_t index = first; index < end; ++index) {
                if (index != deleted) {
                    bytes += roster_line(entries[index].entry);
                }
            }
        }
        first = end;
    }
    return bytes + roster.tail;
}

// Where the soldier chosen from a listing stands in the roster as it is now (from 1): the entry
// of his real name and alias, at his old place when he is still there.
std::optional<std::size_t> place_now(const RosterText& now, const RosterEntry& chosen,
                                     std::size_t old_place) {
    const auto is_chosen = [&](std::size_t place) {
        const RosterEntry& entry = now.entries[place - 1].entry;
        return entry.real_name == chosen.real_name && entry.alias == chosen.alias;
    };
    if (old_place <= now.entries.size() && is_chosen(old_place)) {
        return old_place;
    }
    for (std::size_t place = 1; place <= now.entries.size(); ++place) {
        if (is_chosen(place)) {
            return place;
        }
    }
    return std::nullopt;
}

RosterText roster_text_of(std::string_view bytes) {
    RosterText roster;
    roster.entries = read_roster_file(bytes);
    std::size_t entry_bytes = 0;
    for (const RosterFileEntry& entry : roster.entries) {
        entry_bytes += entry.source.size();
    }
    roster.tail = bytes.substr(entry_bytes);
    return roster;
}

}  // namespace

bool holds_game(const GameDirectory& directory) {
    return directory.exists(roster_file_name) || directory.exists(desert_file_name);
}

RosterText load_roster_text(const GameDirectory& directory) {
    return roster_text_of(directory.read(roster_file_name, roster_size_limit));
}

PlayerRoster player_roster_of(const RosterText& roster) {
    PlayerRoster players;
    for (const RosterFileEntry& read : roster.entries) {
        players.entries.push_back(read.entry);
    }
    return players;
}

SoldierRemoval remove_soldier(const GameDirectory& directory, const RosterText& listed,
                              std::size_t place) {
    const RosterEntry& chosen = listed.entries[place - 1].entry;
    SoldierRemoval removal;
    const std::optional<SoldierPresence> held = SoldierPresence::hold(directory, chosen.real_name);
    if (!held) {
        removal.awake = true;
        return removal;
    }
    rewrite_roster(directory, [&](std::string_view now) -> std::optional<std::string> {
        removal.roster = roster_text_of(now);
        removal.place = place_now(removal.roster, chosen, place);
        if (!removal.place) {
            return std::nullopt;
        }
        return roster_without(removal.roster, *removal.place - 1);
    });
    return removal;
}

std::vector<std::string> repair_roster(const GameDirectory& directory) {
    std::vector<std::string> changes;
    rewrite_roster(directory, [&](std::string_view now) -> std::optional<std::string> {
        RosterRepair repair = repaired_roster(now);
        changes = std::move(repair.changes);
        if (changes.empty()) {
            return std::nullopt;
        }
        return std::move(repair.bytes);
    });
    return changes;
}

DesertFile open_desert(const GameDirectory& directory) {
    return DesertFile::open(directory);
}

bool update_sector(DesertFile& desert, int number,
                   const std::function<bool(SectorRecord& record)>& change) {
    bool written = false;
    desert.update(number, [&](SectorRecord& record) {
        written = change(record);
        return written;
    });
    return written;
}

}  // namespace sandmyre
