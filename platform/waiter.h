// Waiting without spinning: the door sleeps in poll() until something it watches is ready or the
// timeout ends, so that an idle door costs no CPU. Tests replace it with virtual time.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

namespace sandmyre {

// What a wait found, so that nobody asks the machine again what it has just answered: for each
// descriptor it watched, poll's events (POLLIN, POLLOUT, POLLHUP, POLLERR), 0 for one that was
// not ready. Nothing is known after a wait that a signal interrupted or that could not look.
struct Readiness {
    static constexpr std::size_t most_readable = 4;
    bool known = false;
    std::array<short, most_readable> readable{};  // in the order of the wait's `readable`
    short writable = 0;
};

class Waiter {
  public:
    virtual ~Waiter() = default;
    // Returns when one of `readable` (at most Readiness::most_readable) has input or has hung up,
    // when `writable` can take output or has hung up, when the timeout has passed, or when a
    // signal interrupted the wait. Descriptors of -1 are skipped; without a timeout it waits for
    // one of the descriptors.
    virtual Readiness wait(std::span<const int> readable, int writable,
                           std::optional<std::chrono::milliseconds> timeout) = 0;
};

class PollWaiter : public Waiter {
  public:
    Readiness wait(std::span<const int> readable, int writable,
                   std::optional<std::chrono::milliseconds> timeout) override;
};

}  // namespace sandmyre
