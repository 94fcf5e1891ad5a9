// The directional radar: its price by the distance of the sector numbers, the target question,
// the radar out of order, and the turns it may not have.
#include <gtest/gtest.h>

#include "tests/game/playing.h"
#include "tests/game/turns_shown.h"

namespace sandmyre::testing {
namespace {

// Jumps a soldier between sectors by radar and checks the price quoted, the turns left and the
// sector he ends in. Typing D first draws one of two: 1 means the radar is out of order, 2 leads
// to the target question, and either way a turn is gone. An accepted target is priced and, if the
// turns allow it, confirmed with Y before the move. The tests queue the draw and the typing first,
// since play() runs the call from start to end.
constexpr std::string_view question = " What Desert Sector would you like to try to go to? ";

// moves and turns_after keep the leading space of numbers as the game prints them, which is why
// the quoted price has two spaces before it.
struct JumpCase {
    const char* name;
    int from;
    std::string target;
    std::string moves;
    std::string turns_after;
};

class RadarJumps : public ::testing::TestWithParam<JumpCase> {};

// The price is the distance divided by 3, at least 1, on top of the turn for the radar itself.
// From 10 to 100 that is 90 / 3 = 30 and 400 - 1 - 30 = 369; from 10 to 12 the 2 / 3 is lifted to
// 1, leaving 398. The 400 turns are needed because crossing from 1 to 1000 costs 333.
TEST_P(RadarJumps, CostAThirdOfTheDistanceAndAtLeastOneMove) {
    const JumpCase& jump = GetParam();
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, jump.from), "400");
    session.platform.random.will_draw(2, 2);
    session.type("D");
    session.type(jump.target);
    session.type("Y");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("D\r\n\r\n The Directional Radar System is Now Functioning!\r\n" +
                        std::string(question) + jump.target + "\r\n I can get you there in " +
                        jump.moves + " Moves!\r\n Do you want to proceed? (Y/N)Y\r\n" +
                        "\r\n YOUR NOW IN SECTOR # " + jump.target + "\r\n"),
              std::string::npos);
    EXPECT_EQ(last_turns_shown(text), jump.turns_after);
    EXPECT_EQ(session.game.roster().at(0).sector, " " + jump.target);
    // The sector he left keeps his name as its last soldier.
    EXPECT_EQ(session.game.sector(jump.from).last_soldier.trimmed(), "DUSTY");
}

INSTANTIATE_TEST_SUITE_P(Prices, RadarJumps,
                         ::testing::Values(JumpCase{"TenToHundred", 10, "100", " 30", " 369"},
                                           JumpCase{"DistanceTwo", 10, "12", " 1", " 398"},
                                           JumpCase{"DistanceThree", 10, "13", " 1", " 398"},
                                           JumpCase{"AcrossTheDesert", 1, "1000", " 333", " 66"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Radar, KnockedOutCostsItsTurn) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 10));
    session.platform.random.will_draw(2, 1);
    session.type("D");
    // The failed radar returns to the prompt without showing the sector, so R is needed to get a
    // turn count after the attempt. A completed jump shows the new sector by itself.
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("D\r\n\r\n Sorry! Directional Radar is knocked out. Try again later!"
                        "\r\n\r\n\r\n Your Command"),
              std::string::npos);
    EXPECT_EQ(text.find(question), std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 99");
}

// 0 and 1001 lie just outside the desert, and 00012 is refused although its value is a valid
// sector. His own sector 10 gets a message before the question returns. Only 11 leads on to a
// price, and declining it costs no more than the radar's turn: 100 - 1 = 99.
TEST(Radar, OnlyAnotherSectorOfTheDesertLeavesTheQuestion) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 10));
    session.platform.random.will_draw(2, 2);
    session.type("D");
    for (const char* entry : {"0", "1001", "00012", "10", "11"}) {
        session.type(entry);
    }
    session.type("N");
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::string asked(question);
    EXPECT_NE(text.find(asked + "0\r\n" + asked + "1001\r\n" + asked + "00012\r\n" + asked +
                        "10\r\nGet real! Your already here!\r\n" + asked +
                        "11\r\n I can get you there in  1 Moves!\r\n"),
              std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 99");
    EXPECT_EQ(session.game.roster().at(0).sector, " 10");
}

// The radar's own turn counts first: 30 - 1 = 29 is one short of the 30 that the jump costs. The
// refusal comes before the question to proceed, so no Y is typed.
TEST(Radar, TooFewTurnsForTheJumpAreRefused) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 10), "30");
    session.platform.random.will_draw(2, 2);
    session.type("D");
    session.type("100");
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("100\r\n\r\nSorry! You don't have enough turns left to get there!\r\n\r\n"
                        "\r\n Your Command"),
              std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 29");
    EXPECT_EQ(session.game.roster().at(0).sector, " 10");
}

// The radar takes the only turn, yet the jump for 1 move is still quoted and confirmed; it stops
// only when the move is to be paid.
TEST(Radar, JumpBeyondTheLastTurnLeavesTheSoldierWhereHeWas) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 10), "1");
    // The mine of another soldier shows whether he set foot in sector 11: it must still lie there
    // afterwards.
    SectorRecord mined = blank_sector(11);
    mined.landmine = "YES";
    mined.landmine_owner = "BOB";
    session.game.put_sector(mined);
    session.platform.random.will_draw(2, 2);
    session.type("D");
    session.type("11");
    session.type("Y");
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find(" I can get you there in  1 Moves!\r\n Do you want to proceed? (Y/N)Y\r\n"
                        "\r\nYou are out of turns for today!!!\r\n\r\n"
                        "\r\n Your Command"),
              std::string::npos);
    // The count stops at 0 and does not go below it.
    EXPECT_EQ(last_turns_shown(text), " 0");
    EXPECT_EQ(session.game.roster().at(0).sector, " 10");
    EXPECT_EQ(session.game.sector(11).landmine.trimmed(), "YES");
}

}  // namespace
}  // namespace sandmyre::testing
