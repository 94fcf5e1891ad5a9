// Waiting in poll() for the keyboard, the caller's line and the signals that end a call.
#include "platform/waiter.h"

#include <poll.h>

#include <algorithm>
#include <cassert>
#include <climits>

namespace sandmyre {

Readiness PollWaiter::wait(std::span<const int> readable, int writable,
                           std::optional<std::chrono::milliseconds> timeout) {
    assert(readable.size() <= Readiness::most_readable);
    std::array<pollfd, Readiness::most_readable + 1> watched{};
    std::array<std::size_t, Readiness::most_readable> place_of{};  // in `watched`
    std::size_t count = 0;
    for (std::size_t at = 0; at < readable.size(); ++at) {
        if (readable[at] >= 0) {
            place_of[at] = count;
            watched[count++] = pollfd{readable[at], POLLIN, 0};
        }
    }
    const std::size_t writable_place = count;
    if (writable >= 0) {
        watched[count++] = pollfd{writable, POLLOUT, 0};
    }
    Readiness ready;
    if (count == 0 && !timeout) {
        return ready;  // nothing could ever end the wait
    }
    const int milliseconds = timeout ? static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                           timeout->count(), 0, INT_MAX))
                                     : -1;
    // Ready, hung up, failed or interrupted: every outcome hands control back to the door.
    if (::poll(watched.data(), static_cast<nfds_t>(count), milliseconds) < 0) {
        return ready;
    }
    ready.known = true;
    for (std::size_t at = 0; at < readable.size(); ++at) {
        ready.readable[at] = readable[at] >= 0 ? watched[place_of[at]].revents : short{0};
    }
    ready.writable = writable >= 0 ? watched[writable_place].revents : short{0};
    return ready;
}

}  // namespace sandmyre
