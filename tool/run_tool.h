// One run of sandtool from its start screen to its end, in a game directory.
#pragma once

#include <ostream>
#include <string>

#include "platform/door_error.h"
#include "platform/files.h"
#include "tool/tool_console.h"

namespace sandmyre {

// The program's exit status: 0 when the sysop ends it or the input ends, 1 when a file error
// ends it, after a line on `error_output` naming the file and what went wrong, and 1 at once in
// a directory that holds no game.
int run_tool(ToolConsole& console, const GameDirectory& directory, std::ostream& error_output);

// What a file error says to the sysop: "cannot use FILE: reason", or the reason alone.
std::string file_error_text(const DoorError& error);

// What the tool says of a directory that holds no game (holds_game, tool/game_files.h).
std::string no_game_text(const GameDirectory& directory);

}  // namespace sandmyre
