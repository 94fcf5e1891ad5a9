// The alias of a soldier who enlists, held for him until his call ends. His entry reaches the
// roster only when his day is saved; until then his alias stands in the desert and the news all
// the same, so no other node may enlist a soldier of the same reading (alias_reading).
//
// A hold is an open-file-description lock on one byte of the roster's lock file USER.LCK, far past
// the notes that the roster's saves keep at its start (records/roster_file.h), at an offset drawn
// from the alias's reading:
//
//   OFFSET               WIDTH  HOLDS
//   0                    ...    the notes of the roster's saves (taken with flock, not ranges)
//   2^40 + h mod 2^40    1      the hold of the alias whose reading hashes (FNV-1a, 64 bits) to h
//
// The kernel lets go of it when the call's process ends, however it ends, so nothing is left
// behind; the bytes are never written. Two readings that share a byte would only refuse one alias
// as taken while the other is being enlisted.
#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/open_file.h"

namespace sandmyre {

class AliasHold {
  public:
    // Holds `alias`, or nothing when another program holds an alias of its reading.
    static std::optional<AliasHold> take(const GameDirectory& files, std::string_view alias);

  private:
    explicit AliasHold(OpenFile lock_file) : lock_file_(std::move(lock_file)) {}

    OpenFile lock_file_;  // the hold lasts while it is open
};

}  // namespace sandmyre
