// Locks between programs: a lock file taken whole, byte ranges of an open file, each waited for
// asleep in the kernel until it is let go, at most its patience, and a lock file that cannot be
// one.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/door_error.h"
#include "tests/door_error_of.h"
#include "tests/support/faulty_file_system.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto short_patience = 50ms;

using testing::door_error_of;

class Locks : public ::testing::Test {
  protected:
    fs::path lock_path() const { return directory_.path() / "USER.LCK"; }
    // Each opening is an open file description of its own, as another program's would be.
    FileLock lock(LockKind kind) const {
        return FileLock(posix_file_system(), lock_path(), kind, short_patience);
    }

    testing::TemporaryDirectory directory_;
};

TEST_F(Locks, AnExclusiveLockKeepsEveryOtherOutUntilItIsLetGo) {
    struct Case {
        LockKind held;
        LockKind wanted;
        bool waits_in_vain;
    };
    const Case cases[] = {
        {LockKind::exclusive, LockKind::exclusive, true},
        {LockKind::exclusive, LockKind::shared, true},
        {LockKind::shared, LockKind::exclusive, true},
        {LockKind::shared, LockKind::shared, false},
    };
    for (const Case& test : cases) {
        std::optional<FileLock> held(std::in_place, posix_file_system(), lock_path(), test.held,
                                     short_patience);
        const auto started = std::chrono::steady_clock::now();
        const std::optional<DoorError> error = door_error_of([&] { lock(test.wanted); });
        ASSERT_EQ(error.has_value(), test.waits_in_vain);
        if (error) {
            EXPECT_EQ(error->number(), error_number::permission_denied);
            EXPECT_EQ(error->file(), lock_path().string());
            EXPECT_EQ(error->reason(), "still locked by another program after 50 ms");
            EXPECT_GE(std::chrono::steady_clock::now() - started, short_patience);
        }
        held.reset();
        EXPECT_FALSE(door_error_of([&] { lock(test.wanted); }));
    }
}

// The system call a thread of this process sleeps in, as the kernel shows it; -1 while it runs.
long system_call_of(pid_t thread) {
    std::ifstream shown("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return shown >> number ? number : -1;
}

// Another node holds the lock and lets go only once the waiter sleeps in the kernel's lock call:
// the wait is one call, which the kernel ends by handing the lock over, not a round of tries, and
// it succeeds though its patience is a minute.
TEST_F(Locks, AWaiterSleepsUntilTheLockIsLetGoAndThenHasIt) {
    const fs::path desert = directory_.path() / "SANDMYRE.DAT";
    std::ofstream(desert) << std::string(1000, 'x');
    struct Case {
        const char* kind;
        long sleeping_call;
        std::function<std::function<void()>(FileSystem& machine)> hold;  // the release
        std::function<void(FileSystem& seam)> wait;
        const char* lock_call;
    };
    const Case cases[] = {
        {"a lock file", SYS_flock,
         [&](FileSystem& machine) -> std::function<void()> {
             auto held = std::make_shared<std::optional<FileLock>>(
                 std::in_place, machine, lock_path(), LockKind::exclusive, short_patience);
             return [held] { held->reset(); };
         },
         [&](FileSystem& seam) { FileLock(seam, lock_path(), LockKind::shared, 60s); }, "flock"},
        {"a range of a file", SYS_fcntl,
         [&](FileSystem& machine) -> std::function<void()> {
             auto file = std::make_shared<OpenFile>(OpenFile::open(machine, desert, O_RDWR));
             auto held = std::make_shared<std::optional<RangeLock>>(
                 std::in_place, *file, 313, 313, LockKind::exclusive, short_patience);
             return [file, held] { held->reset(); };
         },
         [&](FileSystem& seam) {
             OpenFile file = OpenFile::open(seam, desert, O_RDWR);
             RangeLock(file, 0, 626, LockKind::exclusive, 60s);
         },
         "lock range"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        const std::function<void()> release = test.hold(posix_file_system());
        const auto waiter = static_cast<pid_t>(::syscall(SYS_gettid));
        bool seen_asleep = false;
        std::thread other_node([&] {
            // A waiter that never sleeps in the call (one that tries again and again) is let go
            // in the end all the same, and fails below.
            const auto give_up = std::chrono::steady_clock::now() + 10s;
            while (!seen_asleep && std::chrono::steady_clock::now() < give_up) {
                seen_asleep = system_call_of(waiter) == test.sleeping_call;
                std::this_thread::yield();
            }
            release();
        });
        testing::FaultyFileSystem seam;
        test.wait(seam);
        other_node.join();
        EXPECT_TRUE(seen_asleep);
        int lock_calls = 0;
        for (const testing::FileOperation& operation : seam.operations()) {
            lock_calls += operation.name == test.lock_call ? 1 : 0;
        }
        // One try, which found it held, then the sleep; the range's release is one call more.
        EXPECT_EQ(lock_calls, test.lock_call == std::string_view("flock") ? 2 : 3);
    }
}

TEST_F(Locks, ALockFileThatCannotBeOpenedIsError70) {
    fs::create_directory(lock_path());
    const std::optional<DoorError> error = door_error_of([&] { lock(LockKind::exclusive); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), error_number::permission_denied);
    EXPECT_EQ(error->reason(), "cannot be used as a lock file: Is a directory");
}

TEST_F(Locks, RangesOfOneFileConflictOnlyWhereTheyOverlap) {
    const fs::path path = directory_.path() / "SANDMYRE.DAT";
    std::ofstream(path) << std::string(1000, 'x');
    OpenFile holder = OpenFile::open(posix_file_system(), path, O_RDWR);
    OpenFile other = OpenFile::open(posix_file_system(), path, O_RDWR);
    const RangeLock record_two(holder, 313, 313, LockKind::exclusive, short_patience);
    const auto try_range = [&](off_t start, LockKind kind) {
        return door_error_of([&] { RangeLock(other, start, 313, kind, short_patience); });
    };
    EXPECT_TRUE(try_range(313, LockKind::shared));
    EXPECT_TRUE(try_range(400, LockKind::exclusive));
    EXPECT_FALSE(try_range(0, LockKind::exclusive));
    EXPECT_FALSE(try_range(626, LockKind::exclusive));
}

TEST_F(Locks, ATryAtARangeAnotherHoldsFailsAtOnceAndHoldsItOnceLetGo) {
    const fs::path path = directory_.path() / "USER.LCK";
    std::ofstream(path) << "";
    testing::FaultyFileSystem seam;
    std::optional<OpenFile> holder(OpenFile::open(posix_file_system(), path, O_RDWR));
    OpenFile other = OpenFile::open(seam, path, O_RDWR);
    const off_t far = off_t{1} << 40;
    ASSERT_TRUE(try_lock_range(*holder, far, 1, LockKind::exclusive));
    EXPECT_FALSE(try_lock_range(other, far, 1, LockKind::exclusive));
    EXPECT_TRUE(try_lock_range(other, far + 1, 1, LockKind::exclusive));
    // Closing the holder's file lets go.
    holder.reset();
    EXPECT_TRUE(try_lock_range(other, far, 1, LockKind::exclusive));
    int lock_calls = 0;
    for (const testing::FileOperation& operation : seam.operations()) {
        lock_calls += operation.name == "lock range" ? 1 : 0;
    }
    EXPECT_EQ(lock_calls, 3);  // one call each: a try never sleeps
}

}  // namespace
}  // namespace sandmyre
