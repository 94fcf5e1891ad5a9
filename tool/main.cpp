// sandtool: the sysop's maintenance tool, in the game directory it is started in. Without
// arguments it is the menus at the console; with a command it runs that command for a script.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "tool/command_line.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace {

// Ctrl-C and its kin would leave the sysop's shell in the tool's last colour.
void reset_colour_and_end(int signal_number) {
    constexpr char reset[] = "\x1b[0m\n";
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, reset, sizeof reset - 1);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        sandmyre::SystemClock clock;
        sandmyre::CommandContext context{sandmyre::GameDirectory("."), std::cin, std::cout,
                                         std::cerr, clock, isatty(STDIN_FILENO) == 1};
        return sandmyre::run_command(std::vector<std::string>(argv + 1, argv + argc), context);
    }
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        signal(signal_number, reset_colour_and_end);
    }
    sandmyre::ToolConsole console(std::cin, std::cout);
    return sandmyre::run_tool(console, sandmyre::GameDirectory("."), std::cerr);
}
