// The caller's output buffer and the ways its bytes leave it.
#include "door/caller_output.h"

#include <algorithm>
#include <array>

#include "door/input.h"
#include "door/session_clock.h"
#include "door/waiting.h"

namespace sandmyre {

namespace {

// Inside a drain (a handler served while output waits prints something) the drain under way
// sends it. A handler and the closing go on without waiting for the line, so that F10 or the end
// of a call whose caller holds XOFF takes seconds, not minutes; their bytes go out at the next
// wait or at the end of the call.
bool may_wait_for_output(const Call& call) {
    return !call.line.caller_output.draining && !call.clock.serving &&
           call.progress.phase != CallPhase::closing;
}

// Marks a drain as under way for as long as it lives.
class DrainGuard {
  public:
    explicit DrainGuard(CallerOutput& output) : output_(output) { output_.draining = true; }
    ~DrainGuard() { output_.draining = false; }
    DrainGuard(const DrainGuard&) = delete;
    DrainGuard& operator=(const DrainGuard&) = delete;

  private:
    CallerOutput& output_;
};

}  // namespace

void transmit(Call& call, std::string_view bytes) {
    std::string& pending = call.line.caller_output.pending;
    while (!call.setup.local_mode && !bytes.empty()) {
        const std::size_t room = output_size_limit - std::min(pending.size(), output_size_limit);
        if (room == 0) {
            return;
        }
        const std::size_t taken = std::min(room, bytes.size());
        pending.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (pending.size() >= output_send_size && may_wait_for_output(call)) {
            drain_output(call);
        }
    }
}

bool send_pending_output(Call& call) {
    CallerOutput& output = call.line.caller_output;
    if (call.setup.local_mode) {
        discard_output(call);  // no caller, or not any more
        return true;
    }
    if (output.pending.empty()) {
        return true;
    }
    const std::size_t sent = call.line.serial->send(output.pending);
    output.pending.erase(0, sent);
    if (output.pending.empty()) {
        output.refused_since.reset();
        return true;
    }
    if (sent > 0 || !output.refused_since) {
        output.refused_since = call.platform.clock.monotonic_time();
    }
    return false;
}

void drain_output(Call& call) {
    if (call.line.caller_output.draining) {
        return;
    }
    const DrainGuard guard(call.line.caller_output);
    while (!send_pending_output(call)) {
        // A write that failed, a line that has refused for too long, a signal: the carrier says.
        check_carrier(call);
        sleep_until_ready(call, Watched::keyboard, std::nullopt);
        serve_events(call);
    }
}

void finish_output(Call& call) {
    Platform& platform = call.platform;
    std::size_t left = call.line.caller_output.pending.size();
    auto give_up = platform.clock.monotonic_time() + closing_output_grace;
    while (!send_pending_output(call) && !platform.signals.raised() &&
           !call.line.serial->carrier_lost()) {
        const auto now = platform.clock.monotonic_time();
        if (call.line.caller_output.pending.size() < left) {
            left = call.line.caller_output.pending.size();
            give_up = now + closing_output_grace;
        }
        if (now >= give_up) {
            break;
        }
        present_console(call);
        const std::array<int, 1> signals = {platform.signals.poll_descriptor()};
        platform.waiter.wait(signals, call.line.serial->output_descriptor(), give_up - now);
    }
    discard_output(call);
}

void discard_output(Call& call) {
    call.line.caller_output.pending.clear();
    call.line.caller_output.refused_since.reset();
}

bool output_stalled(Call& call) {
    const CallerOutput& output = call.line.caller_output;
    return output.refused_since &&
           call.platform.clock.monotonic_time() - *output.refused_since >= output_stall_limit;
}

}  // namespace sandmyre
