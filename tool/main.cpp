// sandtool: the sysop's maintenance tool, in the game directory it is started in. Without
// arguments it is the menus at the console; with a command it runs that command for a script.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fatal_signal_guard.h"
#include "platform/files.h"
#include "tool/command_line.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace {

// Ctrl-C and its kin would leave the sysop's shell in the tool's last colour.
void reset_colour() {
    constexpr char reset[] = "\x1b[0m\n";
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, reset, sizeof reset - 1);
}

}  // namespace

int main(int argc, char** argv) {
    const sandmyre::GameDirectory game(".", sandmyre::posix_file_system());
    if (argc > 1) {
        sandmyre::SystemClock clock;
        sandmyre::CommandContext context{game,      std::cin, std::cout,
                                         std::cerr, clock,    isatty(STDIN_FILENO) == 1};
        return sandmyre::run_command(std::vector<std::string>(argv + 1, argv + argc), context);
    }
    const sandmyre::FatalSignalGuard fatal_signals(reset_colour);
    sandmyre::ToolConsole console(std::cin, std::cout);
    return sandmyre::run_tool(console, game, std::cerr);
}
