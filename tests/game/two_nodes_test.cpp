// Two nodes of a BBS on one game, each call in-process on a fake machine of its own, meeting over
// one soldier: the opponent's caller logs on while a battle holds him (the attacker wins, loses,
// retreats), the attacker comes while the opponent's caller plays, the same caller calls on two
// nodes, and the sysop deletes a soldier during a battle. Each row checks the roster, the desert
// and the money ledger afterwards: money moves between soldiers and the desert, and only the kill
// awards the screens report and the daily handout make any.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/number_text.h"
#include "tests/game/playing.h"
#include "tests/support/money_ledger.h"
#include "tool/command_line.h"

namespace sandmyre::testing {
namespace {

const std::string today = "12-22-2026";

// ALPHA and BRAVO of two armies in sector 1, BRAVO asleep there; CHARLIE asleep in sector 9;
// $100 lying in sector 2, a road away.
RosterEntry soldier(std::string_view alias, double money, int sector, std::string_view army) {
    RosterEntry entry = roster_entry(alias, std::string(alias) + " CALLER", money, sector);
    entry.army = army;
    return entry;
}
const RosterEntry alpha = soldier("ALPHA", 1000, 1, " 1");
const RosterEntry bravo = soldier("BRAVO", 1000, 1, " 2");
const RosterEntry charlie = soldier("CHARLIE", 500, 9, " 3");

// A call of a caller on a node, at his command prompt once it has begun.
struct NodeCall : DoorSession {
    NodeCall(TestGame& shared, std::string_view node, std::string_view caller)
        : DoorSession(shared, node) {
        remote_caller(caller);
        type("");   // the welcome screen's pause
        type("");   // the greeting's
        type("N");  // no lotto
    }
    void quit() {
        type("Q");
        type("");
        type("N");
    }
};

// The game of one row: ALPHA's node (node 1) over the game laid out above.
struct TwoNodes {
    TwoNodes() : alpha_node(game, "NODE1", "ALPHA CALLER") {
        game.write_roster({alpha, bravo, charlie});
        SectorRecord first = blank_sector(1);
        first.paths[0] = 2;
        first.occupants[0] = "BRAVO";
        game.put_sector(first);
        SectorRecord second = blank_sector(2);
        second.paths[0] = 1;
        second.money_here = 100;
        game.put_sector(second);
        SectorRecord ninth = blank_sector(9);
        ninth.occupants[0] = "CHARLIE";
        game.put_sector(ninth);
        money_before = money_in_game(game.path());
    }

    // Another call on node 2, played whole now, the handout its day gets counted.
    std::string call_on_node_two(std::string_view caller,
                                 const std::function<void(NodeCall&)>& plays) {
        NodeCall node(game, "NODE2", caller);
        plays(node);
        const RosterEntry at_log_on = entry_of_caller(caller);
        node.run();
        shown += node.received_text();
        last_exit = node.call.progress.exit_reason;
        if (last_exit != ExitReason::soldier_awake && last_exit != ExitReason::played_today) {
            handouts += daily_handout(at_log_on);
        }
        return node.received_text();
    }

    RosterEntry entry_of_caller(std::string_view caller) const {
        for (const RosterEntry& found : game.roster()) {
            if (found.real_name == caller) {
                return found;
            }
        }
        return {};
    }

    RosterEntry entry(std::string_view alias) const {
        for (const RosterEntry& found : game.roster()) {
            if (found.alias == alias) {
                return found;
            }
        }
        return {};
    }

    // Every dollar the game made is one a screen reported, the handouts and the sysop's aside.
    void expect_ledger_balanced(double sysop_removed = 0) {
        shown += alpha_node.received_text();
        EXPECT_EQ(money_in_game(game.path()),
                  money_before + kill_awards_shown(shown) + handouts - sysop_removed);
    }

