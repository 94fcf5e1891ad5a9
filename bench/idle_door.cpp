// The figure that matters most to a BBS running many nodes: the CPU an idle door uses. The real
// program is started in local mode under a pseudo-terminal, left waiting at its first prompt for
// a few seconds, and the CPU time it used meanwhile is printed.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/pty_program.h"
#include "tests/support/test_game.h"

namespace {

// User plus system time of a process so far, in milliseconds.
double cpu_milliseconds(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string field;
    long long user = 0;
    long long system = 0;
    // Fields 14 and 15 are utime and stime; the name (field 2) holds no blank for this program.
    for (int number = 1; number <= 15 && stat >> field; ++number) {
        if (number == 14) {
            user = std::stoll(field);
        } else if (number == 15) {
            system = std::stoll(field);
        }
    }
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    using namespace std::chrono_literals;
    sandmyre::testing::TestGame game;
    sandmyre::testing::PtyProgram door(SANDMYRE_PROGRAM, {"LOCAL"}, game.path());
    if (!door.wait_for_screen("Press [ENTER]", 10s) || !door.wait_until_idle(10s)) {
        std::fprintf(stderr, "the door did not reach its first prompt\n");
        return 1;
    }
    const double before = cpu_milliseconds(door.process());
    std::this_thread::sleep_for(5s);
    const double used = cpu_milliseconds(door.process()) - before;
    std::printf("idle door: %.1f ms of CPU in 5 s of waiting at a prompt (%.3f %% of one core)\n",
                used, used / 50.0);
    return 0;
}
