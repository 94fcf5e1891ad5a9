// The command loop: the sector view, the prompt, one command, and back. The table of commands
// holds each letter with its help line and its handler; the help and the dispatch both read it.
#pragma once

#include <span>
#include <string_view>

#include "door/call.h"

namespace sandmyre {

// Where a command leaves the soldier: the loop top shows the sector view again before the prompt.
enum class AfterCommand { prompt, sector_view };

struct Command {
    std::string_view letter;
    std::string_view help_line;  // empty for "?", which the help does not list
    AfterCommand (*handler)(Call& call);
    // A command that exists only on some boards says where; the others exist everywhere.
    bool (*offered)(Call& call) = nullptr;
};

// The commands in the order the help lists them.
std::span<const Command> command_table();

// Never returns: every way out of the game goes through close_door.
[[noreturn]] void command_loop(Call& call);

void show_help(Call& call);

// Parks the soldier, shows the end-of-day screen and ends the game.
[[noreturn]] void quit_game(Call& call);

}  // namespace sandmyre