    TestGame game;
    NodeCall alpha_node;
    double money_before = 0;
    double handouts = 0;
    std::string shown;
    ExitReason last_exit = ExitReason::failure;
};

std::vector<std::string> occupants_of(const SectorRecord& record) {
    std::vector<std::string> names;
    for (const auto& occupant : record.occupants) {
        if (!occupant.blank()) {
            names.emplace_back(occupant.trimmed());
        }
    }
    return names;
}

// BRAVO's caller: in sector 1, he walks to sector 2, picks up the $100 and ends his day there.
void walk_and_pick_up(NodeCall& node) {
    for (const char* line : {"M", "2", "P"}) {
        node.type(line);
    }
    node.quit();
}

const std::string in_a_battle =
    "                                  SORRY!!!!\r\n"
    "                        Your soldier is in a battle\r\n"
    "                        on another line right now.\r\n\r\n"
    "                        CALL BACK IN A MOMENT!\r\n";
const std::string already_playing =
    "                                  SORRY!!!!\r\n"
    "                        You are already playing this door\r\n"
    "                        on another line.\r\n\r\n"
    "                        ONE CALL AT A TIME, SOLDIER!\r\n";
const std::string nobody_to_fight = "\r\n THERE IS NO ONE ELSE HERE TO FIGHT!\r\n\r\n";

// How ALPHA's battle ends: the menu's answer and the dice.
struct BattleEnd {
    const char* name;
    const char* answer;
    std::vector<std::pair<int, int>> dice;  // (k, value) for each draw from 1 to k
    double alpha_after;
    double bravo_after;  // before his own day
};

const BattleEnd battle_ends[] = {
    // Two blows of 20 fell BRAVO's 25; the award is the first of the table, $500.
    {"AttackerWins", "2", {{8, 3}, {8, 3}, {5, 1}}, 2500, 0},
    // Two blows of 20 fell ALPHA; BRAVO is awarded $1000 and takes ALPHA's cash.
    {"AttackerLoses", "2", {{8, 4}, {8, 4}, {5, 2}}, 0, 3000},
    {"AttackerRetreats", "3", {}, 1000, 1000},
};

class BattleAgainstASoldierWhoseCallerLogsOn : public ::testing::TestWithParam<BattleEnd> {};

// ALPHA fights BRAVO; BRAVO's caller logs on at the battle menu and is turned away, no day used;
// once the battle is saved he logs on again and plays his day.
TEST_P(BattleAgainstASoldierWhoseCallerLogsOn, HoldsHimUntilItsSaveAndChangesOnlyWhatItDecided) {
    const BattleEnd& end = GetParam();
    TwoNodes nodes;
    NodeCall& alpha_node = nodes.alpha_node;
    for (const auto& [k, value] : end.dice) {
        alpha_node.platform.random.will_draw(k, value);
    }
    alpha_node.type("F");
    alpha_node.type("");  // the battle screen's pause
    alpha_node.type("Y");
    std::string refused;
    alpha_node.meanwhile([&] {
        refused = nodes.call_on_node_two("BRAVO CALLER", [](NodeCall&) {});
        EXPECT_EQ(nodes.last_exit, ExitReason::soldier_awake);
        EXPECT_EQ(nodes.entry("BRAVO"), bravo);
    });
    alpha_node.type(end.answer);
    alpha_node.quit();
    EXPECT_EQ(alpha_node.run(), 0);
    EXPECT_NE(refused.find(in_a_battle), std::string::npos) << refused;
    EXPECT_EQ(refused.find("WELCOME BACK"), std::string::npos);

    nodes.call_on_node_two("BRAVO CALLER", walk_and_pick_up);
    EXPECT_EQ(nodes.last_exit, ExitReason::game_complete);

    const RosterEntry alpha_after = nodes.entry("ALPHA");
    EXPECT_EQ(alpha_after.money, number_text(end.alpha_after));
    EXPECT_EQ(alpha_after.last_played, today);
    const RosterEntry bravo_after = nodes.entry("BRAVO");
    EXPECT_EQ(bravo_after.money,
              number_text(std::max(end.bravo_after, 50.0) + 100));  // the handout, the pick-up
    EXPECT_EQ(bravo_after.sector, " 2");
    EXPECT_EQ(bravo_after.last_played, today);
    EXPECT_EQ(nodes.entry("CHARLIE"), charlie);
    // BRAVO left sector 1, killed for the day or on his own feet.
    EXPECT_EQ(occupants_of(nodes.game.sector(1)), std::vector<std::string>{"ALPHA"});
    EXPECT_EQ(occupants_of(nodes.game.sector(2)), std::vector<std::string>{"BRAVO"});
    EXPECT_EQ(nodes.game.sector(2).money_here, 0);
    nodes.expect_ledger_balanced();
}

INSTANTIATE_TEST_SUITE_P(Ends, BattleAgainstASoldierWhoseCallerLogsOn,
                         ::testing::ValuesIn(battle_ends),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The first finding: BRAVO's caller is on line and sits at his prompt when ALPHA comes to fight
// him. BRAVO is not lying in the sector: ALPHA finds nobody, and it costs him nothing.
TEST(TwoNodes, ASoldierWhoseCallerPlaysIsNotThereToBeFought) {
    TwoNodes nodes;
    std::string alpha_saw;
    nodes.call_on_node_two("BRAVO CALLER", [&](NodeCall& bravo_node) {
        bravo_node.meanwhile([&] {
            NodeCall& alpha_node = nodes.alpha_node;
            alpha_node.type("F");
            alpha_node.type("");
            alpha_node.quit();
            EXPECT_EQ(alpha_node.run(), 0);
            alpha_saw = alpha_node.received_text();
        });
        walk_and_pick_up(bravo_node);
    });
    EXPECT_NE(alpha_saw.find(nobody_to_fight), std::string::npos) << alpha_saw;
    EXPECT_EQ(alpha_saw.find("YOU WISH TO FIGHT"), std::string::npos);
    EXPECT_EQ(nodes.entry("ALPHA").money, " 1000");
    EXPECT_EQ(nodes.entry("BRAVO").money, " 1100");
    EXPECT_EQ(nodes.entry("BRAVO").sector, " 2");
    EXPECT_EQ(nodes.game.text_records("SANDMYRE.NEW"), std::vector<TextFileRecord>{});
    nodes.expect_ledger_balanced();
}

// The same caller on a second node while his first call plays is turned away, no day used, and
// what the first call picks up is his.
TEST(TwoNodes, TheSameCallerOnASecondNodeIsTurnedAwayAndHisFirstCallKeepsEverything) {
    TwoNodes nodes;
    NodeCall& alpha_node = nodes.alpha_node;
    std::string second;
    alpha_node.meanwhile([&] {
        second = nodes.call_on_node_two("ALPHA CALLER", [](NodeCall& node) { node.quit(); });
        EXPECT_EQ(nodes.last_exit, ExitReason::soldier_awake);
        EXPECT_EQ(nodes.entry("ALPHA"), alpha);
    });
    walk_and_pick_up(alpha_node);
    EXPECT_EQ(alpha_node.run(), 0);
    EXPECT_NE(second.find(already_playing), std::string::npos) << second;
    EXPECT_EQ(second.find("WELCOME BACK"), std::string::npos);
    EXPECT_EQ(nodes.entry("ALPHA").money, " 1100");
    EXPECT_EQ(nodes.entry("ALPHA").last_played, today);
    EXPECT_EQ(nodes.entry("BRAVO"), bravo);
    EXPECT_EQ(nodes.game.sector(2).money_here, 0);
    // His second call, after the first: the once-a-day rule, no longer a presence.
    nodes.call_on_node_two("ALPHA CALLER", [](NodeCall&) {});
    EXPECT_EQ(nodes.last_exit, ExitReason::played_today);
    nodes.expect_ledger_balanced();
}

// sandtool's delete by name, as a sysop's script runs it while the nodes play.
struct Deletion {
    int status;
    std::string errors;
};
Deletion sandtool_delete(const TestGame& game, const std::string& alias) {
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    SystemClock clock;
    CommandContext context{GameDirectory(game.path(), posix_file_system()), input, output, errors,
                           clock};
    const int status = run_command({"delete", alias, "--yes"}, context);
    return {status, errors.str()};
}

struct DeletionCase {
    const char* name;
    std::string deleted;
    bool refused;
    double removed;  // what the deletion took out of the game
};

class SysopsDeletionDuringABattle : public ::testing::TestWithParam<DeletionCase> {};

// The opponent a battle holds, and the attacker who plays, are both on line and stay; a sleeper
// elsewhere goes, and the battle's save keeps him gone.
TEST_P(SysopsDeletionDuringABattle, DeletesOnlyASleeper) {
    const DeletionCase& deletion = GetParam();
    TwoNodes nodes;
    NodeCall& alpha_node = nodes.alpha_node;
    for (const auto& [k, value] : battle_ends[0].dice) {
        alpha_node.platform.random.will_draw(k, value);
    }
    Deletion done;
    for (const char* line : {"F", "", "Y"}) {
        alpha_node.type(line);
    }
    alpha_node.meanwhile([&] { done = sandtool_delete(nodes.game, deletion.deleted); });
    alpha_node.type("2");
    alpha_node.quit();
    EXPECT_EQ(alpha_node.run(), 0);

    EXPECT_EQ(done.status, deletion.refused ? 1 : 0) << done.errors;
    EXPECT_EQ(done.errors.find("IS PLAYING, OR IN A BATTLE, ON A NODE!") != std::string::npos,
              deletion.refused)
        << done.errors;
    EXPECT_EQ(nodes.entry("ALPHA").money, " 2500");
    EXPECT_EQ(nodes.entry("BRAVO").money, " 0");
    EXPECT_EQ(nodes.entry(deletion.deleted).alias.empty(), !deletion.refused);
    // Killed for the day, BRAVO has left the sector ALPHA ends his day in.
    EXPECT_EQ(occupants_of(nodes.game.sector(1)), std::vector<std::string>{"ALPHA"});
    nodes.expect_ledger_balanced(deletion.removed);
}

INSTANTIATE_TEST_SUITE_P(Deleted, SysopsDeletionDuringABattle,
                         ::testing::Values(DeletionCase{"TheOpponent", "BRAVO", true, 0},
                                           DeletionCase{"TheAttacker", "ALPHA", true, 0},
                                           DeletionCase{"ASleeperElsewhere", "CHARLIE", false,
                                                        500}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
