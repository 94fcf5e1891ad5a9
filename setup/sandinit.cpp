// sandinit: lays out a new game directory (setup/game_layout.h) on this machine's files.
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "setup/game_layout.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return sandmyre::run_sandinit(arguments, sandmyre::posix_file_system(), std::cout, std::cerr);
}
