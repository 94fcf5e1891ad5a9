// Enlistment and the daily entry over whole calls: aliases, the army menu, the new soldier's
// entry, the once-a-day rule and the full roster.
#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A caller without an entry: the welcome screen's pause is typed already.
struct NewCaller : DoorSession {
    // JOE CALLER is the name the later checks look for: it is stored as the real name, and it is
    // also the alias when the alias question is answered with N.
    NewCaller() {
        remote_caller("JOE CALLER");
        type("");
    }
    // Queues the answers that follow the choice of army, in the order the prompts take them. Call
    // it after the army answer and before run(), since the tests queue the whole call in advance.
    void finish_day() {
        type("N");  // lotto
        type("Q");
        type("");
        type("N");
    }
};

// Three answers meet the alias prompt in turn: 2 characters, 21 characters, then 3. Y is typed
// once only, because a wrong length asks for the alias again and not for the Y or N before it.
TEST(Enlist, AliasLengthsAreCheckedAndTheSoldierStartsInSectorOne) {
    NewCaller session;
    session.type("Y");
    session.type("AB");
    session.type(std::string(21, 'L'));
    session.type("Abc");
    session.type("1");
    session.finish_day();
    session.run();
    const std::string text = session.received_text();
    // A count of exactly one for each message also shows that Abc, at the shortest accepted
    // length, was not refused.
    EXPECT_EQ(count_of(text, " Tooooo short a name! Try again!\r\n\r\n"), 1u);
    EXPECT_EQ(count_of(text, " Tooooo long a name! Try again!\r\n\r\n"), 1u);
    // The blank line before the alias prompt is not repeated after a refusal.
    EXPECT_NE(text.find("Try again!\r\n\r\n What Alias do you wish to use? "), std::string::npos);
    // The whole file is compared, so an extra record or one changed field fails the test. The
    // typed Abc is stored as ABC, and numbers keep a leading space inside their quotes, as in "
    // 50".
    EXPECT_EQ(session.game.read("USER.DAT"),
              "\"ABC\",\"12-22-2026\",\" 50\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
              "\"JOE CALLER\",\" 0\",\" 0\"\r\n");
    EXPECT_EQ(session.game.sector(1).occupants[0].trimmed(), "ABC");
}

// The upper edge of the length rule: 20 characters pass here, while 21 are refused in the test
// above.
TEST(Enlist, TwentyCharactersAreAccepted) {
    NewCaller session;
    session.type("");  // an empty answer asks for an alias
    session.type(std::string(20, 'T'));
    session.type("3");
    session.finish_day();
    session.run();
    EXPECT_EQ(session.game.roster().at(0).alias, std::string(20, 'T'));
    EXPECT_EQ(session.game.roster().at(0).army, " 3");
}

// DUSTY belongs to ANN OTHER, so JOE CALLER still counts as new. After this refusal the question
// before the alias comes back, which is why the next answer is N and not another alias.
TEST(Enlist, DuplicateAliasInAnotherCaseIsRefusedThenNTakesTheCallersName) {
    NewCaller session;
    session.game.write_roster({roster_entry("DUSTY", "ANN OTHER")});
    session.type("Y");
    session.type("dusty");
    session.type("N");
    session.type("2");
    session.finish_day();
    session.run();
    const std::string text = session.received_text();
    EXPECT_NE(
        text.find("\r\n SORRY BUT THAT ALIAS IS ALREADY BEING USED!\r\n\r\n YOU MUST BE A NEW "
                  "SOLDIER SINCE YOUR NAME WAS NOT FOUND!"),
        std::string::npos);
    const std::vector<RosterEntry> roster = session.game.roster();
    // Must be an ASSERT: the lines below index roster[1], which would be out of range if no
    // soldier had been added.
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster[1].alias, "JOE CALLER");
    EXPECT_EQ(roster[1].real_name, "JOE CALLER");
}

// USER.DAT puts its fields between double quotes, so a quote inside an alias would upset the
// record. The next answer, GOOD, goes straight to the alias prompt.
TEST(Enlist, AliasWithADoubleQuoteIsRefused) {
    NewCaller session;
    session.type("Y");
    session.type("BAD\"NAME");
    session.type("GOOD");
    session.type("1");
    session.finish_day();
    session.run();
    EXPECT_NE(session.received_text().find(" No quotes in a name! Try again!"), std::string::npos);
    EXPECT_EQ(session.game.roster().at(0).alias, "GOOD");
}

// N settles the alias, so the next three answers all go to the army menu. "12" is refused although
// it begins with a valid digit, "7" is out of range, and "5" is taken.
TEST(Enlist, ArmyMenuComesBackForTwoCharactersAndForSeven) {
    NewCaller session;
    session.type("N");
    session.type("12");
    session.type("7");
    session.type("5");
    session.finish_day();
    session.run();
    // Three headings are the first showing plus one for each of the two refused answers.
    EXPECT_EQ(count_of(session.received_text(), "                            DESERT FORCES\r\n"),
              3u);
    EXPECT_EQ(session.game.roster().at(0).army, " 5");
    // The menu's turns do not count at enlistment: the day starts with the full turns.
    EXPECT_NE(session.received_text().find(" # OF TURNS REMAINING TODAY =  100"),
              std::string::npos);
}

