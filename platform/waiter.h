// Waiting without spinning: the door sleeps in poll() until something it watches is ready or the
// timeout ends, so that an idle door costs no CPU. Tests replace it with virtual time.
#pragma once

#include <chrono>
#include <optional>
#include <span>

namespace sandmyre {

class Waiter {
  public:
    virtual ~Waiter() = default;
    // Returns when one of `readable` has input or has hung up, when `writable` can take output or
    // has hung up, when the timeout has passed, or when a signal interrupted the wait.
    // Descriptors of -1 are skipped; without a timeout it waits for one of the descriptors.
    virtual void wait(std::span<const int> readable, int writable,
                      std::optional<std::chrono::milliseconds> timeout) = 0;
};

class PollWaiter : public Waiter {
  public:
    void wait(std::span<const int> readable, int writable,
              std::optional<std::chrono::milliseconds> timeout) override;
};

}  // namespace sandmyre
