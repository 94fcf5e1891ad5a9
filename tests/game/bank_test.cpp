// The Swiss bank over whole calls: withdrawals and deposits with their balances, the refusals in
// their order, and the one turn a visit costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// The bank's pause line, 25 blanks before the words. It is a part of `not_proper` below, so it
// must stay defined above it: constants of one file are initialised in the order they stand.
const std::string pause = "                         Press [ENTER] to continue...";

// Balances are set as the roster's own text, after `roster_entry` is given a money of 0 that is
// then overwritten. This lets a test state both exactly, with the leading blank the roster keeps
// (" 10") and fractions without a zero before the point (" .5").
RosterEntry soldier_with(std::string_view money, std::string_view bank) {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 0, 1);
    entry.money = money;
    entry.bank = bank;
    return entry;
}

// The replies are queued before `play` runs the call: W at the prompt opens the bank, the second W
// chooses to withdraw, and 500 empties the account, so 10 + 500 = 510 and 500 - 500 = 0. R follows
// with no empty line before it, because a completed withdrawal does not pause.
TEST(Bank, WithdrawingTheWholeAccountShowsTheBalancesAndTheBarePrompt) {
    PlayingCall session(soldier_with(" 10", " 500"));
    session.type("W");
    session.type("W");
    session.type("500");
    session.type("R");
    session.quit();
    session.play();
    const RosterEntry after = session.game.roster().at(0);
    EXPECT_EQ(after.money, " 510");
    EXPECT_EQ(after.bank, " 0");
    const std::string text = session.received_text();
    // One unbroken stretch from the echoed W to the echoed R, so anything printed between the
    // thanks and the next prompt, a pause or a sector view, would fail the match.
    EXPECT_NE(text.find("W\r\n                          SWISS BANK AND TRUST \r\n" +
                        std::string(76, '=') +
                        "\r\n\r\n"
                        "YOUR BANK ACCOUNT = $ 500\r\n"
                        "MONEY YOU POSSESS = $ 10\r\n\r\n"
                        "Would you like to (W)ithdraw or (D)eposit money? W\r\n"
                        "\r\nHow much do you wish to withdraw? 500\r\n"
                        "\r\nThank you for your withdraw!\r\n\r\n"
                        "Money on your possession = $ 510\r\n"
                        "Money in your bank account = $ 0\r\n" +
                        std::string(44, '=') +
                        "\r\n\r\n"
                        "\r\n Your Command (? for Help) => R\r\n"),
              std::string::npos);
    // Back at the prompt, not the sector view; the reprint shows the turn spent.
    EXPECT_EQ(count_of(text, " YOUR NOW IN SECTOR #"), 2u);
    EXPECT_NE(text.find(" # OF TURNS REMAINING TODAY =  99\r\n"), std::string::npos);
}

// The first visit moves half a dollar: 10 - 0.5 = 9.5 on hand and .5 in the bank. The second visit
// is there to show those stored fractions read back in its heading; X then ends it with a refusal,
// and the empty line answers that refusal's pause.
TEST(Bank, HalfADollarDepositedLeavesFractionalBalances) {
    PlayingCall session(soldier_with(" 10", " 0"));
    session.type("W");
    session.type("D");
    session.type("0.5");
    session.type("W");
    session.type("X");
    session.type("");
    session.quit();
    session.play();
    const RosterEntry after = session.game.roster().at(0);
    EXPECT_EQ(after.money, " 9.5");
    EXPECT_EQ(after.bank, " .5");
    const std::string text = session.received_text();
    EXPECT_NE(text.find("How much do you wish to deposit? 0.5\r\n"
                        "\r\nThank you for your deposit!\r\n\r\n"
                        "Money on your possession = $ 9.5\r\n"
                        "Money in your bank account = $ .5\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("YOUR BANK ACCOUNT = $ .5\r\nMONEY YOU POSSESS = $ 9.5\r\n"),
              std::string::npos);
    // Two visits, two turns, whatever became of the second.
    EXPECT_NE(text.find(" # OF TURNS REMAINING TODAY =  98\r\n"), std::string::npos);
}

// One visit that moves no money: in each row of the table the balances afterwards equal those
// before.
struct RefusalCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::string money;
    std::string bank;
    std::vector<std::string> replies;  // after W, ending back at the sector view
    std::string shown;                 // from the reply to the choice on
    std::string money_after;
    std::string bank_after;
};

