// A node killed with SIGKILL at random moments of its days, again and again: after each kill
// USER.DAT reads whole and holds the last day the node stored or the one it was storing, never
// an older one; SANDMYRE.DAT is 1000 valid records; and no temporary file outlives the next save.
//
// The short form runs with the other tests; SANDMYRE_LONG_RUN=1 (make crash-test) kills 1000
// times and prints the figures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "platform/door_error.h"
#include "platform/files.h"
#include "records/roster.h"
#include "records/roster_file.h"
#include "tests/reliability/war_room.h"

namespace sandmyre::testing {
namespace {

bool long_run() {
    const char* value = std::getenv("SANDMYRE_LONG_RUN");
    return value != nullptr && std::string(value) == "1";
}

// The node plays day after day from `first_day` on, noting each day it has played through.
[[noreturn]] void play_until_killed(const std::filesystem::path& game,
                                    const std::filesystem::path& progress, int first_day) {
    for (int day = first_day;; ++day) {
        play_call(game, node(0), day, day_of(0));
        std::ofstream(progress, std::ios::app) << day << "\n";
    }
}

int last_day_noted(const std::filesystem::path& progress) {
    std::ifstream file(progress);
    int day = 0;
    for (int noted = 0; file >> noted;) {
        day = noted;
    }
    return day;
}

// The day of the node's soldier's entry; nothing when the roster is torn or wrong.
std::optional<int> stored_day(const TestGame& game, int latest) {
    try {
        std::set<std::string> aliases;
        std::string played;
        for (const RosterEntry& entry : game.roster()) {
            aliases.insert(entry.alias);
            if (entry.alias == soldier_alias(0)) {
                played = entry.last_played;
            }
        }
        const std::set<std::string> expected = {doomed_alias,     sleeper_alias(0),
                                                sleeper_alias(1), sleeper_alias(2),
                                                sleeper_alias(3), soldier_alias(0)};
        if (aliases != expected) {
            return std::nullopt;
        }
        for (int day = latest; day >= 0; --day) {
            if (played == (day == 0 ? "01-01-2026" : date_of_day(day))) {
                return day;
            }
        }
    } catch (const DoorError&) {
    }
    return std::nullopt;
}

TEST(Crash, KilledAtRandomMomentsTheFilesAreOldOrNewAndNoTemporaryOutlivesTheNextSave) {
    const int kills = long_run() ? 1000 : 100;
    TestGame game;
    TemporaryDirectory side;
    const std::filesystem::path progress = side.path() / "PROGRESS";
    lay_out_war_room(game, 1);

    // A kill lands anywhere in a day or two of play.
    const auto started = std::chrono::steady_clock::now();
    play_call(game.path(), node(0), 1, day_of(0));
    const auto day_length = std::chrono::steady_clock::now() - started;
    std::mt19937 dice(20261222);
    std::uniform_int_distribution<long> delay(
        0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(day_length).count());

    int day = 1;
    int survived = 0;
    int lost = 0;
    int temporaries_left = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            play_until_killed(game.path(), progress, day + 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(dice)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const int noted = std::max(day, last_day_noted(progress));
        const std::optional<int> stored = stored_day(game, noted + 1);
        const std::string desert = desert_problems(game.path());
        const bool whole = stored.has_value() && desert.empty();
        EXPECT_TRUE(stored.has_value()) << "kill " << kill << ": USER.DAT is torn or wrong";
        EXPECT_EQ(desert, "") << "kill " << kill;
        if (stored && *stored < noted) {
            ++lost;
            ADD_FAILURE() << "kill " << kill << ": day " << noted << " was played through but "
                          << "USER.DAT holds day " << *stored;
        }
        temporaries_left += static_cast<int>(temporaries_in(game.path()).size());
        // The next save, as the next call makes one, sweeps what the kill left.
        rewrite_roster(GameDirectory(game.path(), posix_file_system()),
                       [](std::string_view now) { return std::optional<std::string>(now); });
        EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{}) << "kill " << kill;
        survived += whole ? 1 : 0;
        day = stored.value_or(noted);
    }
    std::printf(
        "%d kills tried, %d survived; %d days stored, %d lost; %d temporaries left by kills, "
        "all removed by the next save\n",
        kills, survived, day, lost, temporaries_left);
}

}  // namespace
}  // namespace sandmyre::testing
