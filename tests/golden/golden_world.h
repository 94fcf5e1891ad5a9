// The game every golden call is played in: five soldiers, a neighbourhood of sectors around
// sector 1 with something in each, and a title screen in colour, over the test game's blank
// desert, placeholder screens and short instructions.
//
//   sector  roads     what is there
//   1       2, 3, 5   BOB parked, $75 and an M-1 Rifle lying abandoned
//   2       1, 4      a supply depot
//   3       1, 4      IRONSIDE parked, guarded by 10 of his own mercenaries
//   4       2, 3      an Oil Well owned by OILMAN, guarded by 4 of his mercenaries
//   5       1         a S.C.U.D. and a landmine set by BOB
//   10      -         a gas attack
#pragma once

#include "tests/support/test_game.h"

namespace sandmyre::testing {

// The soldiers, in the file in this order: BOB, DUSTY (the caller JOE CALLER, who last played
// yesterday), IRONSIDE, OILMAN and BOSS (the caller SYSOP, who plays at the local console).
void lay_out_golden_world(const TestGame& game);

}  // namespace sandmyre::testing
