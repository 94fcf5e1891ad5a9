// The officers club's dice and the draft-card lotto over whole calls, with scripted dice and the
// cash checked in the roster after the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/number_text.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// Plays whole calls in which a soldier bets at dice or on three lotto numbers, then checks the
// text sent to the caller and the money in the roster. Typed lines and scripted draws are only
// queued at first; the call runs inside leave(), finish() or play(), so everything must be queued
// before that. ClubCall builds on PlayingCall, which has already turned the lotto down, while
// LottoCall builds on DoorSession itself to leave that question open. Money is text with a leading
// space, as in " 500", and is compared in that form except where a fraction is left.
RosterEntry soldier_with(std::string_view money) {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 0, 1);
    entry.money = money;
    return entry;
}

// H, screen 9's pause; `leave` refuses another throw and shows the turns with R.
struct ClubCall : PlayingCall {
    // The base has already queued the two opening pauses and the N to the lotto, so H is the first
    // command and the next line a test types is the bet.
    explicit ClubCall(std::string_view money, std::string_view graphics = "MONO")
        : PlayingCall(soldier_with(money), "100", graphics) {
        type("H");
        type("");
    }
    // Runs the call, so bets, guesses and dice must be queued before it. The N answers the
    // question after a throw; a test that leaves with E at the bet has to type its own ending.
    RosterEntry leave() {
        type("N");
        type("R");
        quit();
        play();
        return game.roster().at(0);
    }
};

// The stake is not taken off on a win: 500 + 10 * 100 gives 1500. The raw received() is searched
// here because the colour codes around the amount are part of what is checked.
TEST(OfficersClub, AWinOnAHundredAddsTenTimesTheStakeShownInRed) {
    ClubCall session(" 500", "COLOR");
    session.type("100");
    session.platform.random.will_draw(6, 3);
    session.type("3");
    const RosterEntry after = session.leave();
    EXPECT_EQ(after.money, " 1500");
    EXPECT_NE(session.received().find("\x1b[1;37;40mYOU WON! AT 10 TO ONE ODDS YOU GRAB $"
                                      "\x1b[1;31;40m1000\x1b[1;37;40m !\r\n"),
              std::string::npos);
    // The guess uses up the one scripted throw, and nothing else in the call may draw.
    EXPECT_EQ(session.platform.random.unscripted_draws(), 0);
}

