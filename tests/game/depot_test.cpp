// The supply depot over whole calls: the turn of each menu showing, buying and selling a weapon,
// the three stores and the defensive weapons mart, with the roster checked after the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/number_text.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// Walks DUSTY through the supply depot and compares the screens, the turns left and his stored
// entry. DepotCall puts a depot in sector 1; a test calls enter(), queues its replies, and calls
// finish(), which plays the call and hands back the entry written at its end. Screens can be
// inspected only after finish(). The larger groups run one body over a table of replies, where
// each table row must supply the lines for all pauses up to leaving the depot. These strings are
// pieces shared by the expected screens.
const std::string pause = "                         Press [ENTER] to continue...";
// The depot uses two widths, 76 for its headings and 75 for the sale and the end of the weapon
// list. They are not interchangeable in an exact comparison.
const std::string rule76(76, '=');
const std::string rule75(75, '=');

// An entry in army 1 whose weapon is given as stored text, with the leading blank: a blank and 0
// stands for no weapon, a blank and 5 for the Tank.
RosterEntry soldier_with(double money, std::string_view weapon = " 0") {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", money, 1);
    entry.weapon = weapon;
    return entry;
}

// DUSTY in sector 1, which has a depot; `enter` types S and screen 7's pause.
struct DepotCall : PlayingCall {
    // The base is built first, so its game already exists when the sector is stored here. Pass
    // COLOR to test colours; with the default MONO the screens are compared as plain text.
    explicit DepotCall(RosterEntry soldier = soldier_with(100), std::string_view graphics = "MONO")
        : PlayingCall(std::move(soldier), "100", graphics) {
        SectorRecord sector = blank_sector(1);
        sector.depot = "YES";
        game.put_sector(sector);
    }
    // Only queues the two lines; nothing is played until finish().
    void enter() {
        type("S");
        type("");
    }
    // Queues the lines in order. An empty string is a line too, for a pause or an empty reply.
    void replies(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            type(line);
        }
    }
    // R shows the turns left; then the day ends and the roster is written.
    RosterEntry finish() {
        // Needed to be sure of a sector view after the last purchase. It must be queued when the
        // replies have led back to the prompt, or the depot would take the R as a reply.
        type("R");
        quit();
        play();
        // DUSTY is entry 0, and in these tests the roster holds nobody else.
        return game.roster().at(0);
    }
    // True if a sector view anywhere in the call showed this number. The blanks before it and the
    // line end after it make the match exact, so 9 is not found in 99.
    bool shows_turns(int turns) const {
        return received_text().find(" # OF TURNS REMAINING TODAY =  " + std::to_string(turns) +
                                    "\r\n") != std::string::npos;
    }
};

