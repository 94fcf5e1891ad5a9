// What a whole call asks of the machine, counted through the file seam: however crowded the
// game directory, the call looks at it once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

std::size_t operations_named(const FaultyFileSystem& files, std::string_view name) {
    std::size_t count = 0;
    for (const FileOperation& operation : files.operations()) {
        count += operation.name == name ? 1 : 0;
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
    EXPECT_EQ(operations_named(session.platform.files, "list"), 1u);
}

}  // namespace
}  // namespace sandmyre::testing
