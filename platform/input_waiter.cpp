// Waiting in poll() for the keyboard or the caller's line, so that an idle door sleeps.
#include "platform/input_waiter.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace sandmyre {

void PollWaiter::wait_for_input(std::span<const int> descriptors,
                                std::optional<std::chrono::milliseconds> timeout) {
    std::vector<pollfd> watched;
    for (int descriptor : descriptors) {
        if (descriptor >= 0) {
            watched.push_back(pollfd{descriptor, POLLIN, 0});
        }
    }
    if (watched.empty() && !timeout) {
        return;  // nothing could ever end the wait
    }
    const int milliseconds = timeout ? static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                           timeout->count(), 0, INT_MAX))
                                     : -1;
    // Readable, hung up, failed or interrupted: every outcome hands control back to the door.
    ::poll(watched.data(), static_cast<nfds_t>(watched.size()), milliseconds);
}

}  // namespace sandmyre
