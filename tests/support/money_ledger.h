// The ledger of a game's money: every dollar in it, and what the callers' screens say the game
// gave. Money moves between soldiers and the desert and is made only by what a screen reports (a
// kill award) or what the rules give unasked (the daily handout), or by the sysop's tool.
#pragma once

#include <filesystem>
#include <string_view>

#include "records/roster.h"

namespace sandmyre::testing {

// The cash and bank of every soldier in USER.DAT and every pile lying in the desert.
double money_in_game(const std::filesystem::path& game);

// The kill awards a caller's screen (without its colours) reports, his and his opponents'.
double kill_awards_shown(std::string_view received_text);

// What the daily entry gives a soldier whose day starts with his entry so: cash of nothing or
// less becomes the game's $50.
double daily_handout(const RosterEntry& at_log_on);

}  // namespace sandmyre::testing
