// The sector actions: picking up, searching pockets, landmines, re-opening an enterprise, guards,
// and the checks before a take-over.
#include <gtest/gtest.h>

#include "records/number_text.h"
#include "tests/game/playing.h"
#include "tests/game/turns_shown.h"

namespace sandmyre::testing {
namespace {

// Types the lines, then R to show the turns left, then quits.
void play_lines(PlayingCall& session, std::initializer_list<std::string_view> lines) {
    // Queues only; the call runs in play() below, so sectors and scripted draws must be set before
    // this function is called. An empty list is fine for tests that have typed their own lines.
    for (std::string_view line : lines) {
        session.type(line);
    }
    // Placed after the lines so that the last count shown is the one left after the actions.
    session.type("R");
    session.quit();
    session.play();
}

// One P takes both: the money makes 100 + 120 = 220 and weapon 3 is a Bazooka. The second P proves
// that both are really gone from the sector, with a message for each, and the full 100 turns show
// that neither P was charged.
TEST(PickUp, TakesMoneyAndWeaponAtOnceForNoTurnAndThenFindsNeither) {
    PlayingCall session;
    SectorRecord sector = blank_sector(1);
    sector.money_here = 120;
    sector.weapon_here = 3;
    session.game.put_sector(sector);
    play_lines(session, {"P", "P"});
    const std::string text = session.received_text();
    EXPECT_NE(text.find("P\r\n\r\n YOU GRAB $ 120!!!!\r\n\r\n"
                        "\r\nYou are now the proud owner of a Bazooka !!!!\r\n"
                        "\r\n Your Command (? for Help) => P\r\n"
                        "\r\n There is no money in the sector to Pick Up!!!\r\n"
                        "\r\n There is no weapon in the sector to Pick Up!!!\r\n"),
              std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 100");
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.money_here, 0);
    EXPECT_EQ(after.weapon_here, 0);
    const RosterEntry soldier = session.game.roster().at(0);
    EXPECT_EQ(soldier.money, " 220");
    EXPECT_EQ(soldier.weapon, " 3");
}

// weapon_here is a number as in the sector record, owned_weapon the roster's text with its leading
// space; each is also the value expected after the call.
struct OwnedWeaponCase {
    const char* name;
    int weapon_here;
    std::string owned_weapon;
    std::vector<std::string> answers;
    std::string message;
};

class PickUpRefusals : public ::testing::TestWithParam<OwnedWeaponCase> {};

// The answers are queued straight after P because the question about selling follows at once. R is
// left out, since no turns are checked here.
TEST_P(PickUpRefusals, LeaveBothWeaponsWhereTheyAre) {
    const OwnedWeaponCase& refusal = GetParam();
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 100, 1);
    entry.weapon = refusal.owned_weapon;
    PlayingCall session(entry);
    SectorRecord sector = blank_sector(1);
    sector.weapon_here = static_cast<std::int16_t>(refusal.weapon_here);
    session.game.put_sector(sector);
    session.type("P");
    for (const std::string& answer : refusal.answers) {
        session.type(answer);
    }
    session.quit();
    session.play();
    // The prompt must follow the message directly, so a refused pick-up can't go on to print a
    // sale or a hand-over.
    EXPECT_NE(session.received_text().find(refusal.message + "\r\n Your Command"),
              std::string::npos);
    EXPECT_EQ(session.game.sector(1).weapon_here, refusal.weapon_here);
    EXPECT_EQ(session.game.roster().at(0).weapon, refusal.owned_weapon);
}

// NO is not taken as a refusal because it is longer than one letter: the question comes again in
// full, and only N ends it. Weapon 12 gets the same message as an empty sector, yet its number
// must remain in the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpRefusals,
    ::testing::Values(
        OwnedWeaponCase{"OwnWeaponKeptWhenSaleRefused",
                        5,
                        " 1",
                        {"NO", "N"},
                        "\r\n You already own a weapon! You must sell yours first!\r\n"
                        " Do you wish to sell yours? (Y/n)NO\r\n"
                        "\r\n You already own a weapon! You must sell yours first!\r\n"
                        " Do you wish to sell yours? (Y/n)N\r\n"},
        // A weapon number without a name is nothing to carry.
        OwnedWeaponCase{"UnknownWeaponStaysInTheSector",
                        12,
                        " 0",
                        {},
                        "\r\n There is no weapon in the sector to Pick Up!!!\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The whole entry is built here because PlayingCall takes it in its constructor, before the body
// of TankOverBazooka runs.
RosterEntry soldier_with_a_tank() {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 100, 1);
    entry.weapon = " 5";
    return entry;
}

// DUSTY owns a Tank (sold for $5,000) and finds a Bazooka lying in his sector, where a depot
// stands.
struct TankOverBazooka : PlayingCall {
    // The base is complete at this point, so game can already take the sector. The depot plays no
    // part in P; it is there for the test that sells the Tank later with S.
    TankOverBazooka() : PlayingCall(soldier_with_a_tank()) {
        SectorRecord sector = blank_sector(1);
        sector.weapon_here = 3;
        sector.depot = "YES";
        game.put_sector(sector);
    }
};

// Selling inside P and being handed the Bazooka are one step for the player: 100 + 5000 = 5100,
// and his weapon goes from 5 to 3.
TEST(PickUpSale, AcceptedSaleHandsOverTheWeaponLyingInTheSector) {
    TankOverBazooka session;
    session.type("P");
    session.type("");   // an empty answer sells
    session.type("Y");  // the offer accepted
    session.type("");   // the pause after the sale
    // This check runs during the call, not here, where the sector still holds the Bazooka. It
    // shows that the weapon leaves the sector with the hand-over and not just when the call ends.
    session.meanwhile([&] { EXPECT_EQ(session.game.sector(1).weapon_here, 0); });
    session.quit();
    session.play();
    EXPECT_NE(
        session.received_text().find("SOLD!!!! YOU NOW HAVE ON HAND $ 5100\r\n\r\n"
                                     "OK, You Sold Your Weapon and Now Own a  Bazooka!!!!\r\n"),
        std::string::npos);
    const RosterEntry soldier = session.game.roster().at(0);
    EXPECT_EQ(soldier.weapon, " 3");
    EXPECT_EQ(soldier.money, " 5100");
}

// After the declined sale the pick-up must be forgotten. If it were still pending, the sale at the
// depot would hand over the Bazooka; instead he ends with no weapon, 5100 in cash, and the 3 still
// in the sector.
TEST(PickUpSale, DeclinedSaleKeepsBothWeaponsAndALaterSaleAtTheDepotHandsOverNothing) {
    TankOverBazooka session;
    for (const char* line : {"P", "", "N",                   // the sale declined
                             "S", "", "1", "S", "Y", ""}) {  // the Tank sold at the depot
        session.type(line);
    }
    session.quit();
    session.play();
    EXPECT_EQ(session.received_text().find("Now Own a"), std::string::npos);
    EXPECT_EQ(session.game.sector(1).weapon_here, 3);
    const RosterEntry soldier = session.game.roster().at(0);
    EXPECT_EQ(soldier.weapon, " 0");
    EXPECT_EQ(soldier.money, " 5100");
}

// The limit counts searches and not finds, since a search that yields 0 dollars uses up one of the
// 19 as well. The five finds add up to 41, so three rounds give 123, four more give 41, and 100 +
// 164 = 264.
TEST(SearchPockets, NineteenFindsInACallAndEverySearchCostsATurn) {
    PlayingCall session;
    // Scripts the draws 1 to 5 three times and then 1 to 4, which is exactly 19.
    for (int search = 0; search < 19; ++search) {
        session.platform.random.will_draw(5, search % 5 + 1);
    }
    // Two searches more than the limit: they find nothing but are still charged, so 100 - 21 = 79
    // turns remain.
    for (int search = 0; search < 21; ++search) {
        session.type("O");
    }
    play_lines(session, {});
    const std::string text = session.received_text();
    EXPECT_NE(text.find("O\r\n\r\n\r\n You search the pants pockets of a fallen soldier and find "
                        "20 dollars in  coins!\r\n"),
              std::string::npos);
    EXPECT_EQ(count_of(text, " You search the pants pockets"), 19u);
    EXPECT_EQ(count_of(text,
                       "O\r\n\r\nSorry, you have gone through all the pockets there are!\r\n"
                       "\r\n Your Command"),
              2u);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
    EXPECT_EQ(last_turns_shown(text), " 79");
    // Finds of 5, 20, 10, 6 and 0 dollars, three times over and then four more.
    EXPECT_EQ(session.game.roster().at(0).money, " 264");
}

// The sector's texts are compared trimmed, so landmine_after and owner_after have no padding,
// while the roster's counts keep their leading space.
struct LandmineCase {
    const char* name;
    std::string landmines;
    std::string landmine;
    std::string owner;
    std::string message;
    std::string turns_after;
    std::string landmines_after;
    std::string landmine_after;
    std::string owner_after;
};

class Landmines : public ::testing::TestWithParam<LandmineCase> {};

// The message has to run from the echoed B to the next prompt, so nothing else may be printed in
// between.
TEST_P(Landmines, OneMineASectorAndATurnWhenSet) {
    const LandmineCase& mine = GetParam();
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 100, 1);
    entry.landmines = mine.landmines;
    PlayingCall session(entry);
    SectorRecord sector = blank_sector(1);
    sector.landmine = mine.landmine;
    sector.landmine_owner = mine.owner;
    session.game.put_sector(sector);
    play_lines(session, {"B"});
    const std::string text = session.received_text();
    EXPECT_NE(text.find("B\r\n" + mine.message + "\r\n Your Command"), std::string::npos);
    EXPECT_EQ(last_turns_shown(text), mine.turns_after);
    EXPECT_EQ(session.game.roster().at(0).landmines, mine.landmines_after);
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.landmine.trimmed(), mine.landmine_after);
    EXPECT_EQ(after.landmine_owner.trimmed(), mine.owner_after);
}

