// The game as the door reaches it: the hooks that the program's start-up puts into the call.
#pragma once

#include "door/call.h"

namespace sandmyre {

GameHooks game_hooks();

}  // namespace sandmyre
