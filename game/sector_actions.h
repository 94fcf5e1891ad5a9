// The commands that act on the sector the soldier stands in: picking up what lies there (P),
// searching fallen soldiers' pockets (O), setting a landmine (B), re-opening an enterprise (E),
// leaving mercenaries on guard (G) and taking over another soldier's enterprise (T).
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// No turn. A soldier who owns a weapon is offered the sale of his own first.
AfterCommand pick_up_command(Call& call);
// One turn, even once the call's pockets are all searched.
AfterCommand search_pockets_command(Call& call);
// One turn when the mine is set.
AfterCommand landmine_command(Call& call);
// One turn, spent before anything is checked.
AfterCommand reopen_enterprise_command(Call& call);
// One turn once the sector is free of other soldiers' guards, again on each retry.
AfterCommand guard_command(Call& call);
// No turn; a battle against the enterprise's owner.
AfterCommand take_over_command(Call& call);

}  // namespace sandmyre
