// The rules that keep a player from being trapped or wronged, one row of the table each: a BBS
// name longer than the desert's fields, an entry left half-made, an enterprise whose owner is
// gone, the bank with a balance below zero and a stake bigger than the purse. Each row plays a
// whole call on the fake machine and checks what the caller saw and what the files hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/number_text.h"
#include "tests/count_of.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// 31 characters, one more than the desert's fields hold.
const std::string long_name = "JOHN JACOB JINGLEHEIMER SCHMIDT";
// The first 30 characters of the long name; just the final T is lost. Comparing the uncut form
// with a stored field would therefore fail.
const std::string long_name_cut = "JOHN JACOB JINGLEHEIMER SCHMID";

using Lines = std::vector<std::string>;

// Strings the parts of a script together in the order given, so that a row reads as entering,
// commands and quitting. Empty strings are kept, since each one answers a pause or a prompt.
Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The welcome screen's pause, the greeting's pause and no lotto: DUSTY is at the prompt.
const Lines returning = {"", "", "N"};
// The welcome screen's pause, no alias (the caller's name), army 1 and no lotto.
const Lines enlisting_as_himself = {"", "N", "1", "N"};
// Q, the end-of-day screen's pause and no scores.
const Lines quitting = {"Q", "", "N"};

RosterEntry dusty() {
    return roster_entry("DUSTY", "JOE CALLER", 100, 1);
}

// Takes the entry by value, like the two helpers below, and returns the changed copy, so calls can
// be nested around dusty(). The text is stored as given, which is why the rows write numbers with
// the roster's leading blank.
RosterEntry with_army(RosterEntry entry, std::string_view army) {
    entry.army = army;
    return entry;
}

RosterEntry with_cash(RosterEntry entry, std::string_view money) {
    entry.money = money;
    return entry;
}

RosterEntry with_bank(RosterEntry entry, std::string_view bank) {
    entry.bank = bank;
    return entry;
}

// Appends soldiers 1 to n behind the given entries, each with his own alias, real name and money
// (1000 for the first, 2000 for the second), so none of them can be mistaken for the caller.
std::vector<RosterEntry> with_many_others(std::vector<RosterEntry> roster, int others) {
    for (int i = 1; i <= others; ++i) {
        roster.push_back(
            roster_entry("SOLDIER" + std::to_string(i), "CALLER " + std::to_string(i), 1000.0 * i));
    }
    return roster;
}

int entries_of(const std::vector<RosterEntry>& roster, std::string_view real_name) {
    int count = 0;
    for (const RosterEntry& entry : roster) {
        count += entry.real_name == real_name ? 1 : 0;
    }
    return count;
}

// Returns a reference into the vector passed in, so the caller has to keep that vector in a
// variable while using it. With duplicates the first entry wins, which is why rows also count with
// entries_of. A missing name throws and fails the test.
const RosterEntry& entry_of(const std::vector<RosterEntry>& roster, std::string_view real_name) {
    for (const RosterEntry& entry : roster) {
        if (entry.real_name == real_name) {
            return entry;
        }
    }
    throw std::runtime_error("no entry for " + std::string(real_name));
}

// One row describes a whole call: who rings, what the files hold before, what he types and what
// must be true afterwards. The dice come last with an empty default, so rows without a throw can
// leave them out.
struct SoundRule {
    const char* name;
    std::string caller;
    std::vector<RosterEntry> roster;
    // May be left empty, in which case sector 1 stays blank.
    std::function<void(SectorRecord&)> sector_one;  // what lies where every soldier starts
    // Has to match the prompts exactly, pauses included: one line too many or too few shifts every
    // later answer to the wrong prompt.
    Lines typed;
    std::function<void(DoorSession&)> expect;
    std::vector<int> dice = {};  // throws of a die, in order
};

// GoogleTest finds this through the namespace of SoundRule and prints the row's name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const SoundRule& rule, std::ostream* out) {
    *out << rule.name;
}

class SoundRules : public ::testing::TestWithParam<SoundRule> {};

TEST_P(SoundRules, KeepThePlayerFromBeingTrappedOrWronged) {
    const SoundRule& rule = GetParam();
    DoorSession session;
    session.remote_caller(rule.caller);
    session.game.write_roster(rule.roster);
    // Sector 1 is written even for rows that lay nothing in it, because the soldiers start there.
    SectorRecord sector = blank_sector(1);
    if (rule.sector_one) {
        rule.sector_one(sector);
    }
    session.game.put_sector(sector);
    for (const std::string& line : rule.typed) {
        session.type(line);
    }
    for (const int throw_shows : rule.dice) {
        // Scripts a throw of a six-sided die before the call starts, so the outcome of a game is
        // known in advance.
        session.platform.random.will_draw(6, throw_shows);
    }
    session.run();
    // A player who is trapped at a prompt does not get to the normal end of the game, so this
    // check belongs to every rule. The received text is added to show where he got stuck.
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete)
        << session.received_text();
    // Every typed line must have been used up. A line left over means that a prompt the row counts
    // on did not come.
    EXPECT_EQ(session.platform.input.steps_left(), 0u) << session.received_text();
    // A draw that the row did not announce would make its result depend on chance, so it counts as
    // a failure.
    EXPECT_EQ(session.platform.random.unscripted_draws(), 0);
    rule.expect(session);
}

