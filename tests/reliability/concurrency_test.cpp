// Eight nodes play day after day on one game directory while money is dropped into the sectors
// they share and the sysop deletes a soldier with sandtool: afterwards every node's last day is in
// USER.DAT, the deleted soldier is gone, every news record is whole and none is missing, every
// dollar dropped was picked up once or still lies there, and the desert is 1000 valid records.
//
// The short form runs with the other tests; SANDMYRE_LONG_RUN=1 (make crash-test) plays the
// long one and prints its figures.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "records/number_text.h"
#include "records/text_records.h"
#include "tests/reliability/node_processes.h"
#include "tests/reliability/war_room.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

bool long_run() {
    const char* value = std::getenv("SANDMYRE_LONG_RUN");
    return value != nullptr && std::string(value) == "1";
}

// What a node tells the test when it is done, one number a line.
struct NodeReport {
    int days = 0;
    int dropped = 0;
    int picked_up = 0;
    int failed_days = 0;  // days that did not end with the end of the game
};

std::filesystem::path report_path(const std::filesystem::path& reports, int node) {
    return reports / ("NODE" + std::to_string(node));
}

// The node's part, in a process of its own: `days` days, a few dollars dropped before each.
[[noreturn]] void run_node(const std::filesystem::path& game, const std::filesystem::path& reports,
                           int number, int days) {
    NodeReport report;
    try {
        for (int day = 1; day <= days; ++day) {
            const int dollars = 1 + (number + day) % 5;
            drop_money(game, number, dollars);
            report.dropped += dollars;
            const CallResult call = play_call(game, node(number), day, day_of(number));
            report.picked_up += money_picked_up(call.received);
            report.failed_days += call.exit_reason == ExitReason::game_complete ? 0 : 1;
            report.days = day;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "node %d: %s\n", number, error.what());
        report.failed_days += 1;
    }
    std::ofstream(report_path(reports, number)) << report.days << "\n"
                                                << report.dropped << "\n"
                                                << report.picked_up << "\n"
                                                << report.failed_days << "\n";
    std::_Exit(0);
}

NodeReport read_report(const std::filesystem::path& reports, int node) {
    NodeReport report;
    std::ifstream(report_path(reports, node)) >> report.days >> report.dropped >>
        report.picked_up >> report.failed_days;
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

std::size_t news_records(const std::filesystem::path& game) {
    std::ifstream file(game / news_file_name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return read_text_records(contents.str()).size();
}

TEST(Concurrency, EightNodesLoseNothingWhileTheSysopDeletesASoldier) {
    const int nodes = most_nodes;
    const int days = long_run() ? 200 : 25;
    TestGame game;
    TemporaryDirectory reports;
    lay_out_war_room(game, nodes);

    const auto started = std::chrono::steady_clock::now();
    NodeProcesses players(nodes,
                          [&](int number) { run_node(game.path(), reports.path(), number, days); });
    // In the middle of the play: half of the news written. A node that died would leave it
    // short for ever, so the wait ends when one has.
    const std::size_t expected_news = std::size_t{2} * nodes * days;
    while (news_records(game.path()) < expected_news / 2) {
        const bool playing = players.any_playing();
        ASSERT_EQ(players.failures(), "") << "before half the news was written";
        ASSERT_TRUE(playing) << "every node ended before half the news was written";
        std::this_thread::sleep_for(5ms);
    }
    const std::string tool_screen = delete_doomed(game.path());
    players.wait_for_all();
    EXPECT_EQ(players.failures(), "");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(tool_screen.find("YOU WISH TO DELETE:  DOOMED"), std::string::npos) << tool_screen;
    EXPECT_NE(tool_screen.find("DOOMED WAS DELETED!"), std::string::npos);

    // Every node's last day, and nothing of the deleted soldier.
    std::map<std::string, RosterEntry> roster;
    for (const RosterEntry& entry : game.roster()) {
        EXPECT_TRUE(roster.emplace(entry.alias, entry).second) << entry.alias << " twice";
    }
    EXPECT_EQ(roster.count(doomed_alias), 0u);
    for (const RosterEntry& sleeper : sleeper_entries()) {
        EXPECT_EQ(roster[sleeper.alias], sleeper);
    }
    int dropped = 0;
    int picked_up = 0;
    for (int number = 0; number < nodes; ++number) {
        const NodeReport report = read_report(reports.path(), number);
        EXPECT_EQ(report.days, days) << number;
        EXPECT_EQ(report.failed_days, 0) << number;
        const RosterEntry& soldier = roster[soldier_alias(number)];
        EXPECT_EQ(soldier.last_played, date_of_day(days)) << number;
        EXPECT_EQ(soldier.money, number_text(starting_money + report.picked_up)) << number;
        dropped += report.dropped;
        picked_up += report.picked_up;
    }
    EXPECT_EQ(roster.size(), static_cast<std::size_t>(nodes + sleepers));

    // Two whole records a day, none torn, none lost.
    std::ifstream news_file(game.file(news_file_name), std::ios::binary);
    std::ostringstream news_bytes;
    news_bytes << news_file.rdbuf();
    std::map<std::string, int> fights;
    std::map<std::string, int> retreats;
    for (const TextFileRecord& record : read_text_records(news_bytes.str())) {
        const std::string& text = record.text;
        if (record.colour_code == "12" && text.size() > 11 &&
            text.find(" fought ") != std::string::npos) {
            fights[text.substr(11, text.find(' ', 11) - 11)] += 1;
        } else if (record.colour_code == "15" && text.ends_with(" CHICKENED OUT AND RETREATED!")) {
            retreats[text.substr(0, text.find(' '))] += 1;
        } else {
            ADD_FAILURE() << "a torn news record: " << text;
        }
    }
    for (int number = 0; number < nodes; ++number) {
        EXPECT_EQ(fights[soldier_alias(number)], days) << number;
        EXPECT_EQ(retreats[soldier_alias(number)], days) << number;
    }
    EXPECT_EQ(news_records(game.path()), expected_news);

    // Every dollar dropped was picked up once, or lies there still.
    EXPECT_EQ(desert_problems(game.path()), "");
    EXPECT_EQ(dropped, picked_up + game.sector(1).money_here + game.sector(2).money_here);
    EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{});

    std::printf(
        "%d nodes, %d days each: %d roster saves (%d with an opponent), %zu news records, "
        "%d dollars dropped and %d picked up, in %.1f s\n",
        nodes, days, 2 * nodes * days, nodes * days, expected_news, dropped, picked_up,
        std::chrono::duration<double>(took).count());
}

}  // namespace
}  // namespace sandmyre::testing
