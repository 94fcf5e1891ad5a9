// Silly Wazoo's Used Supply Depot: weapons bought and sold, landmines, mercenaries, turns, gas
// masks and Patriot missiles bought, all for cash.
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// The depot menu, entered by S in a sector with a depot after its screen; a turn each showing.
AfterCommand supply_depot(Call& call);

// The weapon sale entered from a pick-up of a weapon when the soldier owns one already: accepted,
// the soldier takes the weapon lying in the sector after selling his own.
AfterCommand sell_weapon_for_pick_up(Call& call);

}  // namespace sandmyre