// The whole menu is compared in one piece, from screen 7 to the sector view, which also shows that
// 6 leaves without another pause.
TEST(DepotMenu, ShowsItsItemsAndLeavesAtSix) {
    DepotCall session;
    session.enter();
    session.type("6");
    session.finish();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("<SCREEN7.ASC>" + pause + "\r\n" + rule76 +
                        "\r\n                        SILLY WAZOO'S USED SUPPLY DEPOT\r\n" + rule76 +
                        "\r\n\r\n\r\n WHAT TYPE OF MERCHANDISE ARE YOU INTERESTED IN BUYING? \r\n"
                        "\r\n"
                        "                          1. WEAPONS\r\n"
                        "                          2. LANDMINES\r\n"
                        "                          3. MERCENARY SOLDIERS\r\n"
                        "                          4. TURNS\r\n"
                        "                          5. DEFENSIVE WEAPONS\r\n"
                        "                          6. EXIT THE DEPOT\r\n"
                        "\r\n"
                        "                                 => 6\r\n"
                        "\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    // Looking at the menu and leaving costs a turn although nothing was bought.
    EXPECT_TRUE(session.shows_turns(99));
}

// Replies and the turns they should leave out of 100.
struct TurnCase {
    const char* name;
    std::vector<std::string> replies;  // after screen 7, ending back at the sector view
    int turns_left;
};

class DepotTurns : public ::testing::TestWithParam<TurnCase> {};

// Only a showing of the menu costs a turn: the weapons screen, the list and the sale do not.
TEST_P(DepotTurns, OneTurnForEachShowingOfTheMenu) {
    DepotCall session;
    session.enter();
    session.replies(GetParam().replies);
    session.finish();
    EXPECT_TRUE(session.shows_turns(GetParam().turns_left)) << session.received_text();
    // Each queued line has to be used. A depot that left too early or asked less often would leave
    // lines over.
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

// The turns follow from counting showings. Five replies at the menu, of which only 6 is valid,
// give 100 - 5 = 95. At the weapon list X and 12 repeat the list, not the menu, so it stays at 99.
// BS at the weapons screen is not shortened to B: after a pause it leads back to the menu, a
// second showing, which gives 98.
INSTANTIATE_TEST_SUITE_P(
    Replies, DepotTurns,
    ::testing::Values(TurnCase{"LeaveAtOnce", {"6"}, 99},
                      TurnCase{"EachInvalidReplyShowsTheMenuAgain", {"", "66", "7", "0", "6"}, 95},
                      TurnCase{"WeaponListAndBackOut", {"1", "B", "X", "12", "0"}, 99},
                      // Nothing to sell leads back to the weapons screen; an empty reply leaves.
                      TurnCase{"NothingToSell", {"1", "S", "", ""}, 99},
                      TurnCase{"LongReplyAtTheWeaponsScreen", {"1", "BS", "", "6"}, 98}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The boundary of the price check: 5000 in cash against the Bazooka's 5000 is enough and leaves
// nothing.
TEST(DepotWeapons, CashEqualToThePriceBuysTheWeaponFromTheList) {
    DepotCall session(soldier_with(5000));
    session.enter();
    // 1 opens the weapons screen, B the list, 3 takes the Bazooka, and the empty line answers the
    // pause after the thanks. The purchase then leads out to the sector, not back to the menu.
    session.replies({"1", "B", "3", ""});
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.weapon, " 3");
    EXPECT_EQ(after.money, " 0");
    const std::string text = session.received_text();
    EXPECT_NE(text.find(rule76 + "\r\n                       SILLY WAZOO'S WEAPONS DEPOT\r\n" +
                        rule76 + "\r\n\r\n\r\nWould you like to (B)uy or (S)ell? B\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("Please select from the following quality (One owner) Weapons!\r\n\r\n" + rule76 +
                  "\r\n"
                  "       ITEM                          COST\r\n"
                  "       -----                         ----\r\n"
                  "   1.  Bayonette Knife                 500 \r\n"
                  "   2.  M-1 Rifle                      2000 \r\n"
                  "   3.  Bazooka                        5000 \r\n"
                  "   4.  Howitzer                       7500 \r\n"
                  "   5.  Tank                          10000 \r\n"
                  "   6.  S.L.A.M. Missles              15000 \r\n"
                  "   7.  Chemical Gas                  20000 \r\n"
                  "   8.  Stealth Bomber                30000 \r\n"
                  "   9.  Nuclear Warhead               50000 \r\n"
                  "   0.  EXIT SUPPLY DEPOT         \r\n" +
                  rule75 +
                  "\r\n\r\n\r\nCASH ON HAND =  5000\r\n\r\nWhat do you wish to purchase? 3\r\n"
                  "\r\n" +
                  rule75 +
                  "\r\nThank you for shopping at Silly Wazoo's Supply Depot. Return again "
                  "soon!\r\nYou now have the following Weapon: Bazooka\r\n\r\n" +
                  pause + "\r\n\r\n YOUR NOW IN SECTOR # 1"),
        std::string::npos);
}

// Half a dollar is missing. The cash must be compared with its fraction, since 4999.5 rounded to a
// whole number would pass for 5000.
TEST(DepotWeapons, ShortOfThePriceShowsTheListAgainAndBuysNothing) {
    DepotCall session(soldier_with(4999.5));
    session.enter();
    // The empty line is for the pause after the refusal; 0 then leaves the list that has come up
    // again.
    session.replies({"1", "B", "3", "", "0"});
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.weapon, " 0");
    EXPECT_EQ(after.money, " 4999.5");
    const std::string text = session.received_text();
    EXPECT_NE(text.find("What do you wish to purchase? 3\r\n\r\n"
                        "Sorry but you don't have enough money to buy that!\r\n\r\n" +
                        pause + "\r\nPlease select from the following"),
              std::string::npos);
    // The cash line appears with each showing of the list, before and after the refusal, and keeps
    // its fraction both times.
    EXPECT_EQ(count_of(text, "CASH ON HAND =  4999.5\r\n"), 2u);
}

// 90000 would pay for anything on the list, so it is the owned weapon and not the cash that stops
// him. The first empty line answers the pause, the second leaves the weapons screen.
TEST(DepotWeapons, AnOwnedWeaponBlocksBuyingAndLeadsBackToTheWeaponsScreen) {
    DepotCall session(soldier_with(90000, " 5"));
    session.enter();
    session.replies({"1", "B", "", ""});
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.weapon, " 5");
    EXPECT_EQ(after.money, " 90000");
    const std::string text = session.received_text();
    EXPECT_NE(
        text.find("(S)ell? B\r\n\r\nYOU ALREADY OWN A WEAPON! \r\n"
                  "YOU MUST SELL YOUR PRESENT WEAPON IN ORDER TO UPGRADE!\r\n\r\n\r\n" +
                  pause + "\r\n" + rule76 + "\r\n                       SILLY WAZOO'S WEAPONS"),
        std::string::npos);
    // The warning comes in place of the list; he is not shown prices he cannot use.
    EXPECT_EQ(text.find("Please select from"), std::string::npos);
}

TEST(DepotWeapons, YellowWarningLineKeepsItsColour) {
    DepotCall session(soldier_with(100, " 5"), "COLOR");
    session.enter();
    session.replies({"1", "B", "", ""});
    session.finish();
    // Reads received(), which keeps the colour codes. The yellow is set once, ahead of the first
    // line, and no code may stand between the two lines, so the second is yellow as well.
    EXPECT_NE(session.received().find("\x1b[1;33;40mYOU ALREADY OWN A WEAPON! \r\n"
                                      "YOU MUST SELL YOUR PRESENT WEAPON IN ORDER TO UPGRADE!\r\n"),
              std::string::npos);
}

// One answer to the offer for the Tank, with the weapon, the cash and the screen it leads to.
struct SaleCase {
    const char* name;
    // The pause belongs here only for answers that cause one: a sale and an improper answer do, a
    // refusal does not.
    std::vector<std::string> replies;  // to the offer, and the pause that follows if any
    std::string weapon_after;
    std::string money_after;
    // Has to reach up to the sector view, whose opening the test appends.
    std::string tail;  // what follows the question and the reply
};

class DepotSale : public ::testing::TestWithParam<SaleCase> {};

// The Tank lying in the sector as well: a sale at the depot never hands it over.
TEST_P(DepotSale, TheTankIsOfferedForHalfItsPrice) {
    DepotCall session(soldier_with(100, " 5"));
    SectorRecord sector = session.game.sector(1);
    // Weapon 7 lies in the sector while the soldier owns 5. As the numbers differ, a sale that
    // took or replaced the weapon on the ground would show.
    sector.weapon_here = 7;
    // The sector was read, changed in one field and is stored again, which keeps the depot set up
    // by DepotCall.
    session.game.put_sector(sector);
    session.enter();
    session.replies({"1", "S"});
    session.replies(GetParam().replies);
    // Typed at the command prompt, not at the offer: each table row has already led back to the
    // sector.
    session.type("Y");  // the statistics show the weapon's name
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.weapon, GetParam().weapon_after);
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_EQ(session.game.sector(1).weapon_here, 7);
    const std::string text = session.received_text();
    const std::string red_rule(75, '=');
    EXPECT_NE(
        text.find("(S)ell? S\r\n" + red_rule +
                  "\r\n                            SILLY WAZOO'S SALE 'A RAMA\r\n" + red_rule +
                  "\r\n\r\nYOU NOW OWN A Tank\r\n"
                  "WE OFFER YOU TODAY ONLY THE FOLLOWING PRICE FOR IT!\r\n"
                  "               << $5000 >>\r\n\r\n"
                  "DO YOU ACCEPT THIS OFFER? (Y) es Or (N)o ? " +
                  GetParam().tail + "\r\n YOUR NOW IN SECTOR # 1"),
        std::string::npos);
    EXPECT_NE(text.find("Weapon Owned = " +
                        std::string(GetParam().weapon_after == " 0" ? "NONE" : "Tank") + "\r\n"),
              std::string::npos);
}

