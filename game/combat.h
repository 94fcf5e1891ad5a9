// Fighting: the F command against a soldier parked in the sector, and the battle it shares with
// the take-over of an enterprise (T). The sleeping side fights with its stored values.
#pragma once

#include <string_view>

#include "door/call.h"
#include "game/command_loop.h"

namespace sandmyre {

// A take-over fights the enterprise's owner, whose side gets a bonus, and a win hands the
// enterprise to the attacker.
enum class BattleMode { fight, take_over };

// F: one turn, spent whatever follows, then a battle against a soldier parked here.
AfterCommand fight_command(Call& call);

// The battle from the opponent's lookup in USER.DAT to its end; the command prompt follows.
void engage_opponent(Call& call, std::string_view name, BattleMode mode);

}  // namespace sandmyre
