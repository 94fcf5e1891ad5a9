// Eight nodes play on one game directory, a day each in every round, while money is dropped into
// the sectors they share and the sysop deletes a soldier with sandtool; each comes to fight his
// partner, who may be asleep in his sector, or playing, or held by a battle. Every round the money
// ledger balances: the money in the game (cash and bank of every soldier, and every pile in the
// desert) changed by the kill awards the screens showed, the daily handouts and what the sysop
// dropped and deleted, and by nothing else. Afterwards every node's last day is in USER.DAT, the
// deleted soldier is gone, the sleepers are as they were, every news record is whole and the
// desert is 1000 valid records.
//
// The short form runs with the other tests; SANDMYRE_LONG_RUN=1 (make crash-test) plays the
// long one and prints its figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "records/text_records.h"
#include "tests/reliability/node_processes.h"
#include "tests/reliability/war_room.h"
#include "tests/support/money_ledger.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

bool long_run() {
    const char* value = std::getenv("SANDMYRE_LONG_RUN");
    return value != nullptr && std::string(value) == "1";
}

// What a node tells the test of its day in a round.
struct NodeReport {
    int failed = 0;       // 1 when the day did not end with the end of the game
    int turned_away = 0;  // log-ons refused while his soldier was held by a battle
    DayTally tally;
    double handout = 0;
};

std::filesystem::path report_path(const std::filesystem::path& reports, int node) {
    return reports / ("NODE" + std::to_string(node));
}

// The node's day of round `round`, in a process of its own. A caller turned away because a battle
// holds his soldier calls back a moment later.
[[noreturn]] void play_round(const std::filesystem::path& game,
                             const std::filesystem::path& reports, int number, int round) {
    NodeReport report;
    try {
        for (;;) {
            OrderedCaller caller(day_of(number));
            RosterEntry at_log_on;
            const AnsweredCall call{
                [&](std::string_view shown) { return caller.answer(shown); },
                static_cast<unsigned>(round * most_nodes + number + report.turned_away * 7919),
                [&](const RosterEntry& entry) { at_log_on = entry; }};
            const CallResult result = play_call(game, node(number), round, call);
            if (result.exit_reason == ExitReason::soldier_awake) {
                ++report.turned_away;
                std::this_thread::sleep_for(200us);
                continue;
            }
            report.failed = result.exit_reason == ExitReason::game_complete ? 0 : 1;
            report.tally = tally_of(result.received);
            report.handout = daily_handout(at_log_on);
            break;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "node %d: %s\n", number, error.what());
        report.failed = 1;
    }
    const DayTally& tally = report.tally;
    std::ofstream(report_path(reports, number))
        << report.failed << ' ' << report.turned_away << ' ' << tally.picked_up << ' '
        << tally.awards << ' ' << tally.won << ' ' << tally.lost << ' ' << tally.nobody << ' '
        << report.handout << '\n';
    std::_Exit(0);
}

NodeReport read_report(const std::filesystem::path& reports, int node) {
    NodeReport report;
    DayTally& tally = report.tally;
    std::ifstream(report_path(reports, node)) >> report.failed >> report.turned_away >>
        tally.picked_up >> tally.awards >> tally.won >> tally.lost >> tally.nobody >>
        report.handout;
    return report;
}

// The sysop deletes the first soldier of the listing, DOOMED, with sandtool's player editor.
std::string delete_doomed(const std::filesystem::path& game) {
    std::istringstream typed("\n2\n1\ny\n\ne\n3\n");
    std::ostringstream shown;
    std::ostringstream errors;
    ToolConsole console(typed, shown);
    run_tool(console, GameDirectory(game, posix_file_system()), errors);
    return shown.str() + errors.str();
}

double wealth_of_doomed(const TestGame& game) {
    for (const RosterEntry& entry : game.roster()) {
        if (entry.alias == doomed_alias) {
            return wealth_of(entry);
        }
    }
    return 0;
}

// A news record the game writes of a day of the war room, whole.
bool whole_news(const TextFileRecord& record) {
    const std::string& text = record.text;
    if (record.colour_code == "12") {
        return text.size() > 11 && text.find(" fought ") != std::string::npos &&
               text.ends_with(" !!");
    }
    constexpr std::array<std::string_view, 4> endings = {" CHICKENED OUT AND RETREATED!",
                                                         " MERCENARY SOLDIERS!",
                                                         " is killed for the day!", " DOLLARS!"};
    return record.colour_code == "15" &&
           std::ranges::any_of(endings, [&](std::string_view end) { return text.ends_with(end); });
}

