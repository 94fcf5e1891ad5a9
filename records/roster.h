// USER.DAT, the roster of every soldier who has enlisted.
//
// A text file in the PC character set, one line per soldier, lines ended by CR LF, no header and
// no trailer; an empty file is a roster of no soldiers. A line holds the 13 fields of a
// RosterEntry, each a double quote, the text, a double quote, joined by single commas:
//
//   FIELD  NAME          TEXT
//   1      alias         the soldier's name in the game, 3 to 20 characters (or the caller's name)
//   2      last_played   MM-DD-YYYY of the last call that stored the entry
//   3      money         cash on hand, number_text
//   4      sector        1 to 1000
//   5      bank          Swiss bank balance, number_text
//   6      landmines     count
//   7      mercenaries   count
//   8      weapon        0 none, 1 to 9 WeaponNames
//   9      army          1 to 5 ArmyNames
//   10     industries    enterprises owned
//   11     real_name     the caller's name as the BBS gives it; the key that finds the entry
//   12     patriots      Patriot missiles
//   13     gas_masks     gas masks
//
// e.g.  "DUSTY","06-15-1991"," 120"," 37"," 0"," 2"," 5"," 3"," 1"," 0","JOE CALLER"," 0"," 1"
//
// Reading: blanks before an opening quote are skipped and the field is the text between the
// quotes, whatever follows up to the comma or line end being ignored; a field without quotes is
// the text up to the next comma or line end, without leading and trailing blanks. Fields are read
// one after another across line ends, 13 to an entry, so a short line shifts the entries after it
// and leaves the last one short at the end of the file: error 62 (input past end of file). Lines
// end with CR LF, LF or CR; a line of blanks holds no field; a Ctrl-Z ends the file.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/game_files.h"

namespace sandmyre {

// The game's roster holds 51 soldiers; a new caller is turned away when 51 entries exist.
inline constexpr int roster_places = 51;

// The roster is a few kilobytes; a file anywhere near this size is not a roster, and reading it
// stops with an error instead of taking the memory.
inline constexpr std::size_t roster_size_limit = std::size_t{16} * 1024 * 1024;

// One entry as texts, exactly as read or as last stored.
struct RosterEntry {
    std::string alias;
    std::string last_played;
    std::string money;
    std::string sector;
    std::string bank;
    std::string landmines;
    std::string mercenaries;
    std::string weapon;
    std::string army;
    std::string industries;
    std::string real_name;
    std::string patriots;
    std::string gas_masks;

