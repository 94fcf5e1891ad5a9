// The records of the call, over the formats of records/.
#include "door/game_records.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>

#include "door/error_handler.h"
#include "door/output.h"
#include "records/roster_file.h"
#include "records/roster_merge.h"
#include "records/sector_merge.h"
#include "records/shared_text_file.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Saves the roster with what this call changed, in its own soldier and, after a battle, in the
// soldier fought; false when the new soldier was left out because another soldier holds his alias
// now.
bool write_roster(Call& call, bool with_opponent) {
    CallRecords& records = call.records;
    RosterChanges changes;
    changes.held = records.roster.entries;
    changes.own_is_new = records.enlisted_unsaved;
    if (own_roster_entry(call) != nullptr) {
        // A soldier the call did not enlist was read from the file.
        assert(changes.own_is_new || records.own_as_read);
        changes.own =
            ChangedSoldier{records.soldier.real_name, records.own_as_read.value_or(RosterEntry{})};
    }
    if (with_opponent) {
        changes.opponent = ChangedSoldier{records.opponent.real_name, records.opponent.as_read};
    }
    MergedRoster merged;
    rewrite_roster(call.files, [&](std::string_view now) -> std::optional<std::string> {
        merged = merge_roster(roster_entries(now), changes);
        std::string text = roster_file_text(merged.roster);
        if (text == now) {
            return std::nullopt;
        }
        return text;
    });
    if (merged.own_alias_taken) {
        // He stays in the call's roster as he was, to be saved under another alias, and what
        // the file holds under his name (his unfinished enlistment) gives way to him.
        const RosterEntry own = *own_roster_entry(call);
        std::erase_if(merged.roster.entries,
                      [&](const RosterEntry& entry) { return entry.real_name == own.real_name; });
        merged.roster.entries.push_back(own);
        records.roster = std::move(merged.roster);
        return false;
    }
    records.roster = std::move(merged.roster);
    records.enlisted_unsaved = false;
    // His entry as the file holds it now is what the next save compares with.
    const RosterEntry* own = own_roster_entry(call);
    records.own_as_read = own != nullptr ? std::optional(*own) : std::nullopt;
    return true;
}

// The caller is still there to answer while he plays and when he has ended his game himself.
bool caller_can_answer(const Call& call) {
    return call.progress.phase != CallPhase::closing ||
           call.progress.exit_reason == ExitReason::game_complete;
}

void store_roster(Call& call, bool with_opponent) {
    while (!write_roster(call, with_opponent)) {
        print_line(call);
        print_in_colour(call, " SORRY BUT THAT ALIAS IS ALREADY BEING USED!", Colour::red);
        print_lines(call, 2);
        if (!caller_can_answer(call)) {
            return;
        }
        call.hooks.choose_alias(call);
        // What the battle changed in the opponent went into the file with the first save.
        with_opponent = false;
    }
}

}  // namespace

const std::vector<RosterEntry>& roster_file_entries(Call& call) {
    FileSystem& file_system = call.files.file_system();
    const std::filesystem::path path = call.files.locate(roster_file_name);
    RosterFileCopy& copy = call.records.roster_file;
    struct stat status {};
    if (copy.identity && file_system.stat(path, status) == 0 &&
        identity_of(status) == *copy.identity) {
        return copy.entries;
    }
    OpenFile file = OpenFile::open(file_system, path, O_RDONLY);
    const FileIdentity identity = identity_of(file.status());
    copy.entries = roster_entries(file.read_all(roster_size_limit));
    copy.identity = identity;
    return copy.entries;
}

bool wake_soldier(Call& call) {
    call.records.presence = SoldierPresence::wake(call.files, call.setup.caller_name);
    return call.records.presence.has_value();
}

void load_roster(Call& call) {
    LoadedRoster loaded =
        load_roster(roster_file_entries(call), call.setup.caller_name, call.today());
    call.records.roster = std::move(loaded.roster);
    call.records.own_as_read = std::move(loaded.caller_as_read);
    if (loaded.caller) {
        static_cast<SoldierRecord&>(call.records.soldier) = *loaded.caller;
    }
}

void store_current_soldier(Call& call) {
    store_current_soldier(call.records.roster, call.records.soldier, call.today());
}

void sort_roster(Call& call) {
    sort_roster(call.records.roster);
}

void save_roster(Call& call) {
    store_roster(call, false);
}

bool save_roster_quietly(Call& call) {
    return write_roster(call, false);
}

RosterEntry* own_roster_entry(Call& call) {
    auto& entries = call.records.roster.entries;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const RosterEntry& entry) {
        return entry.real_name == call.records.soldier.real_name;
    });
    return found == entries.end() ? nullptr : &*found;
}

bool claim_alias(Call& call, std::string_view alias, std::string_view real_name) {
    // The alias given up goes first, so that its hold never refuses his own next choice.
    call.records.alias_hold.reset();
    inspect_roster(call.files, [&](std::string_view now) {
        if (!alias_taken(roster_entries(now), alias, real_name)) {
            call.records.alias_hold = AliasHold::take(call.files, alias);
        }
    });
    return call.records.alias_hold.has_value();
}

