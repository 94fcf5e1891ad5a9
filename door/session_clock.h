// The session clock and the sysop's key: the minute clock that counts the caller's minutes down,
// warns at 3, 2 and 1 and ends the game at 0; the status bar on the local screen's lines 24 and
// 25; and F10 (or Alt-R), which sends the caller back to the BBS. Both are served between the
// steps of the game, at the polling points: every output operation and every wait (waiting.h).
// The key is read from the keyboard when a wait ends.
#pragma once

#include "door/call.h"

namespace sandmyre {

inline constexpr std::chrono::milliseconds tick_period{60'000};

// Starts the minute clock (first tick a minute from now) and the F10 key.
void arm_handlers(Call& call);

// The polling point: ends the call when a hang-up signal has come; paints the sysop's console
// when it has lagged behind for a while; runs the F10 handler or the minute ticks that are due,
// unless a handler is already running.
void serve_events(Call& call);

void draw_status_bar(Call& call);
void minute_tick(Call& call);
[[noreturn]] void sysop_return(Call& call);

}  // namespace sandmyre
