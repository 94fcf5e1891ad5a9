// The player editor: lists the soldiers of USER.DAT and deletes one by rewriting the file without
// his entry.
#pragma once

#include "platform/files.h"
#include "tool/tool_console.h"

namespace sandmyre {

// Returns when the sysop leaves it with "E". File errors are thrown as DoorError.
void player_editor(ToolConsole& console, const GameDirectory& directory);

}  // namespace sandmyre