bool load_opponent(Call& call, std::string_view alias) {
    std::optional<RosterEntry> unsaved_entry;
    if (call.records.enlisted_unsaved) {
        if (const RosterEntry* own = own_roster_entry(call)) {
            unsaved_entry = *own;
        }
    }
    std::optional<OpponentCopy> opponent =
        load_opponent(call.records.roster, roster_file_entries(call), alias, unsaved_entry);
    if (!opponent) {
        return false;
    }
    call.records.opponent = std::move(*opponent);
    return true;
}

HeldOpponent hold_opponent(Call& call, std::string_view alias) {
    HeldOpponent held;
    if (!load_opponent(call, alias)) {
        return held;
    }
    const std::string real_name = call.records.opponent.real_name;
    held.presence = SoldierPresence::hold(call.files, real_name);
    // What his own call stored before he was held is in the file now. An alias that names
    // another soldier by then (his deleted, another's enlisted) is nobody to fight this time.
    if (!held.presence || !load_opponent(call, alias) ||
        call.records.opponent.real_name != real_name) {
        held.presence.reset();
        held.outcome = HeldOpponent::Outcome::not_asleep;
        return held;
    }
    held.outcome = HeldOpponent::Outcome::held;
    return held;
}

std::vector<std::string> sleepers_among(Call& call, const std::vector<std::string>& aliases) {
    const std::vector<RosterEntry>& entries = roster_file_entries(call);
    std::vector<std::string> sleepers;
    for (const std::string& alias : aliases) {
        // The last entry of the alias, as load_opponent finds him.
        const auto entry =
            std::find_if(entries.rbegin(), entries.rend(),
                         [&](const RosterEntry& e) { return same_alias(e.alias, alias); });
        if (entry == entries.rend() ||
            SoldierPresence::of(call.files, entry->real_name) == Wakefulness::asleep) {
            sleepers.push_back(alias);
        }
    }
    return sleepers;
}

void store_opponent(Call& call) {
    store_opponent(call.records.roster, call.records.opponent);
    store_roster(call, true);
}

void load_sector(Call& call, int sector) {
    call.records.sector = call.records.desert->read(sector);
    call.records.sector_loaded = call.records.sector;
    call.records.sector_number = sector;
}

void save_sector(Call& call, int sector) {
    update_sector(call, sector, [](SectorRecord&) { return true; });
}

bool update_sector(Call& call, int sector, const std::function<bool(SectorRecord&)>& decide) {
    const bool held = sector == call.records.sector_number;
    SectorRecord as_it_was;
    bool decided = false;
    const SectorRecord as_it_is = call.records.desert->update(sector, [&](SectorRecord& record) {
        as_it_was = record;
        if (held) {
            record = merged_sector(call.records.sector_loaded, call.records.sector, record);
        }
        decided = decide(record);
        if (decided) {
            record.last_soldier = call.records.soldier.alias;
        }
        return decided;
    });
    if (held) {
        call.records.sector = as_it_is;
        // Changes not written yet stay changes against the record as the file holds it.
        call.records.sector_loaded = decided ? as_it_is : as_it_was;
    }
    return decided;
}

void park_soldier(Call& call) {
    // The quit screen's pause comes after the park: a hang-up there must not park him again.
    if (std::exchange(call.progress.parked, true)) {
        return;
    }
    // The record in memory may still be that of a sector being left: its changes go first.
    if (call.records.sector_number != 0 &&
        call.records.sector_number != call.records.soldier.sector) {
        save_sector(call, call.records.sector_number);
    }
    update_sector(call, call.records.soldier.sector, [&](SectorRecord& record) {
        place_occupant(record, call.records.soldier.alias);
        return true;
    });
}

void append_news(Call& call, const std::vector<TextFileRecord>& records) {
    append_text_records(call.files, news_file, records);
}

void append_messages(Call& call, const std::vector<TextFileRecord>& records) {
    append_text_records(call.files, message_file, records);
}

void check_records_writable(Call& call) {
    check_roster_rewritable(call.files);
    check_text_file_locks(call.files);
    call.files.check_appendable(error_log_name);
    // A save stages the new roster beside the old, and other nodes' saves may stage theirs
    // meanwhile; the day appends its news and messages and may make their files and locks.
    constexpr std::uint64_t roster_copies = 4;
    constexpr std::uint64_t day_of_news = std::uint64_t{64} * 1024;
    constexpr std::uint64_t new_files = 8;
    struct stat roster {};
    const std::uint64_t roster_size =
        call.files.file_system().stat(call.files.locate(roster_file_name), roster) == 0
            ? static_cast<std::uint64_t>(roster.st_size)
            : 0;
    call.files.check_room(roster_copies * roster_size + day_of_news, new_files);
    check_free_descriptors(call.files.file_system(), descriptors_of_a_call);
}

void flush_records(Call& call) {
    if (call.records.desert) {
        call.records.desert->sync();
    }
    call.files.sync(news_file_name);
    call.files.sync(message_file_name);
}

}  // namespace sandmyre
