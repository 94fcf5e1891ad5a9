// A node killed with SIGKILL at random moments of its days, again and again, while another node
// comes to fight its soldier: after each kill USER.DAT reads whole and holds the last day the node
// stored or the one it was storing, never an older one; SANDMYRE.DAT is 1000 valid records; the
// money ledger balances; and no temporary file outlives the next save.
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
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "platform/door_error.h"
#include "platform/files.h"
#include "records/roster.h"
#include "records/roster_file.h"
#include "tests/reliability/war_room.h"
#include "tests/support/money_ledger.h"

namespace sandmyre::testing {
namespace {

bool long_run() {
    const char* value = std::getenv("SANDMYRE_LONG_RUN");
    return value != nullptr && std::string(value) == "1";
}

// The node plays day after day from `first_day` on, noting the handout of each day when it has
// read the soldier's entry ("logon DAY DOLLARS") and each day it has played through ("done DAY").
// A log-on turned away because the other node's battle holds his soldier calls back at once.
[[noreturn]] void play_until_killed(const std::filesystem::path& game,
                                    const std::filesystem::path& progress, int first_day) {
    for (int day = first_day;;) {
        OrderedCaller caller(day_of(0, false));
        const AnsweredCall call{[&](std::string_view shown) { return caller.answer(shown); },
                                static_cast<unsigned>(day),
                                [&](const RosterEntry& entry) {
                                    std::ofstream(progress, std::ios::app)
                                        << "logon " << day << ' ' << daily_handout(entry) << "\n";
                                }};
        if (play_call(game, node(0), day, call).exit_reason == ExitReason::soldier_awake) {
            continue;
        }
        std::ofstream(progress, std::ios::app) << "done " << day << "\n";
        ++day;
    }
}

// What the killed node noted: the last day it played through, and each day's handout as its last
// log-on of that day found it.
struct Progress {
    int last_done = 0;
    std::map<int, double> handouts;
};

Progress progress_noted(const std::filesystem::path& path) {
    Progress progress;
    std::ifstream file(path);
    std::string what;
    int day = 0;
    while (file >> what >> day) {
        if (what == "logon") {
            file >> progress.handouts[day];
        } else {
            progress.last_done = day;
        }
    }
    return progress;
}

// The other node, never killed: one day in which he comes to fight the first node's soldier.
struct AttackerDay {
    double made = 0;  // kill awards shown and his handout
    int won = 0;
    int lost = 0;
    int failed = 0;
};

[[noreturn]] void attack(const std::filesystem::path& game, const std::filesystem::path& report,
                         int day) {
    OrderedCaller caller(day_of(1));
    RosterEntry at_log_on;
    const AnsweredCall call{[&](std::string_view shown) { return caller.answer(shown); },
                            static_cast<unsigned>(day) + 100000,
                            [&](const RosterEntry& entry) { at_log_on = entry; }};
    const CallResult result = play_call(game, node(1), day, call);
    const DayTally tally = tally_of(result.received);
    std::ofstream(report) << tally.awards + daily_handout(at_log_on) << ' ' << tally.won << ' '
                          << tally.lost << ' '
                          << (result.exit_reason == ExitReason::game_complete ? 0 : 1) << '\n';
    std::_Exit(0);
}

AttackerDay attacker_day(const std::filesystem::path& report) {
    AttackerDay day;
    std::ifstream(report) >> day.made >> day.won >> day.lost >> day.failed;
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
        const std::set<std::string> expected = {
            doomed_alias,     sleeper_alias(0), sleeper_alias(1), sleeper_alias(2),
            sleeper_alias(3), soldier_alias(0), soldier_alias(1)};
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

// The first node is killed again and again while the second, of the other army, comes to fight
// his soldier: awake (his call plays), he is not there; killed, he sleeps again at once and can be
// fought. The money ledger balances in every round: only the second node's kill awards and the
// handouts of the days stored made any.
TEST(Crash,
     KilledAtRandomMomentsTheFilesAreOldOrNewTheLedgerBalancesAndNoTemporaryOutlivesTheNextSave) {
    const int kills = long_run() ? 1000 : 100;
    TestGame game;
    TemporaryDirectory side;
    const std::filesystem::path progress = side.path() / "PROGRESS";
    const std::filesystem::path report = side.path() / "ATTACKER";
    lay_out_war_room(game, 2);

    // A kill lands anywhere in a day or two of play.
    const auto started = std::chrono::steady_clock::now();
    OrderedCaller first_day(day_of(0, false));
    play_call(game.path(), node(0), 1,
              AnsweredCall{[&](std::string_view shown) { return first_day.answer(shown); }, 0, {}});
    const auto day_length = std::chrono::steady_clock::now() - started;
    std::mt19937 dice(20261222);
    std::uniform_int_distribution<long> delay(
        0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(day_length).count());

    int day = 1;
    int survived = 0;
    int lost = 0;
    int temporaries_left = 0;
    int balanced = 0;
    AttackerDay attacks;
    for (int kill = 0; kill < kills; ++kill) {
        const double before = money_in_game(game.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            play_until_killed(game.path(), progress, day + 1);
        }
        const pid_t attacker = fork();
        ASSERT_GE(attacker, 0);
        if (attacker == 0) {
            attack(game.path(), report, kill + 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(dice)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(waitpid(attacker, &status, 0), attacker);
        const AttackerDay attacked = attacker_day(report);
        EXPECT_EQ(attacked.failed, 0) << "kill " << kill;
        attacks.won += attacked.won;
        attacks.lost += attacked.lost;

        const Progress noted = progress_noted(progress);
        const int done = std::max(day, noted.last_done);
        const std::optional<int> stored = stored_day(game, done + 1);
        const std::string desert = desert_problems(game.path());
        const bool whole = stored.has_value() && desert.empty();
        EXPECT_TRUE(stored.has_value()) << "kill " << kill << ": USER.DAT is torn or wrong";
        EXPECT_EQ(desert, "") << "kill " << kill;
        if (stored && *stored < done) {
            ++lost;
            ADD_FAILURE() << "kill " << kill << ": day " << done << " was played through but "
                          << "USER.DAT holds day " << *stored;
        }
        temporaries_left += static_cast<int>(temporaries_in(game.path()).size());
        // The next save, as the next call makes one, sweeps what the kill left.
        rewrite_roster(GameDirectory(game.path(), posix_file_system()),
                       [](std::string_view now) { return std::optional<std::string>(now); });
        EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{}) << "kill " << kill;
        survived += whole ? 1 : 0;
        const int now_stored = stored_day(game, done + 1).value_or(done);

        // The days stored in this round gave their handouts; nothing else but the attacker's
        // awards made money, whatever moment the kill struck.
        double made = attacked.made;
        for (int stored_now = day + 1; stored_now <= now_stored; ++stored_now) {
            made += noted.handouts.contains(stored_now) ? noted.handouts.at(stored_now) : 0;
        }
        const double after = money_in_game(game.path());
        EXPECT_EQ(after, before + made) << "kill " << kill;
        balanced += after == before + made ? 1 : 0;
        day = now_stored;
    }
    EXPECT_GT(attacks.won + attacks.lost, 0);
    std::printf(
        "%d kills tried, %d survived; %d days stored, %d lost; %d temporaries left by kills, "
        "all removed by the next save; the other node's battles against the killed node's "
        "soldier: %d won, %d lost; the ledger balanced in %d rounds\n",
        kills, survived, day, lost, temporaries_left, attacks.won, attacks.lost, balanced);
}

}  // namespace
}  // namespace sandmyre::testing
