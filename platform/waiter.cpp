// Waiting in poll() for the keyboard, the caller's line and the signals that end a call.
#include "platform/waiter.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace sandmyre {

void PollWaiter::wait(std::span<const int> readable, int writable,
                      std::optional<std::chrono::milliseconds> timeout) {
    std::vector<pollfd> watched;
    for (int descriptor : readable) {
        if (descriptor >= 0) {
            watched.push_back(pollfd{descriptor, POLLIN, 0});
        }
    }
    if (writable >= 0) {
        watched.push_back(pollfd{writable, POLLOUT, 0});
    }
    if (watched.empty() && !timeout) {
        return;  // nothing could ever end the wait
    }
    const int milliseconds = timeout ? static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                           timeout->count(), 0, INT_MAX))
                                     : -1;
    // Ready, hung up, failed or interrupted: every outcome hands control back to the door.
    ::poll(watched.data(), static_cast<nfds_t>(watched.size()), milliseconds);
}

}  // namespace sandmyre
