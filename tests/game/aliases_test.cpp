// One soldier, one name: a new soldier's alias, typed or his BBS name, is refused when it would
// pass for another's (apart from case, after the desert's cut to 30 characters, apart from blanks
// at its ends, or because another node is enlisting it), before his day puts it anywhere; and
// what the day wrote afterwards names only soldiers the roster holds, each under his own alias.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "records/text.h"
#include "tests/game/playing.h"
#include "tests/support/node_call.h"

namespace sandmyre::testing {
namespace {

using Soldier = std::pair<std::string, std::string>;  // alias, real name

std::set<Soldier> soldiers_of(const std::vector<RosterEntry>& roster) {
    std::set<Soldier> soldiers;
    for (const RosterEntry& entry : roster) {
        soldiers.emplace(entry.alias, entry.real_name);
    }
    return soldiers;
}

// Every name the desert holds, wherever it stands.
std::vector<std::string> names_in_desert(const TestGame& game) {
    std::vector<std::string> names;
    for (const SectorRecord& record : decode_sectors(game.read("SANDMYRE.DAT"))) {
        for (const FixedText<30>& name :
             {record.last_soldier, record.occupants[0], record.occupants[1], record.occupants[2],
              record.landmine_owner, record.industry_owner, record.guard_owner}) {
            if (!name.blank()) {
                names.emplace_back(name.trimmed());
            }
        }
    }
    return names;
}

struct EnlistmentCase {
    const char* name;
    std::string caller;                  // the BBS's name for him
    RosterEntry on_disk;                 // another caller's soldier, asleep in sector 7
    std::optional<RosterEntry> his_own;  // the caller's own soldier, for one who returns
    std::vector<std::string> typed;      // after the welcome screen, up to the lotto
    // Another node's caller who enlists while this one waits at the lotto; none when empty.
    std::vector<std::string> other_node_types;
    bool refused;         // this caller is told his first choice is taken
    std::string settled;  // the alias he plays under
    std::set<Soldier> roster_after;
};

void PrintTo(const EnlistmentCase& test, std::ostream* out) {
    *out << test.name;
}

const std::string joe = "JOE CALLER";
const RosterEntry ann = roster_entry("DUSTY", "ANN OTHER", 500, 7);
const std::string long_name = "BARTHOLOMEW JEREMIAH FITZGERALD-SMYTHE";
const RosterEntry long_names_brother =
    roster_entry("BARTHOLOMEW JEREMIAH FITZGERAL", "BARTHOLOMEW JEREMIAH FITZGERALD-JONES", 500, 7);
const RosterEntry ann_with_a_leading_blank = roster_entry(" DUSTY", "ANN OTHER", 500, 7);
const RosterEntry annie = roster_entry("ANNIE", "ANN OTHER", 500, 7);

class Enlistment : public ::testing::TestWithParam<EnlistmentCase> {};

TEST_P(Enlistment, NoRecordNamesASoldierUnderAnotherSoldiersAlias) {
    const EnlistmentCase& test = GetParam();
    DoorSession session;
    std::vector<RosterEntry> roster_before = {test.on_disk};
    if (test.his_own) {
        roster_before.push_back(*test.his_own);
    }
    session.game.write_roster(roster_before);
    SectorRecord asleep = blank_sector(7);
    asleep.occupants[0] = test.on_disk.alias;
    session.game.put_sector(asleep);
    // A gas attack waits in sector 1, where every soldier starts: the news of his first sight.
    SectorRecord start = blank_sector(1);
    start.hazard = "GAS";
    session.game.put_sector(start);
    session.remote_caller(test.caller);
    session.type("");
    for (const std::string& line : test.typed) {
        session.type(line);
    }
    std::string other_node_received;
    if (!test.other_node_types.empty()) {
        const Node other{2, "OTHER CALLER"};
        lay_out_node(session.game.path(), other);
        session.meanwhile([&, other] {
            std::vector<TypedLine> lines;
            for (const std::string& line : test.other_node_types) {
                lines.push_back({line});
            }
            // Once his lines are typed he leaves the lotto's question unanswered: the limit
            // ends his call and stores his enlistment.
            other_node_received = play_call(session.game.path(), other, 0, lines).received;
        });
    }
    for (const char* line : {"N", "", "Q", "", "N"}) {  // lotto, gas, quit, its pause, scores
        session.type(line);
    }
    EXPECT_EQ(session.run(), 0);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);

