// Every file operation of a scripted whole call, and of a deletion in sandtool, failed in turn:
// with a full disk, an I/O error, a refusal, an interrupted call and a short write. Each failure
// either is carried past (the call ends exactly as without it) or ends the call in the error
// trap, with its texts and its log line; either way the roster and the desert hold exactly what
// they held just before the failed operation, old or new and never a mix, and no temporary file
// is left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "door/game_records.h"
#include "platform/door_error.h"
#include "platform/file_lock.h"
#include "records/roster_file.h"
#include "tests/reliability/war_room.h"
#include "tests/support/door_session.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// What the files hold at one moment; the desert by its hash, it is large.
struct Files {
    std::string roster;
    std::size_t desert = 0;

    friend bool operator==(const Files&, const Files&) = default;
};

Files files_in(const fs::path& game) {
    return {file_bytes(game / "USER.DAT"),
            std::hash<std::string>{}(file_bytes(game / "SANDMYRE.DAT"))};
}

// True when nobody holds the roster's lock any more.
bool lock_released(const fs::path& game) {
    try {
        const FileLock lock(posix_file_system(), game / "USER.LCK", LockKind::exclusive, 0ms);
        return true;
    } catch (const DoorError&) {
        return false;
    }
}

struct Fault {
    const char* name;
    int errno_value;  // 0: a short write
    bool from_then_on = false;
};

constexpr Fault faults[] = {{"full disk", ENOSPC},
                            {"I/O error", EIO},
                            {"refused", EACCES},
                            {"interrupted", EINTR},
                            {"short write", 0}};

void inject(FaultyFileSystem& files, std::size_t at, const Fault& fault) {
    if (fault.errno_value == 0) {
        files.shorten_at(at);
    } else {
        files.fail_at(at, fault.errno_value, fault.from_then_on);
    }
}

// A claim on a soldier or an alias is a lock of bytes of USER.LCK, whose notes are locked whole.
bool is_claim(const FileOperation& operation) {
    return operation.name == "lock range" && fs::path(operation.path).filename() == "USER.LCK";
}

// A fault the operation could not meet, or one that changes nothing: not tried. A claim refused
// is no fault but another program's holding that soldier or alias, which the call meets as the
// game's rules say (tests/game/two_nodes_test.cpp).
bool applies(const Fault& fault, const FileOperation& operation) {
    if (fault.errno_value == EACCES && is_claim(operation)) {
        return false;
    }
    return fault.errno_value == 0 ? operation.writes
                                  : fault.errno_value != EINTR || operation.interruptible;
}

// A returning soldier picks up money and a weapon, sets a mine, fights BOB and retreats, posts a
// message and quits: every kind of save the door makes.
struct ScriptedCall : DoorSession {
    ScriptedCall() {
        RosterEntry dusty = roster_entry("DUSTY", "JOE CALLER", 100, 1);
        dusty.landmines = " 1";
        RosterEntry bob = roster_entry("BOB", "BOB CALLER", 50, 1);
        bob.army = " 2";
        game.write_roster({dusty, bob});
        SectorRecord sector = blank_sector(1);
        sector.money_here = 120;
        sector.weapon_here = 3;
        sector.occupants[0] = "BOB";
        game.put_sector(sector);
        remote_caller("JOE CALLER");
        call.files.set_lock_patience(20ms);
        for (const char* line : {"", "", "N", "P", "B", "F", "", "Y", "3", "A", "", "BOB", "HELLO",
                                 "THERE", "Q", "", "N"}) {
            type(line);
        }
    }
};

const std::regex trap_lines(
    "Please notify SYSOP, Program failure in SAND-MYRES!\nError  ?(-?\\d+)\n");

// What the files held after each operation of a run: after[0] before the first.
class FileHistory {
  public:
    FileHistory(FaultyFileSystem& files, const fs::path& game) : files_(files), game_(game) {
        after.push_back(files_in(game_));
        files_.after_each([this](std::size_t) { after.push_back(files_in(game_)); });
    }
    // The files go on being closed after the history has gone.
    ~FileHistory() { files_.after_each({}); }
    FileHistory(const FileHistory&) = delete;
    FileHistory& operator=(const FileHistory&) = delete;

    std::vector<Files> after;

  private:
    FaultyFileSystem& files_;
    fs::path game_;
};

struct Tally {
    int tried = 0;
    int ended = 0;  // in the error trap, or with the tool's error
};

// Each fault that applies to each operation in turn; `attempt` makes one run and says whether it
// ended in failure.
Tally fail_each_in_turn(const std::vector<FileOperation>& operations,
                        const std::function<bool(std::size_t at, const Fault& fault)>& attempt) {
    Tally tally;
    for (std::size_t at = 1; at <= operations.size(); ++at) {
        for (const Fault& fault : faults) {
            if (!applies(fault, operations[at - 1])) {
                continue;
            }
            SCOPED_TRACE(std::string(fault.name) + " at operation " + std::to_string(at) + ", " +
                         operations[at - 1].name + " " + operations[at - 1].path);
            ++tally.tried;
            if (attempt(at, fault)) {
                ++tally.ended;
                EXPECT_TRUE(fault.errno_value != 0 && fault.errno_value != EINTR)
                    << "an interrupted call and a short write are carried past";
            }
        }
    }
    return tally;
}

