// The sector view, moving along the roads, and the traps that wait in a sector: a landmine set
// by another soldier, a S.C.U.D. missile and a gas attack.
#pragma once

#include <string>

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// Loads the soldier's sector (unless the reprint flag is set), shows it and springs its traps.
void show_sector(Call& call);

// The roads of a record as the view shows them: " 12, 45," or " 7, 9".
std::string road_text_of(const SectorRecord& record);

// After turns were taken for leaving a sector: the warnings at 20, 10, 5 and 1 turns left, and
// below 0 the out-of-turns rule, which puts the soldier back where he was; true in that case.
bool warn_low_turns(Call& call);

// Leaves the soldier's sector for `destination` at the cost of `turns`: with too few turns the
// soldier stays where he was; otherwise the sector left is saved and the new one shown.
void travel_to(Call& call, int destination, int turns);

// M: along a road to a neighbouring sector, one turn.
AfterCommand move_command(Call& call);

}  // namespace sandmyre