// The line drops after Y, while the alias is still unanswered. The roster must then read as empty,
// with no record holding only part of a soldier.
TEST(Enlist, CallEndingDuringEnlistmentLeavesNoHalfMadeEntry) {
    NewCaller session;
    session.type("Y");
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    EXPECT_EQ(session.game.read("USER.DAT"), "");
}

TEST(Enlist, LocalSysopAnsweringNIsCalledSysop) {
    // The plain session is used because NewCaller would set a remote caller. The welcome pause
    // therefore has to be typed here.
    DoorSession session;
    session.type("");
    session.type("N");
    session.type("1");
    session.type("N");
    session.type("Q");
    session.type("");
    session.type("N");
    session.run("local");
    const std::vector<RosterEntry> roster = session.game.roster();
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].alias, "SYSOP");
    EXPECT_EQ(roster[0].real_name, "SYSOP");
    // In a local call nothing may go out to the remote side.
    EXPECT_EQ(session.received(), "");
}

TEST(DailyEntry, SecondCallTheSameDayIsRefusedAndStoresNothing) {
    // The stored date equals the session's day, the same 12-22-2026 that a new soldier's record
    // gets above. That match is what triggers the refusal.
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1, "12-22-2026"));
    session.game.write_roster(session.roster);
    // Taken after the roster is written and before the call, so the last check compares the file's
    // full text and not just its entries.
    const std::string before = session.game.read("USER.DAT");
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::played_today);
    EXPECT_NE(
        session.received_text().find("                                  SORRY!!!!\r\n"
                                     "                        You can only play this door\r\n"
                                     "                        once a day.\r\n\r\n"
                                     "                        SEE YOU AGAIN TOMORROW!\r\n\r\n\r\n"),
        std::string::npos);
    EXPECT_EQ(session.game.read("USER.DAT"), before);
}

struct MoneyFloorCase {
    // The money before the call, and below it the text expected in the roster afterwards, leading
    // space included.
    double stored;
    const char* kept;
};

class DailyMoneyFloor : public ::testing::TestWithParam<MoneyFloorCase> {};

TEST_P(DailyMoneyFloor, NoCashStartsTheDayWithFifty) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", GetParam().stored, 1));
    session.quit();
    session.play();
    EXPECT_EQ(session.game.roster().at(0).money, GetParam().kept);
}

// The values sit around zero: -20 and 0 become 50, but 1 stays 1. The floor is for soldiers
// without cash and does not top up everyone below 50.
INSTANTIATE_TEST_SUITE_P(Cash, DailyMoneyFloor,
                         ::testing::Values(MoneyFloorCase{-20, " 50"}, MoneyFloorCase{0, " 50"},
                                           MoneyFloorCase{1, " 1"}),
                         [](const auto& test_case) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the minus sign of -20 has to go through case_name. The
                             // cast to int keeps decimals out of the name.
                             return "Cash" + case_name(std::to_string(
                                                 static_cast<int>(test_case.param.stored)));
                         });

// Aliases and real names are numbered from 1, so none repeats and none equals JOE CALLER.
std::vector<RosterEntry> many_soldiers(int count) {
    std::vector<RosterEntry> roster;
    for (int i = 1; i <= count; ++i) {
        // Money falls by 1000 per soldier: with a count of 51 the first has 50000 and the last 0.
        roster.push_back(roster_entry("SOLDIER" + std::to_string(i), "CALLER " + std::to_string(i),
                                      1000.0 * (count - i)));
    }
    return roster;
}

TEST(FullRoster, NewCallerIsTurnedAwayWhenFiftyOneExist) {
    NewCaller session;
    // With 51 entries the roster is full. Only the welcome pause is queued, as the call ends
    // before any enlistment question.
    session.game.write_roster(many_soldiers(51));
    const std::string before = session.game.read("USER.DAT");
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::no_room);
    EXPECT_NE(session.received_text().find("                    Sorry, there is no room available "
                                           "inthis game at the time.\r\n\r\n"
                                           "                    Try again later...\r\n"),
              std::string::npos);
    EXPECT_EQ(session.game.read("USER.DAT"), before);
}

// The limit applies to new entries only: the caller's own soldier plus 50 others makes the same 51
// that turns a new caller away.
TEST(FullRoster, SoldierWithAnEntryPlaysWithFiftyOne) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1));
    for (RosterEntry& entry : many_soldiers(50)) {
        session.roster.push_back(entry);
    }
    session.quit();
    session.play();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    EXPECT_EQ(session.game.roster().size(), 51u);
}

}  // namespace
}  // namespace sandmyre::testing
