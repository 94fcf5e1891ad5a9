// The door's waits, over the platform's waiter.
#include "door/waiting.h"

#include <algorithm>
#include <array>

#include "door/caller_output.h"
#include "door/input.h"
#include "door/session_clock.h"

namespace sandmyre {

void wait_for_input(Call& call) {
    if (!send_pending_output(call)) {
        check_carrier(call);  // the write may have failed because the caller has gone
    }
    sleep_until_ready(call, Watched::keys_and_line, std::nullopt);
    check_carrier(call);
}

void pause_for(Call& call, std::chrono::milliseconds duration) {
    const auto end = call.platform.clock.monotonic_time() + duration;
    for (;;) {
        if (!send_pending_output(call)) {
            check_carrier(call);
        }
        if (call.platform.clock.monotonic_time() >= end) {
            return;
        }
        sleep_until_ready(call, Watched::signals_only, end);
        check_carrier(call);
        serve_events(call);
    }
}

void present_console(Call& call) {
    // The resize's note is taken here, before each sleep, or it would end every sleep at once.
    if (call.platform.signals.take_resize()) {
        call.platform.console.terminal_resized();
    }
    call.platform.console.present();
}

void sleep_until_ready(Call& call, Watched watched,
                       std::optional<std::chrono::milliseconds> deadline) {
    Platform& platform = call.platform;
    present_console(call);
    const auto now = platform.clock.monotonic_time();
    std::optional<std::chrono::milliseconds> timeout;
    const auto no_later_than = [&](std::chrono::milliseconds moment) {
        const auto left = std::max(moment - now, std::chrono::milliseconds{0});
        timeout = timeout ? std::min(*timeout, left) : left;
    };
    if (deadline) {
        no_later_than(*deadline);
    }
    // A tick falling due inside a handler waits until the handler is left.
    if (call.clock.armed && !call.clock.serving) {
        no_later_than(call.clock.next_tick);
    }
    const CallerOutput& output = call.line.caller_output;
    if (!output.pending.empty() && output.refused_since &&
        *output.refused_since + output_stall_limit > now) {
        no_later_than(*output.refused_since + output_stall_limit);
    }
    const bool keys = watched != Watched::signals_only;
    const bool line = watched == Watched::keys_and_line;
    const std::array<int, 3> readable = {platform.signals.poll_descriptor(),
                                         keys ? platform.keyboard.poll_descriptor() : -1,
                                         line ? call.line.serial->input_descriptor() : -1};
    const int writable = output.pending.empty() ? -1 : call.line.serial->output_descriptor();
    const Readiness ready = platform.waiter.wait(readable, writable, timeout);
    // The keyboard is read when the wait found keys, or could not tell.
    if (keys && (readable[1] < 0 || !ready.known || ready.readable[1] != 0)) {
        platform.keyboard.receive();
    }
    if (line && readable[2] >= 0 && ready.known) {
        call.line.serial->note_wait(ready.readable[2]);
    }
}

}  // namespace sandmyre
