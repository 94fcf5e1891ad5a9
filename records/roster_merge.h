// The merge of a roster save. Several programs share USER.DAT, so a save does not write back the
// copy read at the start of the call: it takes the file as it is at the moment of the save, puts
// in what this call changed (in its own soldier and, after a battle, in the soldier fought, each
// found by real name, field by field) and takes every other entry as the file holds it now, so
// that other nodes' days and the sysop's deletions survive. A soldier the file no longer holds was
// deleted meanwhile and stays deleted; a soldier who enlisted in this call is added, unless another
// soldier took his alias meanwhile.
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

// A soldier whose entry the call may have changed, found by his real name, with his entry as the
// call last read it from the file or wrote it there: what his entry in the call's roster holds
// beyond that is what the call changed, and only that goes into his entry as the file holds it.
struct ChangedSoldier {
    std::string real_name;
    RosterEntry as_read;
};

struct RosterChanges {
    std::vector<RosterEntry> held;           // the roster as this call holds it, in its order
    std::optional<ChangedSoldier> own;       // this call's soldier
    bool own_is_new = false;                 // he enlisted in this call: his whole entry is new
    std::optional<ChangedSoldier> opponent;  // the soldier fought, after a battle
};

struct MergedRoster {
    PlayerRoster roster;
    bool own_alias_taken = false;  // the new soldier's alias is another's now: he was left out
};

MergedRoster merge_roster(const std::vector<RosterEntry>& now, const RosterChanges& changes);

// A soldier's entry as the file holds it `now`, with what the call changed in it since it read it
// `as_read`, his entry being `changed` in the call: a field the call left as it read it is the
// file's; a field it changed is the call's, except that a count or an amount another program
// changed meanwhile as well takes both changes, so that no dollar or mercenary is made or lost
// between them.
RosterEntry merged_entry(const RosterEntry& now, const RosterEntry& as_read,
                         const RosterEntry& changed);

}  // namespace sandmyre