TEST(FaultTable, EveryFileOperationOfAWholeCallFailedInTurn) {
    ScriptedCall clean;
    FileHistory history(clean.platform.files, clean.game.path());
    clean.run();
    ASSERT_NE(clean.call.progress.exit_reason, ExitReason::failure);
    const std::vector<FileOperation> operations = clean.platform.files.operations();
    ASSERT_GT(operations.size(), 100u);

    const Tally tally = fail_each_in_turn(operations, [&](std::size_t at, const Fault& fault) {
        ScriptedCall session;
        inject(session.platform.files, at, fault);
        session.run();
        EXPECT_TRUE(session.platform.files.struck());
        const fs::path game = session.game.path();
        EXPECT_EQ(temporaries_in(game), std::vector<std::string>{});
        EXPECT_TRUE(lock_released(game));
        if (session.call.progress.exit_reason != ExitReason::failure) {
            // Carried past: as if nothing had happened.
            EXPECT_TRUE(session.received_text() == clean.received_text());
            EXPECT_EQ(files_in(game), history.after.back());
            return false;
        }
        EXPECT_EQ(files_in(game), history.after[at - 1]);
        const std::string screen = session.local_screen_text();
        std::smatch shown;
        EXPECT_TRUE(std::regex_search(screen, shown, trap_lines)) << screen;
        EXPECT_NE(file_bytes(game / "SANDMYRE.Err")
                      .find("SAND-MYRES! ERROR " + shown[1].str() + " on 12-22-2026 at "),
                  std::string::npos);
        return true;
    });
    // Most operations matter: the table would prove nothing if none of them ended a call.
    EXPECT_GT(tally.ended, 100);
    std::printf(
        "%zu file operations, %d failures tried: %d ended in the error trap, %d carried "
        "past\n",
        operations.size(), tally.tried, tally.ended, tally.tried - tally.ended);
}

// The descriptors the check at start-up asks for are enough for a whole call that saves in every
// way, and one fewer is not.
TEST(FaultTable, AWholeCallNeedsNoMoreDescriptorsThanItsCheckAsksFor) {
    ScriptedCall clean;
    clean.run();
    const std::size_t most = clean.platform.files.most_open_files();
    EXPECT_LE(most, static_cast<std::size_t>(descriptors_of_a_call));
    ScriptedCall capped;
    capped.platform.files.cap_open_files(descriptors_of_a_call);
    capped.run();
    EXPECT_EQ(capped.call.progress.exit_reason, clean.call.progress.exit_reason);
    EXPECT_TRUE(capped.received_text() == clean.received_text());
    ScriptedCall starved;
    starved.platform.files.cap_open_files(most - 1);
    starved.run();
    EXPECT_EQ(starved.call.progress.exit_reason, ExitReason::failure);
    std::printf("a whole call holds at most %zu files open at once; the check asks for %d\n", most,
                descriptors_of_a_call);
}

TEST(FaultTable, EveryOperationFailingFromSomePointOnEndsTheCallWithoutAMix) {
    ScriptedCall clean;
    FileHistory history(clean.platform.files, clean.game.path());
    clean.run();
    const std::size_t operations = clean.platform.files.operations().size();
    for (std::size_t at = 1; at <= operations; ++at) {
        SCOPED_TRACE("every operation from " + std::to_string(at) + " on");
        ScriptedCall session;
        session.platform.files.fail_at(at, EIO, true);
        session.run();
        const fs::path game = session.game.path();
        // The error log cannot be written either: the call ends all the same.
        EXPECT_TRUE(std::regex_search(session.local_screen_text(), trap_lines))
            << session.local_screen_text();
        EXPECT_EQ(files_in(game), history.after[at - 1]);
        EXPECT_TRUE(lock_released(game));
        // Once every operation fails not even a temporary can be removed: the next save does it.
        rewrite_roster(GameDirectory(game, posix_file_system()),
                       [](std::string_view now) { return std::optional<std::string>(now); });
        EXPECT_EQ(temporaries_in(game), std::vector<std::string>{});
    }
}

// sandtool deletes the first of two soldiers.
struct ToolRun {
    int status;
    std::string errors;
};

ToolRun delete_first_soldier(const TestGame& game, FaultyFileSystem& files) {
    std::istringstream typed("\n2\n1\ny\n\ne\n3\n");
    std::ostringstream shown;
    std::ostringstream errors;
    ToolConsole console(typed, shown);
    GameDirectory directory(game.path(), files);
    directory.set_lock_patience(20ms);
    const int status = run_tool(console, directory, errors);
    return {status, errors.str()};
}

TEST(FaultTable, EveryFileOperationOfAToolDeletionFailedInTurn) {
    const auto set_up = [](TestGame& game) {
        game.write_roster({roster_entry("DUSTY", "JOE CALLER"), roster_entry("BOB", "BOB CALLER")});
    };
    TestGame clean_game;
    set_up(clean_game);
    FaultyFileSystem counting;
    FileHistory history(counting, clean_game.path());
    ASSERT_EQ(delete_first_soldier(clean_game, counting).status, 0);
    ASSERT_NE(history.after.back(), history.after.front());
    const std::vector<FileOperation> operations = counting.operations();

    const Tally tally = fail_each_in_turn(operations, [&](std::size_t at, const Fault& fault) {
        TestGame game;
        set_up(game);
        FaultyFileSystem files;
        inject(files, at, fault);
        const ToolRun run = delete_first_soldier(game, files);
        EXPECT_TRUE(files.struck());
        EXPECT_EQ(temporaries_in(game.path()), std::vector<std::string>{});
        EXPECT_TRUE(lock_released(game.path()));
        if (run.status == 0) {
            EXPECT_EQ(files_in(game.path()), history.after.back());
            return false;
        }
        EXPECT_TRUE(run.errors.starts_with("SANDTOOL: ")) << run.errors;
        EXPECT_EQ(files_in(game.path()), history.after[at - 1]);
        return true;
    });
    std::printf("%zu file operations, %d failures tried: %d ended the tool, %d carried past\n",
                operations.size(), tally.tried, tally.ended, tally.tried - tally.ended);
}

}  // namespace
}  // namespace sandmyre::testing
