// One run of the door: the start-up in its fixed order, then the main flow of the call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/call.h"

namespace sandmyre {

// The process exit status: 0 for every normal ending of a call (quit, time limit, idle caller,
// lost carrier or a hang-up signal, F10, no room, played today) and for the usage text; 1 when
// the error trap ended the call; 2 for a command line the door does not understand, when it has
// touched nothing.
inline constexpr int exit_status_normal = 0;
inline constexpr int exit_status_after_error = 1;
inline constexpr int exit_status_usage_error = 2;

// Serves one call from its command tail and returns the exit status; the lines of
// call.error_lines are for standard error once the terminal is back. The call's game hooks must
// be in place.
int run_door(Call& call, std::string_view tail);

}  // namespace sandmyre
