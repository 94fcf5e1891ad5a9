// The directional radar (D): a jump to any sector of the desert, roads or no roads, priced in
// turns by the distance between the sector numbers, when the radar works at all.
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// One turn for the use, whatever follows, and the jump's price on top when the soldier jumps.
AfterCommand radar_command(Call& call);

}  // namespace sandmyre
