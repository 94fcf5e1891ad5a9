// The roster and the desert as sandtool reads and writes them. The door reads them the same way;
// every write of the roster and of a sector goes through one function here, so that each is made
// safe against a call in progress in one place (the news and the messages are rewritten through
// records/shared_text_file.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "records/desert.h"
#include "records/roster.h"

namespace sandmyre {

// USER.DAT as read: its entries with the bytes of each, and whatever follows the last entry.
struct RosterText {
    std::vector<RosterFileEntry> entries;
    std::string tail;
};

RosterText load_roster_text(const GameDirectory& directory);

// True when the directory holds a game: its roster or its desert (a game missing one of them is
// still one, for `check` to tell).
bool holds_game(const GameDirectory& directory);
// The entries as the door holds them.
PlayerRoster player_roster_of(const RosterText& roster);

// The roster as a deletion found it, under the roster's lock, and the place (from 1) of the
// soldier it took out; no place when he had gone already, or when he was awake.
struct SoldierRemoval {
    RosterText roster;
    std::optional<std::size_t> place;
    bool awake = false;  // his caller plays him, or a battle holds him: nothing was deleted
};

// Rewrites USER.DAT atomically without the soldier at `place` (from 1) of the `listed` roster,
// every other byte kept. Calls may have stored since the listing: the deletion is made under the
// roster's lock on the file as it is then, where the soldier of that real name and alias stands.
// Only a sleeper is deleted, held meanwhile (records/soldier_presence.h): a soldier who is playing
// would store his day into nobody, and money he took from the desert or a battle would vanish.
SoldierRemoval remove_soldier(const GameDirectory& directory, const RosterText& listed,
                              std::size_t place);

// Mends USER.DAT as repaired_roster (tool/game_check.h) says, under the roster's lock on the file
// as it is then; what it changed, in words.
std::vector<std::string> repair_roster(const GameDirectory& directory);

DesertFile open_desert(const GameDirectory& directory);

// Reads sector `number`, lets `change` alter it and writes it back when `change` says so; the
// decision is made under the record's lock on the record as the file holds it at that moment.
// True when written.
bool update_sector(DesertFile& desert, int number,
                   const std::function<bool(SectorRecord& record)>& change);

}  // namespace sandmyre
