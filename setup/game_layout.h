// sandinit lays out a new game directory: a fresh desert, an empty roster, the screen files and
// the instructions.
//
//   sandinit DIR [--seed N] [--force] [--data DIR]
//
// It never lays a new game over one that is there (any of its files, the news or the messages,
// whatever the case of their names) unless told to with --force; the news and messages of an old
// game are then kept. Every file is written whole or not at all. Everything it does to files goes
// through the file seam, so that a failure anywhere is one line on `errors` and a non-zero status.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace sandmyre {

// A run with these arguments (the program's name left out); the exit status: 0 when the game was
// laid out or the usage shown for --help, 1 when it could not be, 2 for a command line it does
// not understand.
int run_sandinit(const std::vector<std::string_view>& arguments, FileSystem& file_system,
                 std::ostream& output, std::ostream& errors);

}  // namespace sandmyre