TEST(Concurrency, EightNodesKeepTheLedgerEveryRoundWhileTheyFightAndTheSysopDeletes) {
    const int nodes = most_nodes;
    const int rounds = long_run() ? 200 : 25;
    const int deletion_round = rounds / 2;
    TestGame game;
    TemporaryDirectory reports;
    lay_out_war_room(game, nodes);

    const auto started = std::chrono::steady_clock::now();
    int balanced = 0;
    int dropped = 0;
    NodeReport total;
    std::string tool_screen;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int number = 0; number < nodes; ++number) {
            const int dollars = 1 + (number + round) % 5;
            drop_money(game.path(), number, dollars);
            dropped += dollars;
        }
        const double before = money_in_game(game.path());
        NodeProcesses players(
            nodes, [&](int number) { play_round(game.path(), reports.path(), number, round); });
        double deleted = 0;
        if (round == deletion_round) {
            // While the nodes play; DOOMED is nobody's opponent, so he is asleep.
            deleted = wealth_of_doomed(game);
            tool_screen = delete_doomed(game.path());
        }
        players.wait_for_all();
        ASSERT_EQ(players.failures(), "");
        double made = 0;
        for (int number = 0; number < nodes; ++number) {
            const NodeReport report = read_report(reports.path(), number);
            EXPECT_EQ(report.failed, 0) << "node " << number;
            made += report.tally.awards + report.handout;
            total.failed += report.failed;
            total.turned_away += report.turned_away;
            total.tally.picked_up += report.tally.picked_up;
            total.tally.awards += report.tally.awards;
            total.tally.won += report.tally.won;
            total.tally.lost += report.tally.lost;
            total.tally.nobody += report.tally.nobody;
            total.handout += report.handout;
        }
        const double after = money_in_game(game.path());
        EXPECT_EQ(after, before + made - deleted);
        balanced += after == before + made - deleted ? 1 : 0;
    }
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(tool_screen.find("YOU WISH TO DELETE:  DOOMED"), std::string::npos) << tool_screen;
    EXPECT_NE(tool_screen.find("DOOMED WAS DELETED!"), std::string::npos);
    // The nodes met: each side of a battle won some, and some attacks found the partner playing.
    EXPECT_GT(total.tally.won, 0);
    EXPECT_GT(total.tally.lost, 0);

    // Every node's last day, and nothing of the deleted soldier.
    std::map<std::string, RosterEntry> roster;
    for (const RosterEntry& entry : game.roster()) {
        EXPECT_TRUE(roster.emplace(entry.alias, entry).second) << entry.alias << " twice";
    }
    EXPECT_EQ(roster.count(doomed_alias), 0u);
    for (const RosterEntry& sleeper : sleeper_entries()) {
        EXPECT_EQ(roster[sleeper.alias], sleeper);
    }
    for (int number = 0; number < nodes; ++number) {
        EXPECT_EQ(roster[soldier_alias(number)].last_played, date_of_day(rounds)) << number;
    }
    EXPECT_EQ(roster.size(), static_cast<std::size_t>(nodes + sleepers));

    // Whole records, each battle opened once with its end after it.
    std::size_t news = 0;
    for (const TextFileRecord& record : read_text_records(game.read(news_file_name))) {
        EXPECT_TRUE(whole_news(record)) << "a torn news record: " << record.text;
        ++news;
    }
    EXPECT_EQ(desert_problems(game.path()), "");
    EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{});

    std::printf(
        "%d nodes, %d rounds: the ledger balanced in %d; %d battles won, %d lost, %d attacks "
        "found nobody asleep, %d log-ons turned away by a battle; %.0f dollars of kill awards, "
        "%.0f of handouts, %d dropped and %d picked up; %zu news records; %.1f s\n",
        nodes, rounds, balanced, total.tally.won, total.tally.lost, total.tally.nobody,
        total.turned_away, total.tally.awards, total.handout, dropped, total.tally.picked_up, news,
        std::chrono::duration<double>(took).count());
}

}  // namespace
}  // namespace sandmyre::testing
