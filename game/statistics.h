// Where a soldier stands: his own statistics (Y) and the ranking of all soldiers by wealth (L,
// and the scores offered at the end of a normal game).
#pragma once

#include "door/call.h"

namespace sandmyre {

void show_soldier_statistics(Call& call);
// Stores the soldier's values of the moment into the roster and sorts it before listing.
void show_all_soldiers(Call& call);

}  // namespace sandmyre