// Only Y sells. The empty reply counts as a refusal and leaves at once, like N. YES is too long to
// be a Y: it gets a message and a pause, and the Tank stays with him.
INSTANTIATE_TEST_SUITE_P(
    Replies, DepotSale,
    ::testing::Values(SaleCase{"Accepted",
                               {"Y", ""},
                               " 0",
                               " 5100",
                               "Y\r\n\r\nSOLD!!!! YOU NOW HAVE ON HAND $ 5100\r\n\r\n" + pause +
                                   "\r\n"},
                      SaleCase{"Declined", {"N"}, " 5", " 100", "N\r\n"},
                      SaleCase{"Empty", {""}, " 5", " 100", "\r\n"},
                      SaleCase{"TooLong",
                               {"YES", ""},
                               " 5",
                               " 100",
                               "YES\r\n\r\nNOT A PROPER SELECTION!" + pause + "\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The texts in which the three stores differ, and the menu number that opens each one.
struct StoreCase {
    const char* name;
    std::string choice;
    // Holds its leading blanks, since the title line is compared exactly.
    std::string title;
    std::string price_line;
    std::string cash_label;
    std::string question;
    // The new total, not the quantity bought: 3 + 2 = 5 for landmines and soldiers. The turns are
    // counted from the call instead.
    std::string success;  // after buying 2 from a count of 3
};

class DepotStores : public ::testing::TestWithParam<StoreCase> {};

// One body serves the three stores: the same two replies, with the price and the affected count
// picked by the menu number.
TEST_P(DepotStores, FourCharactersShowTheStoreAgainThenTwoAreBought) {
    RosterEntry soldier = soldier_with(1000);
    // Both counts start at 3, so buying in one store also shows that the other count is not
    // touched.
    soldier.landmines = " 3";
    soldier.mercenaries = " 3";
    DepotCall session(soldier);
    session.enter();
    // 1000 has one character too many. The store appears again without a message or a pause, so 2
    // can follow directly.
    session.replies({GetParam().choice, "1000", "2"});
    const RosterEntry after = session.finish();
    const std::string screen = rule76 + "\r\n" + GetParam().title + "\r\n" + rule76 +
                               "\r\n\r\n\r\n" + GetParam().price_line + "EACH!! \r\n\r\n" +
                               GetParam().cash_label + " 1000 ON HAND.\r\n\r\n" +
                               GetParam().question + "(E To Exit)? ";
    const std::string text = session.received_text();
    EXPECT_NE(text.find(screen + "1000\r\n" + screen + "2\r\n\r\n\r\n" + GetParam().success +
                        "\r\n\r\n\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos)
        << text;
    // Turns cost 20 and the others 200, so two of them leave 960 or 600 out of 1000.
    const double price = GetParam().choice == "4" ? 20 : 200;
    EXPECT_EQ(after.money, number_text(1000 - 2 * price));
    // Choice 4 changes neither of these counts; turns are not bought into the landmines or the
    // mercenaries.
    EXPECT_EQ(after.landmines, GetParam().choice == "2" ? " 5" : " 3");
    EXPECT_EQ(after.mercenaries, GetParam().choice == "3" ? " 5" : " 3");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DepotStores,
    ::testing::Values(
        StoreCase{"Landmines", "2", "                             THE LANDMINE'S ARE US STORE",
                  "        LANDMINES COST $200 ", "        YOU HAVE $",
                  "        HOW MANY LANDMINES DO YOU WISH TO PURCHASE",
                  " OK SOLDIER! YOU NOW OWN  5 LANDMINE(S)!"},
        StoreCase{"Mercenaries", "3", "                      SOLDIER OF FORTUNE EMPLOYMENT OFFICE",
                  "      COST TO HIRE EACH MERCENARY SOLDIER $200 ", "      YOU HAVE $",
                  "      HOW MANY SOLDIERS DO YOU WISH TO PURCHASE",
                  " OK MATE! YOU NOW HAVE HIRED  5 SOLDIERS(S)!"},
        // 100 turns, one spent on the menu, two bought.
        StoreCase{"Turns", "4", "                  SILLY WAZOO'S PRE-OWNED TURN SALES",
                  "      COST PER TURN IS $20 ", "      YOU HAVE $",
                  "      HOW MANY TURNS DO YOU WISH TO PURCHASE",
                  " OK SOLDIER! YOU NOW HAVE  101 TURN(S)!"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Only the number is red, its leading blank included; the words on both sides are white. The codes
// are why received() is read here and not received_text().
TEST(DepotStores, TheNewCountIsInRedForAColourCaller) {
    DepotCall session(soldier_with(1000), "COLOR");
    session.enter();
    session.replies({"2", "1"});
    session.finish();
    EXPECT_NE(session.received().find("\x1b[1;37;40m OK SOLDIER! YOU NOW OWN \x1b[1;31;40m 1"
                                      "\x1b[1;37;40m LANDMINE(S)!\r\n"),
              std::string::npos);
}

// One visit to the landmine store, from the cash and mines he enters with to those he leaves with.
struct LandmineCase {
    const char* name;
    double money;
    std::string landmines;
    // A refusal needs an empty line for its pause and then E. A purchase leaves the store by
    // itself, so nothing may follow it.
    std::vector<std::string> replies;  // after choosing the store, up to leaving it
    std::string landmines_after;
    std::string money_after;
    // Begins with the echo of the first reply, because the test puts the question directly in
    // front of it.
    std::string shown;  // the reply and what follows it
};

class LandmineStore : public ::testing::TestWithParam<LandmineCase> {};

// Checks quantities at the landmine price of 200. The replies must be used up exactly, which
// proves that a refusal stays in the store and that a purchase leaves it.
TEST_P(LandmineStore, QuantitiesAndRefusals) {
    RosterEntry soldier = soldier_with(GetParam().money);
    soldier.landmines = GetParam().landmines;
    DepotCall session(soldier);
    session.enter();
    session.type("2");
    session.replies(GetParam().replies);
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.landmines, GetParam().landmines_after);
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_NE(session.received_text().find("PURCHASE(E To Exit)? " + GetParam().shown),
              std::string::npos)
        << session.received_text();
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

// The refusals end in the rule that opens the store's screen, so finding one also shows that the
// store came up again. The strings are built from pause and rule76 and have to stay below them:
// within a file such constants are initialised in the order they are written.
const std::string no_negative =
    "\r\n\r\n NO NEGATIVE NUMBERS!\r\n\r\n\r\n" + pause + "\r\n" + rule76;
const std::string too_little_money =
    "\r\n\r\n YOU DON'T HAVE THAT MUCH MONEY ON HAND!\r\n\r\n\r\n" + pause + "\r\n" + rule76;
const std::string cannot_carry =
    "\r\n\r\n YOU CAN'T CARRY THAT MANY!\r\n\r\n\r\n" + pause + "\r\n" + rule76;

// Zero and the empty reply are refused like -5, with the message for negative numbers. 999 mines
// cost 199800. With 2.5 the cost is 500, unrounded, while the new total is rounded, a half going
// to the even number: 6.5 and 5.5 both give 6. The total may reach 32767: 31768 + 999 is accepted,
// 31769 + 999 is not. 9E9 reads as nine billion; 1e15 dollars would pay for that, so it is the
// limit on the count that refuses it.
INSTANTIATE_TEST_SUITE_P(
    Replies, LandmineStore,
    ::testing::Values(
        LandmineCase{"OneWithExactlyTwoHundred",
                     200,
                     " 0",
                     {"1"},
                     " 1",
                     " 0",
                     "1\r\n\r\n\r\n OK SOLDIER! YOU NOW OWN  1 LANDMINE(S)!\r\n"},
        LandmineCase{"Zero", 200, " 0", {"0", "", "E"}, " 0", " 200", "0" + no_negative},
        LandmineCase{"Empty", 200, " 0", {"", "", "E"}, " 0", " 200", no_negative},
        LandmineCase{"Negative", 200, " 0", {"-5", "", "E"}, " 0", " 200", "-5" + no_negative},
        LandmineCase{
            "FourCharacters", 1e6, " 0", {"1000", "E"}, " 0", " 1000000", "1000\r\n" + rule76},
        LandmineCase{"NineHundredNinetyNine",
                     199800,
                     " 0",
                     {"999"},
                     " 999",
                     " 0",
                     "999\r\n\r\n\r\n OK SOLDIER! YOU NOW OWN  999 LANDMINE(S)!"},
        LandmineCase{
            "MoreThanTheCash", 399, " 0", {"2", "", "E"}, " 0", " 399", "2" + too_little_money},
        // The rounded sum: 4 + 2.5 gives 4 + 2, 3 + 2.5 gives 3 + 3; $500 either way.
        LandmineCase{"TwoAndAHalfFromAnEvenCount",
                     1000,
                     " 4",
                     {"2.5"},
                     " 6",
                     " 500",
                     "2.5\r\n\r\n\r\n OK SOLDIER! YOU NOW OWN  6 LANDMINE(S)!"},
        LandmineCase{"TwoAndAHalfFromAnOddCount",
                     1000,
                     " 3",
                     {"2.5"},
                     " 6",
                     " 500",
                     "2.5\r\n\r\n\r\n OK SOLDIER! YOU NOW OWN  6 LANDMINE(S)!"},
        LandmineCase{"UpToTheLargestCount",
                     1e6,
                     " 31768",
                     {"999"},
                     " 32767",
                     " 800200",
                     "999\r\n\r\n\r\n OK SOLDIER! YOU NOW OWN  32767 LANDMINE(S)!"},
        LandmineCase{"PastTheLargestCount",
                     1e6,
                     " 31769",
                     {"999", "", "E"},
                     " 31769",
                     " 1000000",
                     "999" + cannot_carry},
        // Three characters can still say nine billion.
        LandmineCase{"PastTheLargestCountInThreeCharacters",
                     1e15,
                     " 0",
                     {"9E9", "", "E"},
                     " 0",
                     " 1000000000000000",
                     "9E9" + cannot_carry}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Here the quantity itself is rounded before it is priced: 2.5 becomes 2, which costs 80 and
// leaves 20 of the 100. The landmine store differs, as it charges for the full 2.5.
TEST(DefensiveMart, ShowsItsItemsAndBuysTwoGasMasksForTwoAndAHalf) {
    RosterEntry soldier = soldier_with(100);
    // One patriot to begin with, so that the final message shows both counts and the purchase of
    // gas masks can be seen to leave this one alone.
    soldier.patriots = " 1";
    DepotCall session(soldier);
    session.enter();
    // 5 opens the mart, 1 chooses gas masks and 2.5 is the quantity. No pause follows a purchase.
    session.replies({"5", "1", "2.5"});
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.gas_masks, " 2");
    EXPECT_EQ(after.patriots, " 1");
    EXPECT_EQ(after.money, " 20");
    EXPECT_NE(session.received_text().find(
                  rule76 + "\r\n                       DEFENSIVE WEAPONS MART\r\n" + rule76 +
                  "\r\n\r\n\r\n  GAS MASKS AND PATRIOT MISSLES COST  $40 EACH!! \r\n\r\n"
                  "  YOU HAVE $ 100 ON HAND.\r\n\r\n\r\n"
                  "                     1. BUY GAS MASKS\r\n"
                  "                     2. BUY PATRIOT MISSLES\r\n"
                  "                     3. LEAVE STORE\r\n"
                  "                     => 1\r\n"
                  "\r\n      HOW MANY GAS MASKS DO YOU WISH TO PURCHASE? 2.5\r\n\r\n\r\n"
                  " OK SOLDIER! YOU NOW HAVE  2 GAS MASK(S) AND  1 PATRIOT MISSLE(S)!\r\n\r\n"
                  "\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
}

// One visit to the mart, with both counts checked, since a purchase must change only the one
// chosen.
struct MartCase {
    const char* name;
    double money;
    std::string patriots;
    // The first line picks the item and the second gives the quantity. After a refusal come an
    // empty line, if there is a pause, and 3 to leave.
    std::vector<std::string> replies;  // from the mart's choice on, up to leaving it
    std::string gas_masks_after;
    std::string patriots_after;
    std::string money_after;
    std::string shown;
};

class DefensiveMartReplies : public ::testing::TestWithParam<MartCase> {};

// The counterpart of the landmine test at 40 apiece. What it adds is the choice of item ahead of
// the quantity, and the replies that show the mart again instead of leaving it.
TEST_P(DefensiveMartReplies, QuantitiesAndRefusals) {
    RosterEntry soldier = soldier_with(GetParam().money);
    soldier.patriots = GetParam().patriots;
    DepotCall session(soldier);
    session.enter();
    session.type("5");
    session.replies(GetParam().replies);
    const RosterEntry after = session.finish();
    EXPECT_EQ(after.gas_masks, GetParam().gas_masks_after);
    EXPECT_EQ(after.patriots, GetParam().patriots_after);
    EXPECT_EQ(after.money, GetParam().money_after);
    EXPECT_NE(session.received_text().find(GetParam().shown), std::string::npos)
        << session.received_text();
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

// Starts with the line end that closes the echo or the pause before it, so it can follow either
// one directly.
const std::string mart_again =
    "\r\n" + rule76 + "\r\n                       DEFENSIVE WEAPONS MART";

// A single 0 leaves for the sector, whereas 00 is a quantity below one and is refused with a
// pause. 1000 is too long and repeats the mart in silence, though 1e6 would pay for it. 999 masks
// cost 39960, the whole purse; two patriots at 80 are refused to a man with 79. A choice other
// than 1, 2 or 3 repeats the mart without a pause, so 4 and the empty line are two separate
// replies. One patriot more than 32767 is refused.
INSTANTIATE_TEST_SUITE_P(
    Replies, DefensiveMartReplies,
    ::testing::Values(
        MartCase{"NineHundredNinetyNineGasMasks",
                 39960,
                 " 0",
                 {"1", "999"},
                 " 999",
                 " 0",
                 " 0",
                 "PURCHASE? 999\r\n\r\n\r\n OK SOLDIER! YOU NOW HAVE  999 GAS MASK(S) AND  0 "
                 "PATRIOT MISSLE(S)!"},
        MartCase{"OnePatriot",
                 40,
                 " 0",
                 {"2", "1"},
                 " 0",
                 " 1",
                 " 0",
                 "      HOW MANY PATRIOT MISSLES DO YOU WISH TO PURCHASE? 1\r\n\r\n\r\n OK "
                 "SOLDIER! YOU NOW HAVE  0 GAS MASK(S) AND  1 PATRIOT MISSLE(S)!"},
        MartCase{"ZeroLeaves",
                 40,
                 " 0",
                 {"1", "0"},
                 " 0",
                 " 0",
                 " 40",
                 "PURCHASE? 0\r\n\r\n YOUR NOW IN SECTOR # 1"},
        MartCase{"ZeroZeroIsBelowOne",
                 40,
                 " 0",
                 {"1", "00", "", "3"},
                 " 0",
                 " 0",
                 " 40",
                 "PURCHASE? 00\r\n\r\n NO NEGATIVE NUMBERS!\r\n\r\n\r\n" + pause + mart_again},
        MartCase{"FourCharactersShowTheMartAgain",
                 1e6,
                 " 0",
                 {"1", "1000", "3"},
                 " 0",
                 " 0",
                 " 1000000",
                 "PURCHASE? 1000" + mart_again},
        MartCase{"MoreThanTheCash",
                 79,
                 " 0",
                 {"2", "2", "", "3"},
                 " 0",
                 " 0",
                 " 79",
                 "PURCHASE? 2\r\n\r\n YOU DON'T HAVE THAT MUCH MONEY ON HAND!\r\n\r\n\r\n" + pause +
                     mart_again},
        MartCase{"OtherChoicesShowTheMartAgain",
                 40,
                 " 0",
                 {"4", "", "3"},
                 " 0",
                 " 0",
                 " 40",
                 "=> 4" + mart_again},
        MartCase{
            "PastTheLargestCount",
            1e6,
            " 32767",
            {"2", "1", "", "3"},
            " 0",
            " 32767",
            " 1000000",
            "PURCHASE? 1\r\n\r\n YOU CAN'T CARRY THAT MANY!\r\n\r\n\r\n" + pause + mart_again}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
