// Nodes at once: 1, 8 and 64 nodes of a BBS playing day after day in one game directory, each a
// process running the door's own code over the real files (the caller on the fake machine, as
// the reliability tests' nodes), on the disk TMPDIR names and in memory (/dev/shm). A day is a
// returning soldier's: the welcome, a look at his sector, the end of his day; the caller takes a
// moment over each answer, as a caller does, so that one node alone does not keep a core busy and
// more nodes can play side by side. The figures: the days stored per second against one node's,
// and how long storing a day takes at 64 nodes (from the save's first take of USER.LCK to the
// flush of the directory), which no node's flush should hold up.
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "records/roster.h"
#include "tests/support/node_call.h"
#include "tests/support/test_game.h"

namespace sandmyre::bench {

namespace {

constexpr int most_nodes = 64;
// A caller's moment over each answer: long beside the door's work, short beside a real caller's.
constexpr std::chrono::microseconds thinking{2000};

std::string soldier_of(int node) {
    return "NODE" + std::to_string(node);
}

testing::Node node_of(int node) {
    return {node, "CALLER " + std::to_string(node)};
}

// A soldier for every node, each in a sector of his own.
void lay_out_nodes(const testing::TestGame& game) {
    std::vector<RosterEntry> roster;
    for (int node = 1; node <= most_nodes; ++node) {
        testing::lay_out_node(game.path(), node_of(node));
        roster.push_back(
            testing::roster_entry(soldier_of(node), node_of(node).caller, 100 + node, node + 1));
    }
    game.write_roster(roster);
}

const std::vector<testing::TypedLine> day_lines = {
    {"", thinking},  {"", thinking}, {"N", thinking}, {"R", thinking},
    {"Q", thinking}, {"", thinking}, {"N", thinking},
};

// What a node did in its window: the days it stored, and how long each save took.
struct NodeWork {
    int days = 0;
    std::vector<double> save_milliseconds;
};

// Times each save of a call through its file seam, from the save's first take of the roster's
// lock to the flush of the directory.
void time_saves(testing::FaultyFileSystem& files, const std::string& lock,
                const std::string& directory, std::vector<double>& saves) {
    struct Timing {
        bool saving = false;
        Clock::time_point began;
        Clock::time_point last = Clock::now();
    };
    auto timing = std::make_shared<Timing>();
    files.after_each([&files, lock, directory, &saves, timing](std::size_t number) {
        const testing::FileOperation& operation = files.operations()[number - 1];
        const Clock::time_point now = Clock::now();
        if (!timing->saving && operation.name == "flock" && operation.path == lock) {
            timing->saving = true;
            timing->began = timing->last;  // the end of the operation before the take
        } else if (timing->saving && operation.name == "fsync" && operation.path == directory) {
            timing->saving = false;
            saves.push_back(std::chrono::duration<double, std::milli>(now - timing->began).count());
        }
        timing->last = now;
    });
}

// The node plays day after day until `until`, then writes what it did to `report` and ends.
[[noreturn]] void play_as_node(const std::filesystem::path& game, int node, int first_day,
                               Clock::time_point until, const std::filesystem::path& report) {
    NodeWork work;
    const std::string lock = (game / "USER.LCK").string();
    for (int day = first_day; Clock::now() < until; ++day) {
        testing::play_call(game, node_of(node), day, day_lines,
                           [&](testing::FaultyFileSystem& files) {
                               time_saves(files, lock, game.string(), work.save_milliseconds);
                           });
        ++work.days;
    }
    std::ofstream out(report);
    out << work.days << '\n';
    for (const double save : work.save_milliseconds) {
        out << save << '\n';
    }
    out.close();
    ::_exit(out ? 0 : 1);
}

// `nodes` nodes at once for `window`; the days they stored and each save's time.
NodeWork play_at_once(const testing::TestGame& game, int nodes, std::chrono::milliseconds window,
                      int& first_day) {
    const Clock::time_point until = Clock::now() + window;
    std::vector<pid_t> children;
    for (int node = 1; node <= nodes; ++node) {
        const pid_t child = ::fork();
        if (child == 0) {
            play_as_node(game.path(), node, first_day, until,
                         game.path() / ("REPORT" + std::to_string(node)));
        }
        if (child < 0) {
            throw std::runtime_error("cannot start a node");
        }
        children.push_back(child);
    }
    NodeWork all;
    bool failed = false;
    for (std::size_t at = 0; at < children.size(); ++at) {
        int status = 0;
        failed |= ::waitpid(children[at], &status, 0) != children[at] || !WIFEXITED(status) ||
                  WEXITSTATUS(status) != 0;
        std::ifstream report(game.path() / ("REPORT" + std::to_string(at + 1)));
        int days = 0;
        report >> days;
        all.days += days;
        for (double save = 0; report >> save;) {
            all.save_milliseconds.push_back(save);
        }
    }
    if (failed) {
        throw std::runtime_error("a node failed");
    }
    // Days are counted from 12-22-2026; every round plays days of its own, so that no soldier is
    // turned away for a second call on the same day.
    first_day += 10'000;
    return all;
}

double days_per_second(const NodeWork& work, std::chrono::milliseconds window) {
    return work.days / std::chrono::duration<double>(window).count();
}

struct Place {
    std::string name;
    std::filesystem::path directory;
};

// The temporary directory (TMPDIR, else /tmp) and /dev/shm, each said with its file system.
std::vector<Place> places() {
    std::vector<Place> where = {
        {"TMPDIR", std::filesystem::temp_directory_path()},
        {"/dev/shm", "/dev/shm"},
    };
    for (Place& place : where) {
        struct statfs file_system {};
        const bool in_memory = ::statfs(place.directory.c_str(), &file_system) == 0 &&
                               file_system.f_type == 0x01021994;  // TMPFS_MAGIC
        place.name += in_memory ? " (tmpfs)" : " (a disk)";
    }
    return where;
}

}  // namespace

std::vector<FigureRow> node_figures(const BenchSettings& settings, const BenchGame& /*game*/) {
    const int rounds = settings.quick ? 2 : 5;
    const std::chrono::milliseconds window{settings.quick ? 2000 : 4000};
    std::vector<FigureRow> rows;
    for (const Place& place : places()) {
        const std::string label = "nodes at once in " + place.name;
        try {
            testing::TestGame game(place.directory);
            lay_out_nodes(game);
            int first_day = 1;
            std::vector<double> one;
            std::vector<double> eight;
            std::vector<double> sixty_four;
            std::vector<double> saves;
            for (int round = 0; round < rounds; ++round) {
                one.push_back(days_per_second(play_at_once(game, 1, window, first_day), window));
                eight.push_back(days_per_second(play_at_once(game, 8, window, first_day), window));
                const NodeWork many = play_at_once(game, most_nodes, window, first_day);
                sixty_four.push_back(days_per_second(many, window));
                saves.insert(saves.end(), many.save_milliseconds.begin(),
                             many.save_milliseconds.end());
            }
            const bool in_memory = place.name.ends_with("(tmpfs)");
            rows.push_back(alone(label + ": days stored per second, 1 node", "/s", one));
            rows.push_back(
                compared(label + ": days stored per second, 8 nodes", "/s", eight, "1 node", one));
            rows.push_back(compared(label + ": days stored per second, 64 nodes", "/s", sixty_four,
                                    "1 node", one, ratio_at_least(in_memory ? 40 : 20)));
            rows.push_back(alone(label + ": storing a day at 64 nodes, p99 of " +
                                     std::to_string(saves.size()) + " saves",
                                 "ms", {percentile(saves, 0.99)}));
        } catch (const std::exception& failure) {
            rows.push_back(not_measured(label, failure.what()));
        }
    }
    return rows;
}

}  // namespace sandmyre::bench
