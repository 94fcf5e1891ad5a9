// The fuzz harness's game.
#include "tests/support/laid_out_game.h"

#include "records/roster.h"

namespace sandmyre::testing {

// Builds one game on the disk, roster and sector first, then copies its directory into memory and
// remembers that state. Later calls work on the memory copy: put_back rewinds it, and roster reads
// what the last call left there, so the disk files stay as the constructor wrote them.
LaidOutGame::LaidOutGame(std::string_view caller_name, std::string_view graphics_mode) {
    layout_.remote_caller(caller_name, graphics_mode, "60", "30");
    RosterEntry dusty = roster_entry("DUSTY", "JOE CALLER", 25000, 1);
    dusty.weapon = " 1";
    dusty.mercenaries = " 3";
    RosterEntry bob = roster_entry("BOB", "BOB CALLER", 5000, 1);
    bob.army = " 2";
    bob.weapon = " 2";
    bob.mercenaries = " 3";
    RosterEntry cal = roster_entry("CAL", "CAL CALLER", 40, 1);
    cal.army = " 3";
    layout_.game.write_roster({dusty, bob, cal});
    SectorRecord sector = blank_sector(1);
    sector.paths = {2, 0, 0, 0};
    sector.depot = "YES";
    sector.occupants[0] = "BOB";
    sector.occupants[1] = "CAL";
    sector.industry = "Oil Well";
    sector.industry_owner = "BOB";
    layout_.game.put_sector(sector);
    // The import reads the finished files, so it follows every disk write; remember comes last so
    // that its snapshot includes them.
    memory_.import_directory(layout_.game.path());
    memory_.remember();
}

MemoryFileSystem& LaidOutGame::put_back() {
    memory_.restore();
    return memory_;
}

std::string LaidOutGame::roster() const {
    return memory_.contents(directory() / roster_file_name);
}

}  // namespace sandmyre::testing
