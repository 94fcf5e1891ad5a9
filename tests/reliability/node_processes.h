// The nodes of a BBS as processes of their own, as the concurrency tests start them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace sandmyre::testing {

// Starts `count` processes, the nth running `part(n)`, which ends its process and never returns;
// their process ids in that order.
inline std::vector<pid_t> start_nodes(int count, const std::function<void(int)>& part) {
    std::vector<pid_t> children;
    for (int number = 0; number < count; ++number) {
        const pid_t child = fork();
        if (child < 0) {
            throw std::runtime_error("cannot start a node");
        }
        if (child == 0) {
            part(number);
        }
        children.push_back(child);
    }
    return children;
}

}  // namespace sandmyre::testing
