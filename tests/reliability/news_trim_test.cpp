// Doors append their events to SANDMYRE.NEW while sandtool's trim replaces it again and again:
// afterwards every event of today stands in the news exactly once and whole, and every old one
// is gone. Each node appends with the door's own function, one fight and its retreat per event,
// turn about dated today and dated long ago, so that every trim has something to drop and
// replaces the file.
//
// The short form runs with the other tests; SANDMYRE_LONG_RUN=1 (make crash-test) runs the long
// one and prints its figures.
#include <time.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "records/shared_text_file.h"
#include "tests/reliability/node_processes.h"
#include "tests/reliability/war_room.h"
#include "tests/support/test_game.h"
#include "tests/tool/tool_fixture.h"
#include "tool/command_line.h"

namespace sandmyre::testing {
namespace {

bool long_run() {
    const char* value = std::getenv("SANDMYRE_LONG_RUN");
    return value != nullptr && std::string(value) == "1";
}

// The tool fixture's today, and a day trim always drops.
constexpr std::string_view today = "12-22-2026";
constexpr std::string_view long_ago = "01-01-2020";

std::vector<TextFileRecord> event_of(int node, int event) {
    const std::string alias = soldier_alias(node);
    std::vector<TextFileRecord> records =
        fight_news(event % 2 == 0 ? today : long_ago, alias, "EVENT" + std::to_string(event));
    const std::vector<TextFileRecord> retreat = retreat_news(alias);
    records.insert(records.end(), retreat.begin(), retreat.end());
    return records;
}

// A node's part, in a process of its own: its events with a short rest between them, so that
// the trims fall among them. Exits non-zero when an append failed.
[[noreturn]] void append_events(const std::filesystem::path& game, int node, int events) {
    const GameDirectory files(game, posix_file_system());
    try {
        for (int event = 0; event < events; ++event) {
            append_text_records(files, news_file, event_of(node, event));
            const timespec rest{0, 100'000};
            ::nanosleep(&rest, nullptr);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "node %d: %s\n", node, error.what());
        std::_Exit(1);
    }
    std::_Exit(0);
}

// `sandtool trim --news-days 1`; true when it dropped something, and so replaced the file.
bool trim_news(const std::filesystem::path& game) {
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    FixedClock clock(fixture_today);
    CommandContext context{GameDirectory(game, posix_file_system()), input, output, errors, clock};
    EXPECT_EQ(run_command({"trim", "--news-days", "1"}, context), 0) << errors.str();
    return output.str().find(": 0 of") == std::string::npos;
}

TEST(Concurrency, TrimLosesNoEventThatDoorsAppendMeanwhile) {
    const int nodes = most_nodes;
    const int events = long_run() ? 2000 : 200;
    // A game of no soldiers yet, whose news the doors write.
    TestGame game;

    const auto started = std::chrono::steady_clock::now();
    NodeProcesses doors(nodes, [&](int node) { append_events(game.path(), node, events); });
    int replacements = 0;
    while (doors.any_playing()) {
        replacements += trim_news(game.path()) ? 1 : 0;
        // As a sysop's trims come, with time between them for the doors.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // What came after the last trim of the loop.
    replacements += trim_news(game.path()) ? 1 : 0;
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(doors.failures(), "");
    // Trims that fell among the appends, not only the ones before and after them.
    EXPECT_GT(replacements, 2);

    // Each node's events of today in its order, each a fight and its retreat, none twice.
    const std::vector<TextFileRecord> news = read_text_records(
        GameDirectory(game.path(), posix_file_system()).read(news_file_name, std::size_t{1} << 30));
    std::map<int, std::vector<TextFileRecord>> kept;
    std::map<std::string, int> node_of;
    for (int node = 0; node < nodes; ++node) {
        node_of[soldier_alias(node)] = node;
    }
    for (std::size_t at = 0; at + 1 < news.size(); at += 2) {
        const std::string alias = news[at + 1].text.substr(0, news[at + 1].text.find(' '));
        ASSERT_EQ(node_of.count(alias), 1u) << news[at + 1].text;
        kept[node_of[alias]].push_back(news[at]);
        kept[node_of[alias]].push_back(news[at + 1]);
    }
    for (int node = 0; node < nodes; ++node) {
        std::vector<TextFileRecord> expected;
        for (int event = 0; event < events; event += 2) {
            const std::vector<TextFileRecord> records = event_of(node, event);
            expected.insert(expected.end(), records.begin(), records.end());
        }
        EXPECT_EQ(kept[node].size(), expected.size()) << soldier_alias(node) << ": records lost";
        EXPECT_TRUE(kept[node] == expected) << soldier_alias(node) << ": records changed";
    }
    EXPECT_EQ(news.size(), static_cast<std::size_t>(nodes * events));
    EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{});

    std::printf(
        "%d nodes, %d events each appended while the news was trimmed: %d trims replaced "
        "the file; %zu records of today kept, none lost, in %.1f s\n",
        nodes, events, replacements, news.size(), std::chrono::duration<double>(took).count());
}

}  // namespace
}  // namespace sandmyre::testing
