// The screen sandtool opens with: its banner in a box of PC block characters, then a key to go on.
#pragma once

#include "tool/tool_console.h"

namespace sandmyre {

void start_screen(ToolConsole& console);

}  // namespace sandmyre
