// The tool's main menu, which leads to the desert editor and the player editor.
#pragma once

#include "platform/files.h"
#include "tool/tool_console.h"

namespace sandmyre {

// Shows the menu again and again until the sysop ends the program, here or in the desert editor.
void tool_main_menu(ToolConsole& console, const GameDirectory& directory);

}  // namespace sandmyre
