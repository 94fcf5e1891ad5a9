// sandtool: the sysop's maintenance tool, at the console, in the game directory it is started in.
#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "platform/files.h"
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

int main() {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        signal(signal_number, reset_colour_and_end);
    }
    sandmyre::ToolConsole console(std::cin, std::cout);
    return sandmyre::run_tool(console, sandmyre::GameDirectory("."), std::cerr);
}
