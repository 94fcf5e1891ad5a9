// Waiting for input without spinning: the door sleeps in poll() on the keyboard and the caller's
// line until one of them has something or the timeout ends. Tests replace it with virtual time.
#pragma once

#include <chrono>
#include <optional>
#include <span>

namespace sandmyre {

class InputWaiter {
  public:
    virtual ~InputWaiter() = default;
    // Returns when a descriptor is readable or has hung up, when the timeout has passed, or when
    // a signal interrupted the wait. Descriptors of -1 are skipped; no timeout waits for input.
    virtual void wait_for_input(std::span<const int> descriptors,
                                std::optional<std::chrono::milliseconds> timeout) = 0;
};

class PollWaiter : public InputWaiter {
  public:
    void wait_for_input(std::span<const int> descriptors,
                        std::optional<std::chrono::milliseconds> timeout) override;
};

}  // namespace sandmyre
