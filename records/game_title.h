// The game's name as it shows it: in the error log, on the status bar and on sandtool's bulletins.
#pragma once

#include <string_view>

namespace sandmyre {

inline constexpr std::string_view game_title = "SAND-MYRES!";

}  // namespace sandmyre
