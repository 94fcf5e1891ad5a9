// The game's records as the call uses them: the roster in USER.DAT, the desert in SANDMYRE.DAT
// and the news and message files, read and written through the call's game directory. Other
// nodes and the sysop's tool share these files while the call goes on: the roster is saved by
// merging this call's changes into the file as it is then, a sector by merging what this call
// changed in it, a change that depends on what a sector holds is decided on the record as the
// file holds it, under the record's lock, and news and messages are appended under the lock that
// sandtool's trim takes to replace them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/call.h"
#include "records/text_records.h"

namespace sandmyre {

// Wakes the caller's soldier for the rest of the call (records/soldier_presence.h), before his
// entry is read: a battle against him has saved by then, and none begins while he plays. False
// when he is awake on another node or a battle there holds him.
bool wake_soldier(Call& call);
// USER.DAT's entries as the file stands: parsed again only when it is not the version the call
// read last (RosterFileCopy).
const std::vector<RosterEntry>& roster_file_entries(Call& call);
// Reads USER.DAT whole and fills the current soldier from the caller's entry, when he has one.
void load_roster(Call& call);
void store_current_soldier(Call& call);
void sort_roster(Call& call);
// Saves what the call changed in the soldier's entry into USER.DAT as it is now
// (records/roster_merge.h); a roster that this changes in nothing is left as it is. When a
// soldier who enlisted in this call finds his alias taken meanwhile, he is told so with the
// enlistment's words; a caller still on the line chooses another (the game's hook) and the save
// is made again, otherwise the day is not stored.
void save_roster(Call& call);
// The same save without a word: false when the new soldier's alias is taken, which only
// save_roster settles.
bool save_roster_quietly(Call& call);
// Settles a new soldier's alias, before he is placed anywhere: under the roster's lock it is
// compared with the roster as it is now (records/roster.h, alias_taken) and with the aliases other
// nodes hold for the soldiers they are enlisting (records/alias_hold.h); when it is free, the call
// holds it until it ends. False when it is taken.
bool claim_alias(Call& call, std::string_view alias, std::string_view real_name);
// Refreshes the roster from the file and loads the soldier with that alias into the opponent
// copy; false when no entry has that alias any more.
bool load_opponent(Call& call, std::string_view alias);
// The soldier of that alias held for a battle from here to its save, and loaded into the opponent
// copy as the file holds him once he is held; he cannot be while he is awake (his caller plays) or
// held by another battle, and is gone when no entry has that alias any more.
struct HeldOpponent {
    enum class Outcome { held, not_asleep, gone };
    Outcome outcome = Outcome::gone;
    std::optional<SoldierPresence> presence;
};
HeldOpponent hold_opponent(Call& call, std::string_view alias);
// Of the aliases of a sector's occupants, those who sleep there: a soldier whose caller plays is
// awake, and so is one another battle holds. A name no entry has any more stays, to be found gone.
std::vector<std::string> sleepers_among(Call& call, const std::vector<std::string>& aliases);
// Writes the opponent's values into his entry and saves what the battle changed in him.
void store_opponent(Call& call);
// The soldier's own entry: the one holding his real_name (entries move when sorted).
RosterEntry* own_roster_entry(Call& call);

void load_sector(Call& call, int sector);
// Stamps the record with the soldier's alias and saves what the call changed in it since it was
// loaded. `sector` is the number it was loaded from.
void save_sector(Call& call, int sector);
// The record of `sector` as the file holds it now, with what the call changed in it, handed to
// `decide` under the record's lock; when `decide` says so, it is stamped and written. The
// current sector record is then the record as it stands. What `decide` said.
bool update_sector(Call& call, int sector, const std::function<bool(SectorRecord&)>& decide);
// Leaves the soldier in his sector as an occupant, decided on the record as it stands; once a
// call, whatever ends it.
void park_soldier(Call& call);

void append_news(Call& call, const std::vector<TextFileRecord>& records);
void append_messages(Call& call, const std::vector<TextFileRecord>& records);

// The descriptors a call may hold open at once, beyond those it has when it starts: its files,
// its locks, a save's staged roster and directory, an opponent's presence. A whole call that saves
// in every way holds five (tests/reliability/fault_table_test.cpp); the rest is a margin.
inline constexpr int descriptors_of_a_call = 16;

// Error 70 unless the roster can be replaced the way save_roster replaces it, the lock files of
// the news and the messages can be used and the error log can be appended to; error 61 unless the
// disk has room for the roster's replacement and the day's news and messages, and error 67 unless
// the call may open the descriptors it needs: so that nobody plays a day that could not be stored.
void check_records_writable(Call& call);
// Flushes the desert, the news and the messages to the disk: once, at the end of the call.
void flush_records(Call& call);

}  // namespace sandmyre
