// Terminal input and keep-alive: one line at a time from the caller's line and the local
// keyboard at once, with the three-minute inactivity limit and the carrier check.
//
// Any read may end the call (a lost carrier, a signal, the inactivity limit, the time limit or
// F10, served while it waits, run close_door, which throws CallEnded), so change the call's state
// first, then read.
#pragma once

#include "door/call.h"

namespace sandmyre {

// The input line holds at most this many characters; more are dropped without echo.
inline constexpr std::size_t input_line_limit = 255;

// Reads a line into call.line.input_line, in capitals, and returns at Enter. Does not return when
// the inactivity limit or a lost carrier ends the call.
void read_line(Call& call);

// "Press [ENTER] to continue..." and a line whose text is ignored.
void wait_for_enter(Call& call);

// Returns at once when the carrier is present or the call is local; otherwise ends the call as a
// lost carrier. A hang-up signal, or a line that has taken no output for a minute, is a lost
// carrier too, in a local call as well. Once the carrier-lost ending has begun it returns.
void check_carrier(Call& call);

// The normal end of a game: "Game Complete..." and close_door with ExitReason::game_complete.
[[noreturn]] void game_complete(Call& call);

}  // namespace sandmyre