// Both refusals leave the turns at 100 and the count of mines as it was. Setting one takes a turn
// and a mine, 2 - 1 = 1, and writes DUSTY into the sector as its owner.
INSTANTIATE_TEST_SUITE_P(
    Cases, Landmines,
    ::testing::Values(
        LandmineCase{"NoneOwned", " 0", "NO", "",
                     "\r\nYou don't own any Landmines! Go buy some!\r\n\r\n", " 100", " 0", "NO",
                     ""},
        // Another soldier's mine goes off when the sector is shown, so only one's own can lie here.
        LandmineCase{"OwnMineLiesHere", " 2", "YES", "DUSTY",
                     "\r\nYOU ALREADY SET A LANDMINE HERE!\r\n\r\n", " 100", " 2", "YES", "DUSTY"},
        LandmineCase{"Set", " 2", "NO", "",
                     "\r\n You have placed a LANDMINE in this Sector!\r\n"
                     " THE NEXT SOLDIER WHO ENTERS WILL GET A DESERT WELCOME!\r\n\r\n",
                     " 99", " 1", "YES", "DUSTY"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Shown before the money is checked, so the soldier who is a dollar short sees the list too; with
// a depot or an industry in the sector it does not appear.
constexpr std::string_view restoration_company =
    "\r\n Welcome to the Bo Dorvik Industry Restoration Company\r\n"
    " -----------------------------------------------------\r\n\r\n"
    " 1.  Oil Well\r\n"
    " 2.  Ammunition Plant\r\n"
    " 3.  Chemical Gas Plant\r\n"
    " 4.  Oil Refinery\r\n"
    " 5.  Aircraft Manufacturing\r\n\r\n"
    " All Industries cost $10,000 to get re-started.\r\n";

// The message starts right after the echoed E, so a case without the company's list also proves
// that the list was not shown.
struct EnterpriseCase {
    const char* name;
    double money;
    std::string depot;
    std::string industry;
    std::string choice;  // empty: no question asked
    std::string message;
    std::string industry_after;
    std::string money_after;
    std::string industries_after;
};

class Enterprises : public ::testing::TestWithParam<EnterpriseCase> {};

// The turn goes with the command itself: every case ends at 99, whether an industry was re-opened
// or not.
TEST_P(Enterprises, ReopeningCostsATurnWhateverHappens) {
    const EnterpriseCase& enterprise = GetParam();
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", enterprise.money, 1));
    SectorRecord sector = blank_sector(1);
    sector.depot = enterprise.depot;
    sector.industry = enterprise.industry;
    session.game.put_sector(sector);
    session.type("E");
    // A choice is typed only where the question is expected. Otherwise the extra line would be
    // read as the next command and upset the rest of the call.
    if (!enterprise.choice.empty()) {
        session.type(enterprise.choice);
    }
    play_lines(session, {});
    const std::string text = session.received_text();
    EXPECT_NE(text.find("E\r\n" + enterprise.message + "\r\n Your Command"), std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 99");
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.industry.trimmed(), enterprise.industry_after);
    // An owner is expected only if the industry changed; a refusal must leave the field blank,
    // even where an industry already stood.
    EXPECT_EQ(after.industry_owner.trimmed(),
              enterprise.industry_after == enterprise.industry ? "" : "DUSTY");
    const RosterEntry soldier = session.game.roster().at(0);
    EXPECT_EQ(soldier.money, enterprise.money_after);
    EXPECT_EQ(soldier.industries, enterprise.industries_after);
}

// Re-opening takes 10,000, so 12000 leaves 2000 and the soldier's industries go from 0 to 1. With
// 9999 he is refused before any question. The choice 6 is one past the list: it ends the command
// with no message and no charge in dollars.
INSTANTIATE_TEST_SUITE_P(
    Cases, Enterprises,
    ::testing::Values(
        EnterpriseCase{
            "Reopened", 12000, "NO", "NONE", "2",
            std::string(restoration_company) + " Which Industry would you like to re-open? 2\r\n",
            "Ammunition Plant", " 2000", " 1"},
        EnterpriseCase{
            "UnknownChoice", 12000, "NO", "NONE", "6",
            std::string(restoration_company) + " Which Industry would you like to re-open? 6\r\n",
            "NONE", " 12000", " 0"},
        EnterpriseCase{"OneDollarShort", 9999, "NO", "NONE", "",
                       std::string(restoration_company) +
                           "\r\n Sorry but you don't have enough money on your posession to "
                           "re-open an industry.\r\n\r\n",
                       "NONE", " 9999", " 0"},
        EnterpriseCase{"DepotHere", 12000, "YES", "NONE", "",
                       "\r\n SORRY BUT THERE IS ALREADY A SUPPLY DEPOT IN THIS SECTOR.\r\n\r\n",
                       "NONE", " 12000", " 0"},
        EnterpriseCase{
            "AlreadyRestored", 12000, "NO", "Oil Well", "",
            "\r\n SORRY BUT THERE IS ALREADY A RESTORED INDUSTRY IN THIS SECTOR.\r\n\r\n",
            "Oil Well", " 12000", " 0"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// number_text puts the space before the number, so 5 is stored as " 5", the form in which the
// roster is compared.
RosterEntry with_mercenaries(int mercenaries) {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 100, 1);
    entry.mercenaries = number_text(mercenaries);
    return entry;
}

// The sector names CAL as owner but has no guards, which does not keep DUSTY out: his first guards
// make the post his.
TEST(Guards, TooManyAsksAgainForATurnAndAnotherOwnersEmptyPostIsTaken) {
    PlayingCall session(with_mercenaries(5));
    SectorRecord sector = blank_sector(1);
    sector.guard_owner = "CAL";
    session.game.put_sector(sector);
    // The 7 is more than he has and brings the question back, the 0 ends the first command, and
    // the second G with 2.5 leaves two guards, so 5 - 2 = 3 stay with him.
    play_lines(session, {"G", "7", "0", "G", "2.5"});
    const std::string text = session.received_text();
    const std::string asked =
        "\r\n You employee  5 Mercenary Soldiers.\r\n"
        " How many would you like to leave in this sector ?";
    EXPECT_NE(text.find("G\r\n" + asked + "7\r\n\r\n You don't own that many! \r\n\r\n" + asked +
                        "0\r\n\r\n No Negative Numbers!\r\n\r\n\r\n Your Command"),
              std::string::npos);
    // Three turns are gone: one for each G and one for the question asked again after the 7.
    EXPECT_EQ(last_turns_shown(text), " 97");
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.guards, 2);
    EXPECT_EQ(after.guard_owner.trimmed(), "DUSTY");
    EXPECT_EQ(session.game.roster().at(0).mercenaries, " 3");
}

// guards and owner describe the post before the command, the fields ending in _after what must be
// in the files once the call is over.
struct GuardCase {
    const char* name;
    int mercenaries;
    int guards;
    std::string owner;
    std::string typed;  // empty: no question asked
    std::string message;
    std::string turns_after;
    int guards_after;
    std::string owner_after;
    std::string mercenaries_after;
};

class GuardPosts : public ::testing::TestWithParam<GuardCase> {};

// What leaves the roster must equal what arrives in the sector, so both counts are checked after
// each command.
TEST_P(GuardPosts, HoldOnlyOneOwnersGuardsAndNoMoreThanTheSectorCounts) {
    const GuardCase& post = GetParam();
    PlayingCall session(with_mercenaries(post.mercenaries));
    SectorRecord sector = blank_sector(1);
    // The sector keeps its guards in 16 bits, which is why a post can't hold more than 32767.
    sector.guards = static_cast<std::int16_t>(post.guards);
    sector.guard_owner = post.owner;
    session.game.put_sector(sector);
    session.type("G");
    // Without mercenaries, or with another soldier's guards in place, no question comes, and a
    // typed number would land at the command prompt.
    if (!post.typed.empty()) {
        session.type(post.typed);
    }
    play_lines(session, {});
    const std::string text = session.received_text();
    // Unlike the other tables, the prompt is not added here; the cases that must return to it at
    // once carry it in their own message.
    EXPECT_NE(text.find("G\r\n" + post.message), std::string::npos);
    EXPECT_EQ(last_turns_shown(text), post.turns_after);
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.guards, post.guards_after);
    EXPECT_EQ(after.guard_owner.trimmed(), post.owner_after);
    EXPECT_EQ(session.game.roster().at(0).mercenaries, post.mercenaries_after);
}

// Being turned away by another soldier's guards is free, while having no mercenaries costs the
// turn. With 32760 guards in place only 7 of the 10 fit, giving 32767, and the other 3 stay with
// the soldier. The owner dusty counts as DUSTY and is written back in capitals. 000001 is refused
// for its length and not read as 1: no guard is left, but the turn is spent.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardPosts,
    ::testing::Values(
        GuardCase{"AnotherSoldiersGuardsHoldTheSector", 5, 4, "BOB", "",
                  "\r\nSorry! Opponents Warriors are already here!\r\n\r\n\r\n Your Command",
                  " 100", 4, "BOB", " 5"},
        GuardCase{"NoMercenaries", 0, 0, "", "",
                  "\r\n You don't employee any Mercenary Soldiers! Go and hire some! \r\n\r\n"
                  "\r\n Your Command",
                  " 99", 0, "", " 0"},
        GuardCase{"OnlyAsManyAsFitStay", 10, 32760, "dusty", "10",
                  "\r\n You employee  10 Mercenary Soldiers.\r\n", " 99", 32767, "DUSTY", " 3"},
        GuardCase{"EntryTooLong", 10, 0, "", "000001",
                  "\r\n You employee  10 Mercenary Soldiers.\r\n"
                  " How many would you like to leave in this sector ?000001\r\n\r\n Your Command",
                  " 99", 0, "", " 10"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The owner is both the starting value and the one expected afterwards, since a refusal may not
// change it.
struct TakeOverRefusal {
    const char* name;
    std::string industry;
    std::string owner;
    std::string message;
};

class TakeOverRefusals : public ::testing::TestWithParam<TakeOverRefusal> {};

TEST_P(TakeOverRefusals, CostNoTurnAndChangeNothing) {
    const TakeOverRefusal& refusal = GetParam();
    PlayingCall session;
    const RosterEntry bob = roster_entry("BOB", "BOB CALLER", 50, 1);  // army 1, as DUSTY's
    // play() writes the roster, so BOB has to be added before play_lines. He becomes entry 1,
    // behind DUSTY at 0.
    session.roster.push_back(bob);
    SectorRecord sector = blank_sector(1);
    sector.industry = refusal.industry;
    sector.industry_owner = refusal.owner;
    session.game.put_sector(sector);
    play_lines(session, {"T"});
    const std::string text = session.received_text();
    EXPECT_NE(text.find("T\r\n\r\n" + refusal.message + "\r\n\r\n\r\n Your Command"),
              std::string::npos);
    EXPECT_EQ(last_turns_shown(text), " 100");
    // A refused take-over must not produce this file either.
    EXPECT_FALSE(session.game.exists("SANDMYRE.NEW"));
    EXPECT_EQ(session.game.sector(1).industry_owner.trimmed(), refusal.owner);
    // The whole record is compared with the copy made before the call, so a change to any of BOB's
    // compared fields would show.
    EXPECT_EQ(session.game.roster().at(1), bob);
}

// The three cases follow the checks in depth: no industry at all, then one's own, then an owner of
// the same army. Upper and lower case do not matter for one's own name, so dusty is DUSTY. The
// army is looked at only after the take-over has been announced, and even then no turn is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeOverRefusals,
    ::testing::Values(
        TakeOverRefusal{"NoIndustry", "NONE", "", "\r\nTHERE IS NO INDUSTRY HERE TO TAKE OVER!"},
        TakeOverRefusal{"OwnIndustryInOtherCase", "Oil Well", "dusty",
                        "\r\nYOU CAN'T TAKE OVER YOUR OWN INDUSTRY!"},
        TakeOverRefusal{"OwnerOfTheSameArmy", "Oil Well", "BOB",
                        "\r\n YOU BEGIN THE TAKEOVER!!\r\n\r\n"
                        "\r\n You belong to the same army as they do! \r\n"
                        " If you wish to fight them you will need to change armies!!"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
