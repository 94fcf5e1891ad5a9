// A soldier on line is awake. While a call plays a soldier it holds his presence, and every other
// program can tell: a battle, a take-over and the sysop's deletion touch only a sleeper. Whoever
// acts on a sleeper holds him the same way until the change is saved (a battle from the attack to
// its save), so that his caller cannot start a day on a copy the change is about to make stale.
//
// A presence is an open-file-description lock on bytes of the roster's lock file USER.LCK, beyond
// its notes and the aliases' holds (records/alias_hold.h), at a place drawn from the soldier's
// real name in capitals, the key by which a call finds his entry (claim_hash):
//
//   OFFSET                     WIDTH  HOLDS
//   2^41 + 2 (h mod 2^39)      1      locked while he is not asleep: by his own call, and by a
//                                     program that holds him
//   2^41 + 2 (h mod 2^39) + 1  1      locked by a program that holds him (a battle, a deletion)
//
// The kernel lets go of the locks when their holder's process ends, however it ends, so a node
// killed in the middle of a day leaves its soldier asleep at once; nothing is ever written, and no
// file's being there means anything. Two real names that share a place would only keep one asleep
// while the other plays.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/open_file.h"

namespace sandmyre {

// Who keeps a soldier from being woken.
enum class Wakefulness {
    asleep,  // nobody: he may be woken or held
    awake,   // his caller plays him, on this node or another
    held,    // another program holds him: a battle against him, the sysop deleting him
};

class SoldierPresence {
  public:
    // His own call's presence, unless he is awake already or held.
    static std::optional<SoldierPresence> wake(const GameDirectory& files,
                                               std::string_view real_name);
    // A hold on a sleeper, for a change to his entry, unless he is awake or held already.
    static std::optional<SoldierPresence> hold(const GameDirectory& files,
                                               std::string_view real_name);
    // Whether he could be woken or held now.
    static Wakefulness of(const GameDirectory& files, std::string_view real_name);

  private:
    // The first `bytes` of his place.
    static std::optional<SoldierPresence> take(const GameDirectory& files,
                                               std::string_view real_name, off_t bytes);
    explicit SoldierPresence(OpenFile lock_file) : lock_file_(std::move(lock_file)) {}

    OpenFile lock_file_;  // the presence lasts while it is open
};

}  // namespace sandmyre
