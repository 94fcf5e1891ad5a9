// The file seam in memory, on which the whole-call fuzz harness plays its game: a call over it
// ends as the same call on the disk (every byte the caller sees, every file it leaves), and once
// the game is put back the same call plays the same again; its locks conflict as the kernel's do.
#include "tests/support/memory_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "door/start_up.h"
#include "game/game_hooks.h"
#include "tests/case_name.h"
#include "tests/support/laid_out_game.h"

namespace sandmyre::testing {
namespace {

// What a call left: the bytes sent to the caller, its exit status and every file by name.
struct CallOutcome {
    std::string line;
    int status = 0;
    std::map<std::string, std::string> files;
};

CallOutcome play_call(const LaidOutGame& laid_out, FileSystem& files,
                      const std::vector<std::string>& typed) {
    FakePlatform platform;
    Platform parts = platform.parts();
    Platform over_the_seam{parts.console, parts.keyboard,     parts.clock,   parts.random,
                           parts.waiter,  parts.serial_ports, parts.signals, files};
    for (const std::string& line : typed) {
        platform.input.add(ScriptStep::Kind::caller_types, line + "\r");
    }
    for (int draw = 0; draw < 200; ++draw) {
        platform.random.will_draw_uniform((draw % 10) / 10.0 + 0.05);
    }
    Call call(over_the_seam, laid_out.directory());
    call.hooks = game_hooks();
    CallOutcome outcome;
    outcome.status = run_door(call, laid_out.door_configuration());
    outcome.line = platform.line.received();
    return outcome;
}

std::map<std::string, std::string> files_in(FileSystem& files,
                                            const std::filesystem::path& directory) {
    std::vector<std::string> names;
    EXPECT_EQ(files.list_directory(directory, names), 0);
    std::map<std::string, std::string> contents;
    for (const std::string& name : names) {
        const int descriptor = files.open(directory / name, O_RDONLY, 0);
        EXPECT_GE(descriptor, 0) << name;
        std::string bytes;
        char buffer[4096];
        for (ssize_t got = 0; (got = files.read(descriptor, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        files.close(descriptor);
        contents[name] = bytes;
    }
    return contents;
}

struct CallCase {
    std::string about;
    std::string caller;
    std::vector<std::string> typed;
    std::string seen;  // on the caller's screen, where the call got to
};

class CallOverTheMemorySeam : public ::testing::TestWithParam<CallCase> {};

TEST_P(CallOverTheMemorySeam, EndsAsOnTheDiskAndAgainOncePutBack) {
    const CallCase& row = GetParam();
    LaidOutGame laid_out(row.caller, "MONO");
    const std::string laid_out_roster = laid_out.roster();

    CallOutcome on_disk = play_call(laid_out, posix_file_system(), row.typed);
    on_disk.files = files_in(posix_file_system(), laid_out.directory());
    CallOutcome in_memory = play_call(laid_out, laid_out.memory(), row.typed);
    in_memory.files = files_in(laid_out.memory(), laid_out.directory());
    CallOutcome put_back = play_call(laid_out, laid_out.put_back(), row.typed);
    put_back.files = files_in(laid_out.memory(), laid_out.directory());

    for (const CallOutcome* outcome : {&in_memory, &put_back}) {
        EXPECT_EQ(outcome->status, on_disk.status);
        EXPECT_EQ(outcome->line, on_disk.line);
        EXPECT_EQ(outcome->files, on_disk.files);
    }
    // The call got where it was meant to and stored its day, or the comparison proves little.
    EXPECT_NE(on_disk.line.find(row.seen), std::string::npos) << on_disk.line;
    EXPECT_NE(on_disk.files.at("USER.DAT"), laid_out_roster);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallOverTheMemorySeam,
    ::testing::Values(CallCase{"a returning soldier walks to sector 2 and quits",
                               "JOE CALLER",
                               {"", "", "N", "M", "2", "Q", "", "N"},
                               "YOUR NOW IN SECTOR # 2"},
                      CallCase{
                          "a returning soldier sells his weapon at the depot and writes a message",
                          "JOE CALLER",
                          {"", "", "N", "S", "", "1", "S", "Y", "", "M", "2", "A", "", "ALL",
                           "HELLO", "", "Q", "", "N"},
                          "MESSAGE HAS BEEN POSTED!"},
                      CallCase{"a returning soldier fights a sleeper to the finish and wins",
                               "JOE CALLER",
                               {"", "", "N", "F", "", "1", "Y", "2", "Q", "", "N"},
                               "YOU WIN !! YOU HAVE DEFEATED THE OTHER ARMY!"},
                      CallCase{"a new caller enlists",
                               "NEW RECRUIT",
                               {"", "", "Y", "RECRUIT", "Y", "1", "N", "Q", "", "N"},
                               "Which Military do you wish to be affiliated with? 1"}),
    [](const auto& test_case) { return case_name(test_case.param.about); });

struct LockCase {
    std::string about;
    bool ranges;  // byte ranges (lock_range) or the whole file (lock_file)
    LockKind first;
    LockKind second;
    off_t second_start;
    bool conflicts;
};

class MemorySeamLocks : public ::testing::TestWithParam<LockCase> {};

// Two openings of one file, as two nodes have: the second lock is refused where the kernel
// would refuse it, taken where it would take it, and free once the first opening closes.
TEST_P(MemorySeamLocks, ConflictAsTheKernelsDoAndGoWithTheirOpening) {
    const LockCase& row = GetParam();
    MemoryFileSystem memory;
    memory.put_file("/game/USER.LCK", "");
    const int first = memory.open("/game/USER.LCK", O_RDWR, 0);
    const int second = memory.open("/game/./USER.LCK", O_RDWR, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const auto lock = [&](int opening, LockKind kind, off_t start) {
        return row.ranges ? memory.lock_range(opening, start, 1, kind, LockWait::none)
                          : memory.lock_file(opening, kind, LockWait::none);
    };
    ASSERT_EQ(lock(first, row.first, 4), 0);
    if (row.conflicts) {
        EXPECT_EQ(lock(second, row.second, row.second_start), -1);
        EXPECT_EQ(errno, EWOULDBLOCK);  // flock's; fcntl's EAGAIN is the same number on Linux
    } else {
        EXPECT_EQ(lock(second, row.second, row.second_start), 0);
    }
    ASSERT_EQ(memory.close(first), 0);
    EXPECT_EQ(lock(second, LockKind::exclusive, 4), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, MemorySeamLocks,
    ::testing::Values(
        LockCase{"whole file exclusive then shared", false, LockKind::exclusive, LockKind::shared,
                 0, true},
        LockCase{"whole file shared then exclusive", false, LockKind::shared, LockKind::exclusive,
                 0, true},
        LockCase{"whole file shared twice", false, LockKind::shared, LockKind::shared, 0, false},
        LockCase{"the same byte exclusive twice", true, LockKind::exclusive, LockKind::exclusive, 4,
                 true},
        LockCase{"the same byte shared twice", true, LockKind::shared, LockKind::shared, 4, false},
        LockCase{"the next byte exclusive", true, LockKind::exclusive, LockKind::exclusive, 5,
                 false},
        LockCase{"the byte before exclusive", true, LockKind::exclusive, LockKind::exclusive, 3,
                 false}),
    [](const auto& test_case) { return case_name(test_case.param.about); });

}  // namespace
}  // namespace sandmyre::testing
