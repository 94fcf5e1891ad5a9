// The one rule for a system call a signal interrupts (EINTR): it is made again.
#pragma once

#include <cerrno>

namespace sandmyre {

// Runs a system call again for as long as a signal interrupts it; its result, negative with
// errno set when it failed.
template <typename SystemCall>
auto uninterrupted(SystemCall system_call) {
    for (;;) {
        const auto result = system_call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace sandmyre
