// The league's pages for the caller, on a board that plays in a league: the standings across
// the boards with the caller's league rank, the other boards' news, and the boards with when
// each was last heard. The door only reads LEAGUE.DAT, which sandtool's league runs write; where
// it is missing the command does not exist, and the game plays as it always has.
#pragma once

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// Whether this board plays in a league: LEAGUE.DAT is there.
bool in_a_league(Call& call);

// The V command: the three pages, each ending with a pause; back to the prompt.
AfterCommand league_screens(Call& call);

}  // namespace sandmyre
