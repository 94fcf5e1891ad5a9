// The game's name as it shows it: in the error log, on the status bar and on sandtool's bulletins;
// and the programs' version, which --version tells.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

inline constexpr std::string_view game_title = "SAND-MYRES!";
inline constexpr std::string_view game_version = "1.0";

// What `program --version` prints: "sandtool (SAND-MYRES!) 1.0" and a line break.
inline std::string version_line(std::string_view program) {
    return std::string(program) + " (" + std::string(game_title) + ") " +
           std::string(game_version) + "\n";
}

}  // namespace sandmyre
