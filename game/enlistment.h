// Between start-up and the first command: the welcome, the returning soldier's greeting or the
// enlistment of a new one, the once-a-day rule and the day's set-up; and the army menu.
#pragma once

#include "door/call.h"
#include "records/armies.h"

namespace sandmyre {

// Screen 1, the title lines, then the greeting or enlist, then daily_entry.
void welcome(Call& call);
void enlist(Call& call);
// A new soldier whose alias another node took before his first save: the alias question of
// enlistment again, and the answer put into his entry.
void choose_alias_again(Call& call);
void daily_entry(Call& call);
// Shows the army menu (a turn each showing) until an army is chosen, and records it in the
// soldier's own roster entry.
void choose_army(Call& call);

}  // namespace sandmyre
