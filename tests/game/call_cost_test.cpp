// What a whole call asks of the machine, counted through the file seam: however crowded the
// game directory, the call looks at it once; the roster is read and parsed again only once
// another program has changed it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

std::size_t listings_of(const FaultyFileSystem& files, const std::filesystem::path& directory) {
    std::size_t count = 0;
    for (const FileOperation& operation : files.operations()) {
        count += operation.name == "list" && operation.path == directory.string() ? 1 : 0;
    }
    return count;
}

// Ten thousand files beside the game, and a day that looks for every file the door may want:
// files not there yet (the news, the messages, their locks, the error log, BOARD.TXT) and one
// in another case than the game spells it.
TEST(CallCost, ACrowdedDirectoryIsLookedAtOnce) {
    PlayingCall session;
    for (int file = 0; file < 10'000; ++file) {
        std::ofstream(session.game.file("OTHER" + std::to_string(file) + ".DAT"));
    }
    std::filesystem::rename(session.game.file("SCREEN8.ASC"), session.game.file("screen8.asc"));
    SectorRecord home = blank_sector(1);
    home.paths = {2, 0, 0, 0};
    session.game.put_sector(home);
    SectorRecord neighbour = blank_sector(2);
    neighbour.paths = {1, 0, 0, 0};
    session.game.put_sector(neighbour);
    session.type("N");
    session.type("1");
    session.type("");
    session.type("M");
    session.type("2");
    session.type("A");
    session.type("");
    session.type("ALL");
    session.type("HELLO");
    session.type("");
    session.quit();
    EXPECT_EQ(session.play(), 0);
    EXPECT_NE(session.received_text().find("<SCREEN8.ASC>"), std::string::npos);
    EXPECT_EQ(session.game.roster().at(0).sector, " 2");
    EXPECT_TRUE(session.game.exists("MAIL.TXT"));
    EXPECT_EQ(listings_of(session.platform.files, session.game.path()), 1u);
}

std::size_t reads_of(const FaultyFileSystem& files, std::string_view name) {
    std::size_t count = 0;
    for (const FileOperation& operation : files.operations()) {
        count += operation.name == "read" && operation.path.ends_with(name) ? 1 : 0;
    }
    return count;
}

// DUSTY fights BOB, who sleeps in his sector, and retreats; another node may store BOB's day
// between the start of the call and the fight.
struct FightCall : PlayingCall {
    FightCall() {
        RosterEntry bob = roster_entry("BOB", "BOB CALLER", 50, 1);
        bob.army = " 2";
        roster.push_back(bob);
        SectorRecord sector = blank_sector(1);
        sector.occupants[0] = "BOB";
        game.put_sector(sector);
    }
    void fight() {
        type("F");
        type("");
        type("Y");
        type("3");
        quit();
    }
};

TEST(CallCost, TheRosterIsParsedAgainOnlyOnceAnotherProgramChangedIt) {
    FightCall unchanged;
    unchanged.fight();
    EXPECT_EQ(unchanged.play(), 0);
    // The start-up's read and one for each save's merge (the battle's and the day's), each a
    // read of its bytes and one that finds the end: the fight looked the file up and found it as
    // it was.
    EXPECT_EQ(reads_of(unchanged.platform.files, "USER.DAT"), 6u);
    EXPECT_EQ(unchanged.received_text().find("700"), std::string::npos);

    FightCall changed;
    changed.type("R");
    changed.meanwhile([&] {
        RosterEntry bob = roster_entry("BOB", "BOB CALLER", 700, 1);
        bob.army = " 2";
        changed.game.write_roster({changed.roster.front(), bob});
    });
    changed.fight();
    EXPECT_EQ(changed.play(), 0);
    EXPECT_EQ(reads_of(changed.platform.files, "USER.DAT"), 8u);
    EXPECT_NE(changed.received_text().find("700"), std::string::npos)
        << "the fight shows BOB as the other node stored him";
}

}  // namespace
}  // namespace sandmyre::testing
