// The world of the golden calls.
#include "tests/golden/golden_world.h"

#include <string>
#include <vector>

namespace sandmyre::testing {

namespace {

// In the order of the file, which is not the order of wealth. The fields: alias, last played,
// money, sector, bank, landmines, mercenaries, weapon, army, industries, real name, Patriots and
// gas masks.
const SoldierRecord soldiers[] = {
    {"BOB", "12-20-2026", 250, 1, 0, 0, 3, 1, 2, 0, "BOB CALLER", 0, 0},
    {"DUSTY", "12-21-2026", 3000, 1, 500, 2, 5, 3, 1, 0, "JOE CALLER", 1, 0},
    {"IRONSIDE", "12-19-2026", 8000, 3, 20000, 0, 20, 8, 3, 0, "IRA SIDE", 4, 0},
    {"OILMAN", "12-18-2026", 1200, 4, 0, 0, 2, 1, 2, 1, "OLLIE MAN", 0, 0},
    {"BOSS", "12-01-2026", 60000, 2, 0, 0, 0, 0, 4, 0, "SYSOP", 0, 0},
};

void guard(SectorRecord& sector, std::int16_t guards, std::string_view owner, std::int16_t army) {
    sector.guards = guards;
    sector.guard_owner = owner;
    sector.guard_army = army;
}

// The title screen: colours, a block row, a cursor jump and a saved and restored position.
constexpr std::string_view title_screen =
    "\x1b[2J\x1b[1;33;40m      \xdb\xdb SAND-MYRES! \xdb\xdb\r\n"
    "\x1b[0;36m\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\r\n"
    "\x1b[5;20H\x1b[1;31mTHE WAR GOES ON\x1b[s\x1b[8;1H\x1b[0;37mEnlist today.\x1b[u!\r\n";

}  // namespace

void lay_out_golden_world(const TestGame& game) {
    std::vector<RosterEntry> roster;
    for (const SoldierRecord& soldier : soldiers) {
        roster.push_back(roster_entry_for(soldier, soldier.last_played));
    }
    game.write_roster(roster);

    SectorRecord first = sector_with_roads(1, {2, 3, 5, 0});
    first.occupants[0] = "BOB";
    first.money_here = 75;
    first.weapon_here = 2;
    game.put_sector(first);

    SectorRecord depot = sector_with_roads(2, {1, 4, 0, 0});
    depot.depot = "YES";
    game.put_sector(depot);

    SectorRecord guarded = sector_with_roads(3, {1, 4, 0, 0});
    guarded.occupants[1] = "IRONSIDE";
    guard(guarded, 10, "IRONSIDE", 3);
    game.put_sector(guarded);

    SectorRecord oil_well = sector_with_roads(4, {2, 3, 0, 0});
    oil_well.industry = "Oil Well";
    oil_well.industry_owner = "OILMAN";
    guard(oil_well, 4, "OILMAN", 2);
    game.put_sector(oil_well);

    SectorRecord mined = sector_with_roads(5, {1, 0, 0, 0});
    mined.hazard = "SCUD";
    mined.landmine = "YES";
    mined.landmine_owner = "BOB";
    game.put_sector(mined);

    SectorRecord gassed = blank_sector(10);
    gassed.hazard = "GAS";
    game.put_sector(gassed);

    game.write("SCREEN1.ANS", title_screen);
    game.write("SCREEN1.ASC", "      SAND-MYRES!\r\n\r\n       THE WAR GOES ON!\r\n");
}

}  // namespace sandmyre::testing
