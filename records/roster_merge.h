// The merge of a roster save. Several programs share USER.DAT, so a save does not write back the
// copy read at the start of the call: it takes the file as it is at the moment of the save, puts
// in what this call changed (its own soldier and, after a battle, the soldier fought, each found
// by real name) and takes every other entry as the file holds it now, so that other nodes' days
// and the sysop's deletions survive. A soldier the file no longer holds was deleted meanwhile and
// stays deleted; a soldier who enlisted in this call is added, unless another soldier took his
// alias meanwhile.
//
// The entries keep the order the call holds them in, which the game's rules set (sorted by wealth
// at some moments, not at others); soldiers the call does not know follow. A roster the call
// holds in order of wealth is stored in order of wealth, those soldiers sorted in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/roster.h"

namespace sandmyre {

struct RosterChanges {
    std::vector<RosterEntry> held;        // the roster as this call holds it, in its order
    std::optional<std::string> own;       // the real name of this call's soldier
    bool own_is_new = false;              // he enlisted in this call and is not in the file yet
    std::optional<std::string> opponent;  // the real name of the soldier fought, after a battle
};

struct MergedRoster {
    PlayerRoster roster;
    bool own_alias_taken = false;  // the new soldier's alias is another's now: he was left out
};

MergedRoster merge_roster(const std::vector<RosterEntry>& now, const RosterChanges& changes);

}  // namespace sandmyre
