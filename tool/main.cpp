// sandtool: the sysop's maintenance tool, at the console, in the game directory it is started in.
#include <unistd.h>

#include <iostream>

#include "platform/fatal_signal_guard.h"
#include "platform/files.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace {

// Ctrl-C and its kin would leave the sysop's shell in the tool's last colour.
void reset_colour() {
    constexpr char reset[] = "\x1b[0m\n";
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, reset, sizeof reset - 1);
}

}  // namespace

int main() {
    const sandmyre::FatalSignalGuard fatal_signals(reset_colour);
    sandmyre::ToolConsole console(std::cin, std::cout);
    return sandmyre::run_tool(console, sandmyre::GameDirectory(".", sandmyre::posix_file_system()), std::cerr);
}
