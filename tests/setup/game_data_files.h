// The game data sandinit copies into a game: the screen files as the game spells them, and the
// instructions.
#pragma once

#include <string>
#include <vector>

namespace sandmyre::testing {

inline const std::vector<std::string> game_data_files = {
    "SCREEN1.ANS", "SCREEN1.ASC", "screen2.ans", "screen2.asc", "screen3.ans",
    "screen3.asc", "SCREEN4.ANS", "SCREEN4.ASC", "screen5.ans", "screen5.asc",
    "SCREEN6.ANS", "SCREEN6.ASC", "SCREEN7.ANS", "SCREEN7.ASC", "SCREEN8.ANS",
    "SCREEN8.ASC", "SCREEN9.ANS", "SCREEN9.ASC", "SANDMYRE.TXT"};

}  // namespace sandmyre::testing
