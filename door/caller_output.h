// The caller's output: every byte for the caller collects in the call's output and goes out in
// one write when the door is about to wait (waiting.h), when it passes a few KiB, and at the end
// of the call, so that a prompt costs one write however many prints made it.
//
// The line may refuse what is pending (a caller holding XOFF, a stalled connection behind a
// gateway). The door then waits for room while the minute clock, F10 and the signals are served,
// and a line that has taken nothing for a minute has lost its carrier. Bytes are dropped, never
// queued without bound: past a limit while they cannot be sent, once the carrier is lost, and at
// the end of the call when the line takes nothing within a short grace.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "door/call.h"

namespace sandmyre {

// Pending output past this size goes out before the door carries on.
inline constexpr std::size_t output_send_size = 4096;
// Pending output never grows past this; more is dropped (only a line that refuses output while
// the door may not wait for it lets it pile up).
inline constexpr std::size_t output_size_limit = std::size_t{64} * 1024;
// A line that has taken nothing of the pending output for this long has lost its carrier.
inline constexpr std::chrono::seconds output_stall_limit{60};
// At the end of the call, output the line takes nothing of for this long is dropped.
inline constexpr std::chrono::seconds closing_output_grace{2};

// Sends bytes to the caller unless the call is local.
void transmit(Call& call, std::string_view bytes);

// Sends what the line takes now, without waiting; true when nothing is left pending.
bool send_pending_output(Call& call);

// Waits until the line has taken everything pending, serving the minute clock, F10 and the
// signals meanwhile; ends the call when the line has taken nothing for output_stall_limit.
void drain_output(Call& call);

// The end of the call: what the line takes within closing_output_grace goes out, the rest is
// dropped.
void finish_output(Call& call);

// Drops what is pending; the carrier is lost, nothing more goes out.
void discard_output(Call& call);

// True when the line has taken nothing of the pending output for output_stall_limit.
bool output_stalled(Call& call);

}  // namespace sandmyre