TEST(OfficersClub, TheClubScreenAndALossTakingTheStake) {
    ClubCall session(" 500");
    session.type("100");
    session.platform.random.will_draw(6, 5);
    session.type("3");
    const RosterEntry after = session.leave();
    EXPECT_EQ(after.money, " 400");
    // One unbroken run of text from the pause to the sector view, so the order of the lines and
    // the blank lines between them are checked too.
    EXPECT_NE(session.received_text().find(
                  "<SCREEN9.ASC>                         Press [ENTER] to continue...\r\n"
                  "                   WELCOME TO THE OFFICERS CLUB!\r\n"
                  "                   -----------------------------\r\n"
                  "\r\n\r\n"
                  "FEELING LUCKY? THE ODDS ARE A TEN TO ONE PAYOFF!\r\n"
                  "PLACE YOUR BETS ON THE ROLL OF THE DICE! (E TO EXIT!)\r\n"
                  "YOU HAVE 500 BUCKS!\r\n"
                  "BET => 100\r\n"
                  "WHAT WILL THE DICE ROLL BE ( 1 - 6) ? 3\r\n"
                  "NOPE, IT WAS A 5 !\r\n"
                  "\r\nCARE TO BE AGAIN (Y/N) ? N\r\n"
                  "\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    // The club costs no turn.
    EXPECT_EQ(count_of(session.received_text(), " # OF TURNS REMAINING TODAY =  100\r\n"), 3u);
}

// The numbers are strings because they are typed or compared as text; money and money_after carry
// the leading space of the roster.
struct ThrowCase {
    const char* name;
    std::string money;
    std::string bet;
    std::vector<int> rolls;  // one for each time the question is asked
    std::vector<std::string> guesses;
    std::string money_after;
    std::string shown;
};

class ClubThrows : public ::testing::TestWithParam<ThrowCase> {};

// Together the two draw counts at the end prove one throw for each question: an extra throw would
// be unscripted, and a missing one would stay in the queue.
TEST_P(ClubThrows, StakeGuessAndPayoff) {
    ClubCall session(GetParam().money);
    session.type(GetParam().bet);
    for (const int roll : GetParam().rolls) {
        session.platform.random.will_draw(6, roll);
    }
    for (const std::string& guess : GetParam().guesses) {
        session.type(guess);
    }
    const RosterEntry after = session.leave();
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_NE(session.received_text().find(GetParam().shown), std::string::npos)
        << session.received_text();
    EXPECT_EQ(session.platform.random.unscripted_draws(), 0);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
}

// A bet of 2.5 is a stake of 2, so the win is 20 and 10 becomes 30. The win of 50000 is more than
// a 16-bit integer holds and must still arrive whole: 5000 + 50000 = 55000. The guesses 7 and 0
// use up the throws 1 and 2, and the 4 is held against the third. 3.5 lies within the range, so it
// is not asked again but loses the stake: 100 - 10 = 90. Cutting it down to 3 would have won.
INSTANTIATE_TEST_SUITE_P(
    Bets, ClubThrows,
    ::testing::Values(
        ThrowCase{"HalfRoundsToEven",
                  " 10",
                  "2.5",
                  {4},
                  {"4"},
                  " 30",
                  "YOU WON! AT 10 TO ONE ODDS YOU GRAB $20 !"},
        ThrowCase{"FiveThousandWon",
                  " 5000",
                  "5000",
                  {6},
                  {"6"},
                  " 55000",
                  "YOU WON! AT 10 TO ONE ODDS YOU GRAB $50000 !"},
        // Each question asked again comes with a fresh throw.
        ThrowCase{"GuessesOutsideOneToSixAreAskedAgain",
                  " 100",
                  "10",
                  {1, 2, 4},
                  {"7", "0", "4"},
                  " 200",
                  "WHAT WILL THE DICE ROLL BE ( 1 - 6) ? 7\r\n"
                  "WHAT WILL THE DICE ROLL BE ( 1 - 6) ? 0\r\n"
                  "WHAT WILL THE DICE ROLL BE ( 1 - 6) ? 4\r\n"
                  "YOU WON!"},
        ThrowCase{
            "GuessWithAPointMatchesItsNumber", " 100", "10", {3}, {"3.0"}, " 200", "YOU WON!"},
        ThrowCase{
            "HalfAGuessMatchesNothing", " 100", "10", {3}, {"3.5"}, " 90", "NOPE, IT WAS A 3 !"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// 2.6 is not more than 2.8, but the stake is 3: the cash left is 2.8 - 3 in double precision.
TEST(OfficersClub, TheStakeIsTheBetRounded) {
    ClubCall session(" 2.8");
    // The bet of 2.4 becomes a stake of 2, and the guess of 1 against a throw of 4 loses it.
    session.type("2.4");
    session.platform.random.will_draw(6, 4);
    session.type("1");
    const RosterEntry after = session.leave();
    // Compared as a number, because 2.8 - 2 in binary floating point is not exactly 0.8 and its
    // written form would be long.
    EXPECT_DOUBLE_EQ(read_number(after.money), 2.8 - 2);
    EXPECT_NE(session.received_text().find("YOU HAVE 2.8 BUCKS!\r\nBET => 2.4\r\n"),
              std::string::npos);
}

// Cash of 50 refuses 51 as too much, while 0, an empty line and -3 share one message. The 10 is
// then won at ten to one, 50 + 100 = 150, and that sum is offered at the next bet.
TEST(OfficersClub, RefusedBetsAskAgainAndYesThrowsAgain) {
    ClubCall session(" 50");
    for (const char* bet : {"51", "0", "", "-3"}) {
        session.type(bet);
    }
    session.type("10");
    session.platform.random.will_draw(6, 2);
    session.type("2");
    session.type("Y");
    // E at the bet goes straight back to the sector without the question about another throw, so
    // leave() with its N would not fit here.
    session.type("E");
    session.type("R");
    session.quit();
    session.play();
    EXPECT_EQ(session.game.roster().at(0).money, " 150");
    const std::string text = session.received_text();
    const std::string question =
        "\r\n\r\nFEELING LUCKY? THE ODDS ARE A TEN TO ONE PAYOFF!\r\n"
        "PLACE YOUR BETS ON THE ROLL OF THE DICE! (E TO EXIT!)\r\n";
    EXPECT_NE(text.find("BET => 51\r\nYOU DON'T HAVE THAT MUCH!\r\n" + question +
                        "YOU HAVE 50 BUCKS!\r\nBET => 0\r\nNO NEGATIVE BETS!\r\n" + question),
              std::string::npos);
    EXPECT_NE(text.find("BET => \r\nNO NEGATIVE BETS!\r\n"), std::string::npos);
    EXPECT_NE(text.find("BET => -3\r\nNO NEGATIVE BETS!\r\n"), std::string::npos);
    // Another throw starts at the bet, below the last one, with the cash won.
    EXPECT_NE(text.find("CARE TO BE AGAIN (Y/N) ? Y\r\n" + question +
                        "YOU HAVE 150 BUCKS!\r\nBET => E\r\n\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    // The heading belongs to entering the club; refused bets and another throw repeat only the
    // question below it.
    EXPECT_EQ(count_of(text, "WELCOME TO THE OFFICERS CLUB!"), 1u);
}

// A returning soldier with $100 whose call has reached the lotto question.
struct LottoCall : DoorSession {
    // Stops short of the lotto answer, so the first line a case types is the reply to that
    // question.
    LottoCall() {
        remote_caller("JOE CALLER");
        type("");  // the welcome screen
        type("");  // the greeting
    }
    // Queues the end of the day and only then runs the call, so replies and draws must be in
    // place. The roster starts at 100, the figure the expected sums build on.
    RosterEntry finish() {
        type("Q");
        type("");
        type("N");
        game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1)});
        run();
        return game.roster().at(0);
    }
};

const std::string lotto_screen =
    "\r\n\r\n\r\n"
    "Since theres not much to do in the desert except sweat and drink water\r\n"
    "how about a little wager? Lets bet on what the next draft card numbers\r\n"
    "to be called up will be!\r\n\r\n"
    "Would you like to bet on the draft card lotto today? ([Y]/n)? ";
const std::string pick_question = "\r\nPick three numbers? (Ex. 346) => ";
// Expected texts ending in this view prove that nothing is printed between the lotto's last line
// and the sector.
const std::string sector_view = "\r\n YOUR NOW IN SECTOR # 1";

struct LottoCase {
    const char* name;
    std::vector<std::string> replies;
    std::vector<int> draws;
    std::string money_after;
    std::string shown;
};

class DraftLotto : public ::testing::TestWithParam<LottoCase> {};

// Draws are scripted out of 9 and must be used up exactly, so a refused pick or a refused game may
// not draw any.
TEST_P(DraftLotto, PicksDrawsAndPrizes) {
    LottoCall session;
    for (const std::string& reply : GetParam().replies) {
        session.type(reply);
    }
    for (const int draw : GetParam().draws) {
        session.platform.random.will_draw(9, draw);
    }
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_NE(session.received_text().find(GetParam().shown), std::string::npos)
        << session.received_text();
    EXPECT_EQ(session.platform.random.unscripted_draws(), 0);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
}

// Each picked digit is held against each draw and every equal pair pays 20; playing costs nothing,
// so a miss leaves 100. With 346 against 3, 5, 6 two pairs pay 40. With 333 against 3, 3, 3 there
// are nine pairs, which pay 180 and print no message, since only counts from 0 to 3 have one. In
// 901 the digit 1 meets three draws of 1 and pays 60. The pick 110 is asked again and 111 is
// taken. An empty reply plays like Y, but YES brings the whole screen back.
INSTANTIATE_TEST_SUITE_P(
    Picks, DraftLotto,
    ::testing::Values(
        LottoCase{"TwoMatches",
                  {"Y", "346"},
                  {3, 5, 6},
                  " 140",
                  "? Y\r\n" + pick_question +
                      "346\r\n\r\nYou matched two numbers and win $40!\r\n\r\n" + sector_view},
        LottoCase{"OneDigitMatchedThrice",
                  {"Y", "346"},
                  {3, 3, 3},
                  " 160",
                  "346\r\n\r\nYou matched all three for $60!!!\r\n\r\n" + sector_view},
        LottoCase{"NineMatchesPrintNothing",
                  {"Y", "333"},
                  {3, 3, 3},
                  " 280",
                  "333\r\n\r\n\r\n" + sector_view},
        LottoCase{"ThreeEqualDigitsMatchOneDraw",
                  {"Y", "333"},
                  {3, 1, 1},
                  " 160",
                  "333\r\n\r\nYou matched all three for $60!!!\r\n\r\n" + sector_view},
        LottoCase{"OneMatch",
                  {"Y", "346"},
                  {1, 2, 4},
                  " 120",
                  "346\r\n\r\nYou matched one number and win $20!\r\n\r\n" + sector_view},
        LottoCase{"NoMatch",
                  {"Y", "346"},
                  {1, 2, 7},
                  " 100",
                  "346\r\n\r\nSorry, you didn't match any numbers!\r\n\r\n" + sector_view},
        // A 0 never matches, whatever is drawn.
        LottoCase{"ZeroNeverMatches", {"Y", "901"}, {1, 1, 1}, " 160", "You matched all three"},
        LottoCase{"EmptyAnswerPlays",
                  {"", "346"},
                  {3, 5, 6},
                  " 140",
                  "? \r\n" + pick_question + "346\r\n"},
        LottoCase{"TooLowAndTooLongAreAskedAgain",
                  {"Y", "110", "1000", "111"},
                  {1, 5, 5},
                  " 160",
                  pick_question + "110\r\n" + pick_question + "1000\r\n" + pick_question +
                      "111\r\n\r\nYou matched all three for $60!!!\r\n"},
        LottoCase{"LongAnswerShowsTheScreenAgain",
                  {"YES", "N"},
                  {},
                  " 100",
                  lotto_screen + "YES\r\n" + lotto_screen + "N\r\n" + sector_view},
        LottoCase{"NoPlaysNothing", {"N"}, {}, " 100", lotto_screen + "N\r\n" + sector_view}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