// Each row gives, in order, its name, the caller's BBS name, the roster, the contents of sector 1,
// the typed lines, the checks and, if needed, the dice.
const SoundRule sound_rules[] = {
    {"LongBbsNameIsCutToTheDesertsFieldsAndKnowsItsOwnMineNameGuardsAndEnterprise",
     long_name,
     {},
     [](SectorRecord& sector) {
         // What a soldier of that name left here: each field holds 30 characters of it.
         sector.occupants[0] = long_name;
         sector.landmine = "YES";
         // The assignment cuts the name to the field's 30 characters, while the caller rings with
         // all 31. Each test of ownership must therefore use the cut form, or his own mine would
         // blow him up.
         sector.landmine_owner = long_name;
         sector.guards = 5;
         sector.guard_owner = long_name;
         sector.industry = "Oil Well";
         sector.industry_owner = long_name;
     },
     joined({enlisting_as_himself, {"G", "T"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         EXPECT_EQ(count_of(text, "BOOOOMMM"), 0u);
         // Nobody is listed, because the occupant in slot one is recognised as the soldier
         // himself.
         EXPECT_NE(text.find(" OTHER SOLDIERS IN SECTOR => \r\n"), std::string::npos);
         EXPECT_NE(text.find("G\r\n\r\n You don't employee any Mercenary Soldiers! "),
                   std::string::npos);
         EXPECT_NE(text.find("T\r\n\r\n\r\nYOU CAN'T TAKE OVER YOUR OWN INDUSTRY!"),
                   std::string::npos);
         const std::vector<RosterEntry> roster = session.game.roster();
         ASSERT_EQ(roster.size(), 1u);
         // The alias is cut to what the sector's fields can hold, but the real name keeps all 31
         // characters.
         EXPECT_EQ(roster[0].alias, long_name_cut);
         EXPECT_EQ(roster[0].real_name, long_name);
         const SectorRecord after = session.game.sector(1);
         EXPECT_EQ(after.landmine.trimmed(), "YES");
         EXPECT_EQ(after.industry_owner.trimmed(), long_name_cut);
         EXPECT_EQ(after.occupants[0].trimmed(), long_name_cut);
     }},
    {"ReturningSoldierStoredWithALongAliasKnowsHisOwnMine",
     "JOE CALLER",
     {roster_entry(long_name, "JOE CALLER", 100)},
     [](SectorRecord& sector) {
         sector.landmine = "YES";
         sector.landmine_owner = long_name;
     },
     joined({returning, quitting}),
     [](DoorSession& session) {
         EXPECT_EQ(count_of(session.received_text(), "BOOOOMMM"), 0u);
         EXPECT_EQ(session.game.sector(1).landmine.trimmed(), "YES");
         // The roster began with the 31-character alias. It is saved in the cut form, so from then
         // on it equals what the sectors hold.
         EXPECT_EQ(session.game.roster().at(0).alias, long_name_cut);
     }},
    {"StoredSoldierIsFoundByTheCutFormOfHisLongAlias",
     "JOE CALLER",
     {dusty(), with_army(roster_entry(long_name, "OLD TIMER", 300), " 2")},
     [](SectorRecord& sector) { sector.occupants[0] = long_name; },
     joined({returning, {"F", "", "N"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         // The occupant's 30 characters lead to the roster entry whose alias has 31, and the
         // question shows that longer alias. A plain comparison would miss him and declare him
         // gone from the war.
         EXPECT_NE(text.find(" YOU WISH TO FIGHT: " + long_name + "\r\n"), std::string::npos);
         EXPECT_EQ(count_of(text, "NO LONGER IN THE WAR"), 0u);
         // The occupant keeps his place, since he was found and the fight was declined.
         EXPECT_EQ(session.game.sector(1).occupants[0].trimmed(), long_name_cut);
     }},
    {"HalfMadeEntryIsTheCallersOwnEnlistment",
     "JOE CALLER",
     {roster_entry("ANN", "ANN OTHER", 200), unfinished_entry("JOE CALLER")},
     {},
     joined({{"", "Y", "DUSTY", "1", "N"}, quitting}),
     [](DoorSession& session) {
         EXPECT_NE(session.received_text().find(" YOU MUST BE A NEW SOLDIER"), std::string::npos);
         const std::vector<RosterEntry> roster = session.game.roster();
         // The unfinished entry already carries the caller's real name, so enlisting fills it in.
         // Adding a new one would make three entries, two of them his.
         ASSERT_EQ(roster.size(), 2u);
         EXPECT_EQ(entries_of(roster, "JOE CALLER"), 1);
         const RosterEntry& joe = entry_of(roster, "JOE CALLER");
         EXPECT_EQ(joe.alias, "DUSTY");
         EXPECT_EQ(joe.money, " 50");
     }},
    {"HalfMadeEntryStaysOneEntryThroughABattle",
     "JOE CALLER",
     {unfinished_entry("JOE CALLER"), with_army(roster_entry("ANN", "ANN OTHER", 200), " 2")},
     [](SectorRecord& sector) { sector.occupants[0] = "ANN"; },
     // F, screen 3's pause, Y, then a retreat: the roster is read again and saved.
     joined({{"", "Y", "DUSTY", "1", "N", "F", "", "Y", "3"}, quitting}),
     [](DoorSession& session) {
         // Seeing the menu with the retreat proves that the battle began, and with it the reading
         // and saving of the roster that this row is about.
         EXPECT_NE(session.received_text().find(" 3. Retreat (End Battle)"), std::string::npos);
         const std::vector<RosterEntry> roster = session.game.roster();
         // A caller whose entry was not tied to its existing place would be saved a second time
         // here and make three.
         EXPECT_EQ(roster.size(), 2u);
         EXPECT_EQ(entries_of(roster, "JOE CALLER"), 1);
         EXPECT_EQ(entry_of(roster, "JOE CALLER").alias, "DUSTY");
     }},
    {"HalfMadeEntryHasItsPlaceInAFullRoster",
     "joe caller",
     with_many_others({unfinished_entry("JOE CALLER")}, 50),
     {},
     joined({{"", "N", "1", "N"}, quitting}),
     [](DoorSession& session) {
         // One unfinished entry and 50 others make 51, and there are still 51 afterwards: the
         // caller took his own place and needed no free one.
         const std::vector<RosterEntry> roster = session.game.roster();
         EXPECT_EQ(roster.size(), 51u);
         // The caller rings in lower case and the entry is in capitals, so finding it has to
         // ignore case. The entry's real name stays as it was.
         EXPECT_EQ(entries_of(roster, "JOE CALLER"), 1);
         // He enlists under the name his entry holds, with his own alias.
         EXPECT_EQ(entry_of(roster, "JOE CALLER").alias, "joe caller");
     }},
    {"AbandonedEnterpriseIsTakenWithoutABattleAndItsOwnersGuardsLeave",
     "JOE CALLER",
     {dusty()},
     [](SectorRecord& sector) {
         sector.industry = "Oil Well";
         // No roster entry has the alias GHOST, so there is nobody to fight. The seven guards
         // carry the same name and must not block the takeover either.
         sector.industry_owner = "GHOST";
         sector.guards = 7;
         sector.guard_owner = "GHOST";
     },
     joined({returning, {"T", "R"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         // The text runs without a gap from the command to the next prompt, which shows that no
         // battle and no question came in between.
         EXPECT_NE(text.find("T\r\n\r\n\r\n YOU BEGIN THE TAKEOVER!!\r\n\r\n"
                             "\r\n THAT SOLDIER IS NO LONGER IN THE WAR!\r\n\r\n"
                             " YOU NOW OWN A NEW INDUSTRY!!!\r\n\r\n Your Command"),
                   std::string::npos)
             << text;
         EXPECT_EQ(count_of(text, "The fight is On!!!"), 0u);
         const SectorRecord after = session.game.sector(1);
         EXPECT_EQ(after.industry.trimmed(), "Oil Well");
         EXPECT_EQ(after.industry_owner.trimmed(), "DUSTY");
         // Guards whose owner is the vanished industry owner go with him: the 7 become 0 and their
         // owner is cleared.
         EXPECT_EQ(after.guards, 0);
         EXPECT_TRUE(after.guard_owner.blank());
         EXPECT_EQ(session.game.roster().at(0).industries, " 1");
         // The report names the former owner although he has left the roster, since the name comes
         // from the sector.
         EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
                   (std::vector<TextFileRecord>{
                       {"12-22-2026 DUSTY TOOK OVER THE ABANDONED GHOST INDUSTRY IN SECTOR  1 !",
                        "15"}}));
     }},
    {"EnterpriseWithoutAnOwnerIsTakenAndAnotherSoldiersGuardsStay",
     "JOE CALLER",
     // A soldier without an alias must not stand in for the missing owner.
     {dusty(), with_army(unfinished_entry("SOMEONE ELSE"), " 2"),
      with_army(roster_entry("BOB", "BOB CALLER"), " 2")},
     [](SectorRecord& sector) {
         // The owner is not set here and stays blank. A search of the roster for a blank alias
         // would hit the unfinished entry above.
         sector.industry = "Oil Refinery";
         sector.guards = 3;
         sector.guard_owner = "BOB";
     },
     joined({returning, {"T"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         EXPECT_NE(text.find(" YOU NOW OWN A NEW INDUSTRY!!!"), std::string::npos);
         // Neither message may appear: with no name to look up, nobody can be missing and nobody
         // can be challenged.
         EXPECT_EQ(count_of(text, "NO LONGER IN THE WAR"), 0u);
         EXPECT_EQ(count_of(text, "YOU WISH TO FIGHT"), 0u);
         const SectorRecord after = session.game.sector(1);
         EXPECT_EQ(after.industry_owner.trimmed(), "DUSTY");
         // BOB is still in the roster and his guards are not tied to the ownerless industry, so
         // all three stay, unlike those of GHOST in the row before.
         EXPECT_EQ(after.guards, 3);
         EXPECT_EQ(after.guard_owner.trimmed(), "BOB");
         EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
                   (std::vector<TextFileRecord>{
                       {"12-22-2026 DUSTY TOOK OVER AN ABANDONED INDUSTRY IN SECTOR  1 !", "15"}}));
     }},
    {"BankWithABalanceBelowZeroLetsAnEmptyReplyGo",
     "JOE CALLER",
     {with_bank(dusty(), "-.5")},
     {},
     // W, W, 10 (more than the account), the pause, an empty reply, the pause.
     joined({returning, {"W", "W", "10", "", "", ""}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         EXPECT_NE(text.find("How much do you wish to withdraw? 10\r\n"
                             "\r\nYou don't have that much money in the bank!\r\n\r\n"),
                   std::string::npos);
         // An empty reply counts as 0, and 0 is more than -.5. If the balance were compared first,
         // even an empty reply would be called too much and the player could not get out. So the
         // reply itself has to be judged before the balance.
         EXPECT_NE(text.find("How much do you wish to withdraw? \r\n"
                             "\r\nNot a proper selection!\r\n"),
                   std::string::npos);
         // Nothing was withdrawn, so the balance keeps its text, written without a zero before the
         // point.
         EXPECT_EQ(session.game.roster().at(0).bank, "-.5");
     }},
    {"BankRefusesANegativeAmountBeforeTheBalance",
     "JOE CALLER",
     {with_bank(dusty(), "-.5")},
     {},
     joined({returning, {"W", "W", "-5", ""}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         // -5 is less than -.5, so a comparison with the balance would let it through. The sign
         // has to be refused first.
         EXPECT_EQ(count_of(text, "You don't have that much money in the bank!"), 0u);
         EXPECT_NE(text.find("withdraw? -5\r\n\r\nNot a proper selection!\r\n"), std::string::npos);
     }},
    {"BankWithAPositiveBalanceRefusesMoreThanItHolds",
     "JOE CALLER",
     {with_cash(dusty(), " 5")},
     {},
     joined({returning, {"W", "D", "10", "", "5"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         // 10 is more than the 5 in hand and is refused once. After the pause the amount is asked
         // again, and 5, exactly the whole purse, is accepted.
         EXPECT_EQ(count_of(text, "You don't have that much money on you!"), 1u);
         EXPECT_NE(text.find("Thank you for your deposit!"), std::string::npos);
         const RosterEntry after = session.game.roster().at(0);
         EXPECT_EQ(after.money, " 0");
         EXPECT_EQ(after.bank, " 5");
     }},
    {"ClubComparesTheStakeThatIsPlayedWithTheCash",
     "JOE CALLER",
     {with_cash(dusty(), " 69.5")},
     {},
     // H and screen 9's pause; 69.5 stakes 70 and is refused; 69 is played and lost.
     joined({returning, {"H", "", "69.5", "69", "1", "N"}, quitting}),
     [](DoorSession& session) {
         const std::string text = session.received_text();
         // Compared as typed, 69.5 would equal the cash and pass, and losing the rounded stake of
         // 70 would leave -.5. The check therefore has to use the 70.
         EXPECT_NE(text.find("BET => 69.5\r\nYOU DON'T HAVE THAT MUCH!\r\n"), std::string::npos);
         EXPECT_NE(text.find("NOPE, IT WAS A 4 !"), std::string::npos);
         // The guess of 1 loses against the scripted 4, and 69.5 less the stake of 69 leaves .5.
         EXPECT_EQ(session.game.roster().at(0).money, " .5");
     },
     {4}},
};

// Uses each row's name as the name of its test. GoogleTest demands that such names be unique and
// free of blanks and punctuation, so new rows have to keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SoundRules, ::testing::ValuesIn(sound_rules),
                         [](const auto& rule) { return std::string(rule.param.name); });

}  // namespace
}  // namespace sandmyre::testing