    friend bool operator==(const RosterEntry&, const RosterEntry&) = default;
};

// The soldier's values, typed: numbers read with read_number, the counts rounded halves to even.
struct SoldierRecord {
    std::string alias;
    std::string last_played;
    double money = 0;
    int sector = 0;
    double bank = 0;
    int landmines = 0;
    int mercenaries = 0;
    int weapon = 0;
    int army = 0;
    int industries = 0;
    std::string real_name;
    int patriots = 0;
    int gas_masks = 0;
};

// What a field holds of the soldier: a text as it stands, an amount of money, or a count.
using SoldierValue =
    std::variant<std::string SoldierRecord::*, double SoldierRecord::*, int SoldierRecord::*>;

struct RosterField {
    std::string RosterEntry::*text;
    SoldierValue value;
    std::string_view name;  // the field's own name, as sandtool shows and writes it
};

// The 13 fields in file order, each with the soldier's value it holds.
inline constexpr std::array<RosterField, 13> roster_fields = {{
    {&RosterEntry::alias, &SoldierRecord::alias, "alias"},
    {&RosterEntry::last_played, &SoldierRecord::last_played, "last_played"},
    {&RosterEntry::money, &SoldierRecord::money, "money"},
    {&RosterEntry::sector, &SoldierRecord::sector, "sector"},
    {&RosterEntry::bank, &SoldierRecord::bank, "bank"},
    {&RosterEntry::landmines, &SoldierRecord::landmines, "landmines"},
    {&RosterEntry::mercenaries, &SoldierRecord::mercenaries, "mercenaries"},
    {&RosterEntry::weapon, &SoldierRecord::weapon, "weapon"},
    {&RosterEntry::army, &SoldierRecord::army, "army"},
    {&RosterEntry::industries, &SoldierRecord::industries, "industries"},
    {&RosterEntry::real_name, &SoldierRecord::real_name, "real_name"},
    {&RosterEntry::patriots, &SoldierRecord::patriots, "patriots"},
    {&RosterEntry::gas_masks, &SoldierRecord::gas_masks, "gas_masks"},
}};

// An entry with the bytes of the file it was read from, line break included, so that a file can
// be written again with the entries it keeps exactly as they were.
struct RosterFileEntry {
    RosterEntry entry;
    std::string source;
};

// Every entry of the file, however many. Throws DoorError 62 when the last entry is short.
std::vector<RosterFileEntry> read_roster_file(std::string_view bytes);
// The same entries without their bytes.
std::vector<RosterEntry> roster_entries(std::string_view bytes);

// One entry as a line of the file, CR LF included.
std::string roster_line(const RosterEntry& entry);

SoldierRecord typed_values(const RosterEntry& entry);
// The entry that holds the soldier's values, numbers in number_text form, with that last_played.
RosterEntry roster_entry_for(const SoldierRecord& soldier, std::string_view last_played);

// The soldier who is playing: his typed values, and what exists only during the call. His
// weapon's and his army's names are those of his indexes (weapon_name_of, army_name_of).
struct CurrentSoldier : SoldierRecord {
    int turns = 0;  // turns left today
};

// The soldier being fought: his typed values, the alias searched for and his place in the roster
// (counted from 1).
struct OpponentCopy : SoldierRecord {
    std::string searched_alias;
    int place = 0;
    RosterEntry as_read;  // his entry as the file held it: a battle stores what it changed in it
};

struct PlayerRoster {
    std::vector<RosterEntry> entries;  // place p is entries[p - 1]

    int count() const { return static_cast<int>(entries.size()); }
    bool full() const { return count() >= roster_places; }
};

// The whole roster file.
std::string roster_file_text(const PlayerRoster& roster);

// Reads the roster and finds the caller's entry: the last one whose real_name equals
// `caller_name` once both are in capitals. Every entry that matches gets `today` as last_played
// in the roster; the soldier's values keep the date read, and his alias as far as the desert's
// fields hold it (stored_alias).
struct LoadedRoster {
    PlayerRoster roster;
    std::optional<SoldierRecord> caller;
    std::optional<RosterEntry> caller_as_read;  // his entry as the file holds it
};
LoadedRoster load_roster(std::vector<RosterEntry> file_entries, std::string_view caller_name,
                         std::string_view today);

// Writes the soldier's values into every entry whose real_name equals his exactly, with today's
// date; nothing else changes.
void store_current_soldier(PlayerRoster& roster, const SoldierRecord& soldier,
                           std::string_view today);

// Refreshes the roster from the file and finds the entry of that alias (same_alias; the last one
// wins). `unsaved_entry` is the entry of a soldier who enlisted in this call and has not reached
// the file yet: it follows the file's entries, and takes the place of any the file holds under
// his real_name. Nothing found: no copy.
std::optional<OpponentCopy> load_opponent(PlayerRoster& roster,
                                          std::vector<RosterEntry> file_entries,
                                          std::string_view alias,
                                          const std::optional<RosterEntry>& unsaved_entry);

// Writes the opponent's values into every entry whose real_name equals his exactly, his own
// last_played, Patriots and gas masks as loaded.
void store_opponent(PlayerRoster& roster, const OpponentCopy& opponent);

// Whether `alias` would pass for another soldier's: an entry of another real name holds an alias
// of the same reading (alias_reading).
bool alias_taken(const std::vector<RosterEntry>& entries, std::string_view alias,
                 std::string_view real_name);

// Richest first by money plus bank; an exchange sort, so entries of equal wealth keep their order.
void sort_roster(PlayerRoster& roster);

double wealth_of(const RosterEntry& entry);
// The mission level 1 to 9 of a wealth: each threshold (5000, 10000, 20000, 50000, 75000,
// 100000, 200000, 500000) belongs to the higher level.
int mission_level_for(double wealth);
int mission_level_of(const RosterEntry& entry);

}  // namespace sandmyre
