// Games of chance: the officers club's dice at ten to one (H), and the draft-card lotto offered
// once at the start of each day's play.
#pragma once

#include "door/call.h"

namespace sandmyre {

// Bets until the soldier leaves; costs no turn.
void officers_club(Call& call);
// Called by the main flow after the daily entry.
void draft_lotto(Call& call);

}  // namespace sandmyre