class BankRefusals : public ::testing::TestWithParam<RefusalCase> {};

// However many amounts are turned down inside one visit, the sector view that follows must read
// 99, the same as after a single successful visit.
TEST_P(BankRefusals, EachVisitCostsOneTurn) {
    PlayingCall session(soldier_with(GetParam().money, GetParam().bank));
    session.type("W");
    for (const std::string& reply : GetParam().replies) {
        session.type(reply);
    }
    // Quitting is a command, so the replies must already have brought the call out of the bank;
    // otherwise its keys would answer the bank's questions.
    session.quit();
    session.play();
    const RosterEntry after = session.game.roster().at(0);
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_EQ(after.bank, GetParam().bank_after);
    const std::string text = session.received_text();
    // The prefix ties the expected text to the bank's question, so `shown` has to begin with the
    // echoed choice, as in "WD" or "W".
    EXPECT_NE(text.find("(D)eposit money? " + GetParam().shown), std::string::npos) << text;
    EXPECT_NE(text.find(" # OF TURNS REMAINING TODAY =  99\r\n"), std::string::npos);
    // Nothing typed may remain unread, which catches a row listing more replies than the visit
    // asks for.
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

// This refusal ends the visit: after the pause comes the sector view, not the bare prompt that
// follows a completed withdrawal.
const std::string not_proper =
    "\r\n\r\nNot a proper selection!\r\n" + pause + "\r\n\r\n YOUR NOW IN SECTOR # 1";

// Two refusals are told apart. An amount above the balance gets its own message, a pause and the
// same question again; an improper one ends the visit. So 123456789 against 1000000000 is within
// the balance and ends it, while against 500 it is asked again, as is 600, until 0 ends it. For
// deposits 10.01 exceeds 10 by a cent and is asked again, and the empty amount ends the visit.
// Each "" after a refused reply answers a pause.
INSTANTIATE_TEST_SUITE_P(
    Replies, BankRefusals,
    ::testing::Values(
        RefusalCase{"TwoLetterChoice", " 10", " 10", {"WD", ""}, "WD" + not_proper, " 10", " 10"},
        RefusalCase{"OtherChoice", " 10", " 10", {"X", ""}, "X" + not_proper, " 10", " 10"},
        RefusalCase{"EmptyAmount",
                    " 10",
                    " 10",
                    {"W", "", ""},
                    "W\r\n\r\nHow much do you wish to withdraw? " + not_proper,
                    " 10",
                    " 10"},
        RefusalCase{"NegativeDeposit",
                    " 10",
                    " 10",
                    {"D", "-5", ""},
                    "D\r\n\r\nHow much do you wish to deposit? -5" + not_proper,
                    " 10",
                    " 10"},
        RefusalCase{"NineDigitsWithinTheBalance",
                    " 10",
                    " 1000000000",
                    {"W", "123456789", ""},
                    "W\r\n\r\nHow much do you wish to withdraw? 123456789" + not_proper,
                    " 10",
                    " 1000000000"},
        // The balance is tested first: the question again, then the visit goes on.
        RefusalCase{"NineDigitsAboveTheBalance",
                    " 10",
                    " 500",
                    {"W", "123456789", "", "600", "", "0", ""},
                    "W\r\n\r\nHow much do you wish to withdraw? 123456789\r\n\r\n"
                    "You don't have that much money in the bank!\r\n\r\n" +
                        pause +
                        "\r\n\r\nHow much do you wish to withdraw? 600\r\n\r\n"
                        "You don't have that much money in the bank!\r\n\r\n" +
                        pause + "\r\n\r\nHow much do you wish to withdraw? 0" + not_proper,
                    " 10",
                    " 500"},
        RefusalCase{"DepositAboveTheCash",
                    " 10",
                    " 0",
                    {"D", "10.01", "", "11111111", "", "", ""},
                    "D\r\n\r\nHow much do you wish to deposit? 10.01\r\n\r\n"
                    "You don't have that much money on you!\r\n\r\n" +
                        pause +
                        "\r\n\r\nHow much do you wish to deposit? 11111111\r\n\r\n"
                        "You don't have that much money on you!\r\n\r\n" +
                        pause + "\r\n\r\nHow much do you wish to deposit? " + not_proper,
                    " 10",
                    " 0"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
