// The door's waits: for the caller's next key, for a pause to pass, and (in caller_output.h) for
// the line to take the door's output. The door sleeps only in the platform's waiter, and every
// sleep watches the signals that end a call, so a signal wakes it wherever it waits; before it
// sleeps the caller's pending output goes out and the sysop's console is painted.
#pragma once

#include <chrono>
#include <optional>

#include "door/call.h"

namespace sandmyre {

// What a sleep watches besides the signals, the line's room for pending output and the clock.
enum class Watched {
    keys_and_line,  // the local keyboard and the caller's line: a wait for input
    keyboard,       // the local keyboard only, for F10 while output waits
    signals_only,   // a pause
};

// Sends the pending output, then sleeps until a key or a received character may be there, the
// next minute tick is due or a signal has come; then tests the carrier.
void wait_for_input(Call& call);

// A pause of `duration` (between the blows of a battle), with the minute clock served and the
// carrier tested while it lasts; a signal ends it at once.
void pause_for(Call& call, std::chrono::milliseconds duration);

// Paints the sysop's console; all of it when his terminal has been resized.
void present_console(Call& call);

// One sleep: until something it watches is ready, the next minute tick is due, the line has
// refused pending output for as long as it may, or `deadline` has come. Takes in what the
// keyboard has when it watched the keyboard.
void sleep_until_ready(Call& call, Watched watched,
                       std::optional<std::chrono::milliseconds> deadline);

}  // namespace sandmyre