    const std::string taken = "\r\n SORRY BUT THAT ALIAS IS ALREADY BEING USED!\r\n\r\n";
    EXPECT_EQ(count_of(session.received_text(), taken), test.refused ? 1u : 0u);
    if (!test.other_node_types.empty()) {
        EXPECT_EQ(count_of(other_node_received, taken), 1u) << other_node_received;
    }
    const std::vector<RosterEntry> roster = session.game.roster();
    EXPECT_EQ(soldiers_of(roster), test.roster_after);
    const auto on_disk_after = std::find_if(roster.begin(), roster.end(), [&](const auto& entry) {
        return entry.real_name == test.on_disk.real_name;
    });
    ASSERT_NE(on_disk_after, roster.end());
    EXPECT_EQ(*on_disk_after, test.on_disk);

    // His day stands under his own alias, and under no other.
    const SectorRecord start_after = session.game.sector(1);
    EXPECT_EQ(start_after.last_soldier.trimmed(), test.settled);
    EXPECT_EQ(start_after.occupants[0].trimmed(), test.settled);
    EXPECT_TRUE(start_after.occupants[1].blank());
    EXPECT_EQ(session.game.sector(7), asleep);
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              hazard_news("12-22-2026", test.settled, "GAS ATTACK"));
    for (const std::string& name : names_in_desert(session.game)) {
        EXPECT_TRUE(std::any_of(roster.begin(), roster.end(),
                                [&](const RosterEntry& entry) { return entry.alias == name; }))
            << name << " is in the desert and no soldier of that alias is in the roster";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Aliases, Enlistment,
    ::testing::Values(
        EnlistmentCase{"BbsNameOfAnotherKeptWithN",
                       "DUSTY",
                       ann,
                       {},
                       {"N", "Y", "DUSTER", "1"},
                       {},
                       true,
                       "DUSTER",
                       {{"DUSTY", "ANN OTHER"}, {"DUSTER", "DUSTY"}}},
        EnlistmentCase{"AliasOfAnotherTypedWithY",
                       joe,
                       ann,
                       {},
                       {"Y", "dusty", "Y", "DUSTER", "1"},
                       {},
                       true,
                       "DUSTER",
                       {{"DUSTY", "ANN OTHER"}, {"DUSTER", joe}}},
        EnlistmentCase{
            "BbsNameEqualOnlyAfterTheCutToThirty",
            long_name,
            long_names_brother,
            {},
            {"N", "Y", "DUSTER", "1"},
            {},
            true,
            "DUSTER",
            {{long_names_brother.alias, long_names_brother.real_name}, {"DUSTER", long_name}}},
        EnlistmentCase{"BbsNameLongerThanThirtyIsCut",
                       long_name,
                       ann,
                       {},
                       {"N", "1"},
                       {},
                       false,
                       "BARTHOLOMEW JEREMIAH FITZGERAL",
                       {{"DUSTY", "ANN OTHER"}, {"BARTHOLOMEW JEREMIAH FITZGERAL", long_name}}},
        EnlistmentCase{"StoredAliasEqualOnlyAfterTheBlankAtItsStart",
                       joe,
                       ann_with_a_leading_blank,
                       {},
                       {"Y", "DUSTY", "Y", "DUSTER", "1"},
                       {},
                       true,
                       "DUSTER",
                       {{" DUSTY", "ANN OTHER"}, {"DUSTER", joe}}},
        EnlistmentCase{"TypedAliasEqualOnlyAfterTheBlanksAtItsEnds",
                       joe,
                       ann,
                       {},
                       {"Y", "  DUSTY ", "Y", " DUSTER  ", "1"},
                       {},
                       true,
                       "DUSTER",
                       {{"DUSTY", "ANN OTHER"}, {"DUSTER", joe}}},
        EnlistmentCase{"TakenByAnotherNodeBetweenTheQuestionAndTheSave",
                       joe,
                       annie,
                       {},
                       {"Y", "DUSTY", "1"},
                       {"", "Y", "dusty", "Y", "DUSTMAN", "2"},
                       false,
                       "DUSTY",
                       {{"ANNIE", "ANN OTHER"}, {"DUSTY", joe}, {"DUSTMAN", "OTHER CALLER"}}},
        EnlistmentCase{"ReturningSoldierBesideAStoredAliasThatReadsAsHis",
                       joe,
                       ann_with_a_leading_blank,
                       roster_entry("DUSTY", joe, 100, 1),
                       {""},  // the greeting's pause
                       {},
                       false,
                       "DUSTY",
                       {{" DUSTY", "ANN OTHER"}, {"DUSTY", joe}}},
        // Stored before blanks at the ends were removed: he plays under his alias as stored.
        EnlistmentCase{"ReturningSoldierWhoseStoredAliasHasABlankAtItsStart",
                       joe,
                       ann,
                       roster_entry(" BLANKY", joe, 100, 1),
                       {""},
                       {},
                       false,
                       " BLANKY",
                       {{"DUSTY", "ANN OTHER"}, {" BLANKY", joe}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
