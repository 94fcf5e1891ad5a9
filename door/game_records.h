// The game's records as the call uses them: the roster in USER.DAT, the desert in SANDMYRE.DAT
// and the news and message files, read and written through the call's game directory.
#pragma once

#include <string_view>
#include <vector>

#include "door/call.h"
#include "records/text_records.h"

namespace sandmyre {

// USER.DAT as it stands in the file.
std::string roster_file_bytes(Call& call);
// Reads USER.DAT whole and fills the current soldier from the caller's entry, when he has one.
void load_roster(Call& call);
void store_current_soldier(Call& call);
void sort_roster(Call& call);
// Rewrites USER.DAT from the roster, atomically.
void save_roster(Call& call);
// Refreshes the roster from the file and loads the soldier with that alias into the opponent
// copy; false when no entry has that alias any more.
bool load_opponent(Call& call, std::string_view alias);
// Writes the opponent's values into his entry and saves the roster.
void store_opponent(Call& call);
// The soldier's own entry: the one holding his real_name (entries move when sorted).
RosterEntry* own_roster_entry(Call& call);

void load_sector(Call& call, int sector);
// Stamps the record with the soldier's alias and writes it as record `sector`.
void save_sector(Call& call, int sector);
// Leaves the soldier in the current sector as an occupant and saves it; once a call, whatever
// ends it.
void park_soldier(Call& call);

void append_news(Call& call, const std::vector<TextFileRecord>& records);
void append_messages(Call& call, const std::vector<TextFileRecord>& records);

}  // namespace sandmyre
