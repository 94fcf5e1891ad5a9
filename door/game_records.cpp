// The records of the call, over the formats of records/.
#include "door/game_records.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"

namespace sandmyre {

std::string roster_file_bytes(Call& call) {
    return read_file(call.files.locate(roster_file_name), roster_size_limit);
}

void load_roster(Call& call) {
    LoadedRoster loaded =
        load_roster(roster_file_bytes(call), call.setup.caller_name, call.today());
    call.roster = std::move(loaded.roster);
    if (loaded.caller) {
        static_cast<SoldierRecord&>(call.soldier) = *loaded.caller;
    }
}

void store_current_soldier(Call& call) {
    store_current_soldier(call.roster, call.soldier, call.today());
}

void sort_roster(Call& call) {
    sort_roster(call.roster);
}

void save_roster(Call& call) {
    replace_file(call.files.locate(roster_file_name), roster_file_text(call.roster));
    call.enlisted_unsaved = false;
}

RosterEntry* own_roster_entry(Call& call) {
    auto& entries = call.roster.entries;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const RosterEntry& entry) {
        return entry.real_name == call.soldier.real_name;
    });
    return found == entries.end() ? nullptr : &*found;
}

bool load_opponent(Call& call, std::string_view alias) {
    std::optional<RosterEntry> unsaved_entry;
    if (call.enlisted_unsaved) {
        if (const RosterEntry* own = own_roster_entry(call)) {
            unsaved_entry = *own;
        }
    }
    std::optional<OpponentCopy> opponent =
        load_opponent(call.roster, roster_file_bytes(call), alias, unsaved_entry);
    if (!opponent) {
        return false;
    }
    call.opponent = std::move(*opponent);
    return true;
}

void store_opponent(Call& call) {
    store_opponent(call.roster, call.opponent);
    save_roster(call);
}

void load_sector(Call& call, int sector) {
    call.sector = call.desert->read(sector);
}

void save_sector(Call& call, int sector) {
    call.sector.last_soldier = call.soldier.alias;
    call.desert->write(sector, call.sector);
}

void park_soldier(Call& call) {
    // The quit screen's pause comes after the park: a hang-up there must not park him again.
    if (std::exchange(call.parked, true)) {
        return;
    }
    place_occupant(call.sector, call.soldier.alias);
    save_sector(call, call.soldier.sector);
}

void append_news(Call& call, const std::vector<TextFileRecord>& records) {
    append_to_file(call.files.locate(news_file_name), text_records_file_text(records));
}

void append_messages(Call& call, const std::vector<TextFileRecord>& records) {
    append_to_file(call.files.locate(message_file_name), text_records_file_text(records));
}

}  // namespace sandmyre
