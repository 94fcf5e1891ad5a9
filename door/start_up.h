// One run of the door: the start-up in its fixed order, then the main flow of the call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/call.h"

namespace sandmyre {

// The command tail as the BBS gave it: the arguments joined by blanks.
std::string command_tail(const std::vector<std::string>& arguments);

// True when the command tail starts the door (it is not empty once leading blanks are removed).
bool command_tail_starts_door(std::string_view tail);

// What the door says, line by line, when it was started without an argument.
std::vector<std::string_view> invalid_command_line_text();

// The process exit status: 0 for every normal ending of a call (quit, time limit, idle caller,
// lost carrier or a hang-up signal, F10, no room, played today) and for the usage text; 1 when
// the error trap ended the call.
inline constexpr int exit_status_normal = 0;
inline constexpr int exit_status_after_error = 1;

// Serves one call from its command tail and returns the exit status; the lines of
// call.error_lines are for standard error once the terminal is back. The call's game hooks must
// be in place.
int run_door(Call& call, std::string_view tail);

}  // namespace sandmyre
