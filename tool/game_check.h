// The checks of `sandtool check`, on the bytes of the game's files, and the repairs that need no
// guessing. Each problem names its file and its line or sector, and says what is wrong.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"
#include "records/desert.h"

namespace sandmyre {

// The roster and the desert, which are small.
struct GameFileBytes {
    std::string roster;
    std::string desert;
};

struct Problem {
    std::string where;  // "USER.DAT line 3", "SANDMYRE.DAT sector 12"
    std::string what;
};

std::vector<Problem> check_game(const GameFileBytes& files);

// A news, message or instructions file `name`, read a line at a time, each problem reported as it
// is found, so that a file of any size is checked in the memory of a line. A file that is not
// there yet has no bytes, which is no problem.
void check_text_file(std::string_view name, ByteSource& bytes,
                     const std::function<void(const Problem&)>& report);

// The aliases a sector's names are checked against; `usable` is false when USER.DAT has a problem
// of its own, for then a name missing from it may still be a soldier's.
struct RosterAliases {
    std::vector<std::string> aliases;
    bool usable = false;
};
RosterAliases roster_aliases(std::string_view roster_bytes);

// The roster with what needs no guessing mended: a field that holds a double quote of its own,
// which the game cuts there, is written whole, the quote as an apostrophe, as the door turns one
// in a caller's name. The other lines keep every byte. Each change is said in words.
struct RosterRepair {
    std::string bytes;
    std::vector<std::string> changes;
};
RosterRepair repaired_roster(std::string_view bytes);

// A problem of a sector that repair mends, and how.
struct SectorFix {
    std::string problem;
    std::string change;
};

// Mends in `record` (record `number` of the desert) what needs no guessing and says what it did:
// a sector number out of place is set to the record's place; a name of a soldier who is gone is
// blanked in an occupant slot, and takes with it what only he could have left: his guards, his
// landmine, his enterprise (as when they are gone in the game). Names are checked only when the
// aliases are usable.
std::vector<SectorFix> fix_sector(SectorRecord& record, int number, const RosterAliases& roster);

}  // namespace sandmyre
