// The soldier's statistics (Y) and the ranking of all soldiers (L).
#include <gtest/gtest.h>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// The soldier is not planted in the roster here: the lines typed after the caller's name enlist
// him during the call, so the block below shows the values a newcomer starts with.
TEST(Statistics, NewSoldierHasLevelOneNoWeaponAndPlayedToday) {
    DoorSession session;
    session.remote_caller("JOE CALLER");
    for (const char* line : {"", "Y", "DUSTY", "1", "N", "Y", "Q", "", "N"}) {
        session.type(line);
    }
    session.run();
    // The screen is compared as one unbroken string, so a line added, dropped, moved or spelled
    // differently fails the test. The labels must stay letter for letter as the game prints them.
    EXPECT_NE(session.received_text().find(
                  "                        > Your Soldier Statistics <\r\n"
                  "                    ________________________________\r\n\r\n"
                  "                      DUSTY\r\n"
                  "                      Mission Level =  1\r\n"
                  "                      Sector =  1\r\n"
                  "                      Money = $50\r\n"
                  "                      Turns Left Today =  100\r\n"
                  "                      Swiss Bank Account = $ 0\r\n"
                  "                      Weapon Owned = NONE\r\n"
                  "                      Landminess Owned =  0\r\n"
                  "                      Mercenaries Owned (Not detailed) =  0\r\n"
                  "                      Affiliated Army = The U.S. Military\r\n"
                  "                      # Industries owned:  0\r\n"
                  "                      Gas Masks owned:  0\r\n"
                  "                      Patriot Missles owned:  0\r\n"
                  "                      Last played Today !!!\r\n"
                  "                    ________________________________\r\n\r\n"),
              std::string::npos);
}

TEST(Statistics, MoneyInGroupsBankInNumberFormAndTheLevelOfTheStoredEntry) {
    RosterEntry soldier = roster_entry("DUSTY", "JOE CALLER", 1234, 1, "12-01-2026");
    // The blank in front belongs to the stored number and reappears after the dollar sign as "$
    // 1234", with no comma. Money on hand goes through another format and gives "$1,234".
    soldier.bank = " 1234";
    PlayingCall session(soldier);
    session.type("Y");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("                      Money = $1,234\r\n"), std::string::npos);
    EXPECT_NE(text.find("                      Swiss Bank Account = $ 1234\r\n"),
              std::string::npos);
    // The date is the one the entry carried into the call, not the day of the call.
    EXPECT_NE(text.find("                      Last played 12-01-2026\r\n"), std::string::npos);
}

// A line of the ranking: the name in 25 columns, the level and 8 blanks, the money right-aligned
// in 15 columns and 6 blanks, the date.
std::string ranking_line(std::string_view rank, std::string_view alias, std::string_view level,
                         std::string_view money, std::string_view date) {
    // The alias may have at most 25 characters and the money at most 15, because the subtraction
    // is unsigned and a longer text would ask for a huge string. "DUSTY" is followed by 20 blanks,
    // and "$5,000" is preceded by 9. The rank brings its own dot and blank, and the level its
    // leading blank.
    return std::string(rank) + std::string(alias) + std::string(25 - alias.size(), ' ') +
           std::string(level) + std::string(8, ' ') + std::string(15 - money.size(), ' ') +
           std::string(money) + std::string(6, ' ') + std::string(date) + "\r\n";
}

TEST(Ranking, FiftyOneSoldiersPauseAfterEighteenAndThirtySix) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 0, 1));
    // S1 differs from the others in wealth alone, which is why it is expected at level 2 and they
    // at level 1. With ties kept in roster order, soldier Sn lands on rank n, and DUSTY, first in
    // the roster, drops to 51.
    for (int i = 1; i <= 50; ++i) {
        // Equal wealth for all but the first: the roster order stays.
        session.roster.push_back(roster_entry("S" + std::to_string(i), "C" + std::to_string(i),
                                              i == 1 ? 5000 : 100, 1, "11-30-2026"));
    }
    session.type("L");
    // Three pauses need an answer: after rank 18, after rank 36 and after the last line, rank 51.
    session.type("");
    session.type("");
    session.type("");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::string pause = "\r\n                         Press [ENTER] to continue...\r\n\r\n";
    EXPECT_NE(
        text.find("                            SAND-MYRE STATISTICS\r\n" + std::string(76, '-') +
                  "\r\n                            Mission\r\n"
                  "        Name                 Level           Money         Last Played\r\n" +
                  ranking_line(" 1. ", "S1", " 2", "$5,000", "11-30-2026") +
                  ranking_line(" 2. ", "S2", " 1", "$100", "11-30-2026")),
        std::string::npos);
    EXPECT_NE(text.find("18. S18 "), std::string::npos);
    // Joining the end of one line, the pause and the next rank proves that the break falls exactly
    // between 18 and 19, which finding the pause alone would not.
    EXPECT_NE(text.find("11-30-2026\r\n" + pause + "19. S19 "), std::string::npos);
    EXPECT_NE(text.find("11-30-2026\r\n" + pause + "37. S37 "), std::string::npos);
    EXPECT_NE(text.find(ranking_line("10. ", "S10", " 1", "$100", "11-30-2026")),
              std::string::npos);
    // DUSTY, with $50 of the day's floor, is last.
    EXPECT_NE(text.find(ranking_line("51. ", "DUSTY", " 1", "$50", "12-22-2026") +
                        "\r\n                         Press [ENTER] to continue..."),
              std::string::npos);
}

TEST(Ranking, ListingWritesNoFile) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1));
    session.roster.push_back(roster_entry("RICH", "RICH CALLER", 9000));
    // The poorer DUSTY is written ahead of RICH, so a listing that stored its sorted order would
    // change the file.
    session.game.write_roster(session.roster);
    const std::string before = session.game.read("USER.DAT");
    session.type("L");
    session.type("");
    // The comparison has to happen while the call is still open, after the listing has been
    // answered, because closing the call does store the roster in ranked order, as the last
    // expectation shows.
    session.meanwhile([&] { EXPECT_EQ(session.game.read("USER.DAT"), before); });
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    EXPECT_EQ(session.game.roster().at(0).alias, "RICH");
}

TEST(Ranking, EntryWithoutAliasShowsEmptyNameAndMoney) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1));
    session.roster.push_back(roster_entry("", "", 0));
    session.type("L");
    session.type("");
    session.quit();
    session.play();
    // An entry without an alias still takes a rank, and its money column stays blank instead of
    // showing "$0".
    EXPECT_NE(session.received_text().find(ranking_line(" 2. ", "", " 1", "", "01-01-2026")),
              std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
