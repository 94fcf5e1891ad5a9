// The watch over the nodes' processes: a node that dies is named with its signal or status while
// the others play on, and the nodes still playing when the watch goes are ended with it.
#include "tests/reliability/node_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// Node 0 ends well, node 1 exits with status 3, node 2 is killed, node 3 plays on until killed.
[[noreturn]] void node_part(int number) {
    if (number == 0) {
        std::_Exit(0);
    }
    if (number == 1) {
        std::_Exit(3);
    }
    if (number == 2) {
        raise(SIGKILL);
    }
    for (;;) {
        pause();
    }
}

TEST(NodeProcesses, NamesTheNodesThatDiedWhileOthersPlayOn) {
    const std::string expected =
        "node 1 exited with status 3\n"
        "node 2 was killed by signal 9 (Killed)\n";
    {
        NodeProcesses nodes(4, node_part);
        // Patience for three processes to end, not a measure of anything.
        for (int look = 0; look < 10'000 && nodes.failures() != expected; ++look) {
            ASSERT_TRUE(nodes.any_playing());
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(nodes.failures(), expected);
        EXPECT_TRUE(nodes.any_playing()) << "node 3 plays on";
    }
    // Node 3 went with the watch: no child of the test is left, running or unreaped.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace sandmyre::testing
