// Locks between programs: a lock file taken whole, byte ranges of an open file, each waited for
// at most its patience, and a lock file that cannot be one.
#include "platform/file_lock.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/door_error.h"
#include "tests/door_error_of.h"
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

}  // namespace
}  // namespace sandmyre
