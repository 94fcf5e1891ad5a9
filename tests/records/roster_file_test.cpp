// USER.DAT rewritten under its lock: the newest roster is what the rewrite sees, whatever a save
// killed at any step left behind; no save waits for the disk while it holds the lock; a save made
// while another flushed holds both; a lock held by another waits and then fails without writing,
// and a roster behind a link is locked and replaced where it lives.
#include "records/roster_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/door_error.h"
#include "platform/file_lock.h"
#include "platform/machine_boot.h"
#include "tests/door_error_of.h"
#include "tests/scratch_directory.h"
#include "tests/support/faulty_file_system.h"

namespace sandmyre {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class LockedRoster : public ::testing::Test {
  protected:
    // The short patience lets a test that meets a held lock fail within 50 ms instead of waiting
    // out the usual time.
    LockedRoster() { files_.set_lock_patience(50ms); }

    fs::path at(const fs::path& relative) const { return directory_.at(relative); }
    void make(const fs::path& relative, std::string_view contents) const {
        directory_.make(relative, contents);
    }
    std::string contents_of(const fs::path& relative) const {
        return directory_.contents_of(relative);
    }

    testing::ScratchDirectory directory_;
    GameDirectory files_{directory_.path(), posix_file_system()};
};

using testing::error_number_of;

// The rewrite that keeps what it is given, and what it was given.
std::string rewritten(const GameDirectory& files, std::string_view next = "next") {
    // Copied out of the view, whose characters need not outlive the callback. The answer tells
    // which version the rewrite started from, whatever text it then writes.
    std::string seen;
    rewrite_roster(files, [&](std::string_view now) {
        seen = now;
        return std::optional<std::string>(next);
    });
    return seen;
}

TEST_F(LockedRoster, TheRewriteSeesTheNewestRosterWhateverAKilledSaveLeft) {
    const std::string boot = machine_boot_id(posix_file_system());
    struct Case {
        const char* left;
        std::string note;            // USER.LCK
        const char* staged_version;  // the file of version 7, when there is one
        const char* seen;
    };
    // The note holds a boot id and a version number, with a plus before the number while the
    // version is still being written. The staged file counts as the newest roster only if the boot
    // is this one, the plus is absent and the file exists. With the file missing it has already
    // been moved into place, so USER.DAT is the newest.
    const Case cases[] = {
        {"nothing", "", nullptr, "in place"},
        {"a version staged and flushed, not yet in place", boot + " 7\n", "staged", "staged"},
        {"a version put in place, not yet noted so", boot + " 7\n", nullptr, "in place"},
        {"a version half written", boot + " +7\n", "sta", "in place"},
        {"a version of another boot", "00000000-0000-0000-0000-000000000000 7\n", "staged",
         "in place"},
        {"a note that is none", "\x01\x02 7", "staged", "in place"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.left);
        // Each case lays out its files over what the last one left; the staged file is named after
        // the number in the note.
        make("USER.DAT", "in place");
        make("USER.LCK", test.note);
        if (test.staged_version != nullptr) {
            make(".USER.DAT.v7.tmp", test.staged_version);
        }
        EXPECT_EQ(rewritten(files_), test.seen);
        EXPECT_EQ(contents_of("USER.DAT"), "next");
        EXPECT_EQ(contents_of("USER.LCK"), "") << "nothing is staged any more";
        // The leftover version 7 must be gone as well, even where its content was ignored.
        EXPECT_EQ(directory_.names_in(), (std::vector<std::string>{"USER.DAT", "USER.LCK"}));
    }
}

TEST_F(LockedRoster, NoSaveWaitsForTheDiskWhileItHoldsTheLock) {
    make("USER.DAT", "in place");
    testing::FaultyFileSystem counting;
    const GameDirectory files(directory_.path(), counting);
    rewritten(files);
    const std::string lock_file = at("USER.LCK").string();
    int holds = 0;
    int flushes = 0;
    bool held = false;
    // The recorded operations are replayed to follow the lock: it is held from the flock on
    // USER.LCK until that file is closed. Any fsync in between would make the other nodes wait for
    // the disk.
    for (const testing::FileOperation& operation : counting.operations()) {
        if (operation.name == "flock" && operation.path == lock_file) {
            held = true;
            ++holds;
        } else if (operation.name == "close" && operation.path == lock_file) {
            held = false;
        } else if (operation.name == "fsync") {
            ++flushes;
            EXPECT_FALSE(held) << "fsync of " << operation.path << " under USER.LCK";
        }
    }
    // The version is staged under the first hold and put in place under the second, with its flush
    // in between.
    EXPECT_EQ(holds, 2);
    EXPECT_EQ(flushes, 2) << "the staged version and the directory";
    EXPECT_EQ(contents_of("USER.DAT"), "next");
}

TEST_F(LockedRoster, ASaveMadeWhileAnotherFlushesHoldsBothAndOnlyTheLaterIsPutInPlace) {
    make("USER.DAT", "in place");
    testing::FaultyFileSystem first_node;
    const GameDirectory first(directory_.path(), first_node);
    std::string second_saw;
    // The hook runs after each operation of the first save; operations are numbered from 1, hence
    // the index number - 1. At the first fsync the second save runs from start to end on the real
    // file system, and second_saw, no longer empty, keeps later fsyncs from starting another. Were
    // the lock still held there, the second save would give up after 50 ms.
    first_node.after_each([&](std::size_t number) {
        const testing::FileOperation& operation = first_node.operations()[number - 1];
        if (operation.name == "fsync" && second_saw.empty()) {
            second_saw = rewritten(files_, "first and second");
        }
    });
    EXPECT_EQ(rewritten(first, "first"), "in place");
    first_node.after_each({});
    EXPECT_EQ(second_saw, "first") << "made from the version still being flushed";
    // The second save contains the first one's change. The first, on resuming, must see that a
    // later version exists and leave it alone, or "first" would overwrite it.
    EXPECT_EQ(contents_of("USER.DAT"), "first and second");
    EXPECT_EQ(contents_of("USER.LCK"), "");
    EXPECT_EQ(directory_.names_in(), (std::vector<std::string>{"USER.DAT", "USER.LCK"}));
}

TEST_F(LockedRoster, AVersionThatCouldNotBeFlushedOrPutInPlaceIsTakenBack) {
    // The lock file is removed so that the counting run and each failing run start from the same
    // files; otherwise the operation numbers would not match.
    const auto lay_out = [&] {
        make("USER.DAT", "in place");
        fs::remove(at("USER.LCK"));
    };
    lay_out();
    testing::FaultyFileSystem counting;
    rewritten(GameDirectory(directory_.path(), counting));
    const std::vector<testing::FileOperation>& operations = counting.operations();
    // The first fsync is the staged version's, the only rename its putting in place.
    for (const char* failing_step : {"fsync", "rename"}) {
        SCOPED_TRACE(failing_step);
        const auto step =
            std::find_if(operations.begin(), operations.end(),
                         [&](const auto& operation) { return operation.name == failing_step; });
        ASSERT_NE(step, operations.end());
        lay_out();
        testing::FaultyFileSystem failing;
        // The distance from the start counts from 0 and fail_at from 1, so index 4 would be
        // operation 5.
        failing.fail_at(static_cast<std::size_t>(step - operations.begin()) + 1, EIO);
        EXPECT_EQ(error_number_of([&] { rewritten(GameDirectory(directory_.path(), failing)); }),
                  error_number::disk_media_error);
        EXPECT_EQ(contents_of("USER.DAT"), "in place");
        EXPECT_EQ(contents_of("USER.LCK"), "");
        EXPECT_EQ(directory_.names_in(), (std::vector<std::string>{"USER.DAT", "USER.LCK"}));
        // The failed save reported an error to its caller, so its "next" must not come back as the
        // base of a later save.
        EXPECT_EQ(rewritten(files_), "in place") << "no later save is made from it";
    }
}

TEST_F(LockedRoster, NothingToWriteLeavesTheFileItself) {
    make("USER.DAT", "now");
    struct stat before {};
    ::stat(at("USER.DAT").c_str(), &before);
    rewrite_roster(files_, [](std::string_view) { return std::optional<std::string>(); });
    struct stat after {};
    ::stat(at("USER.DAT").c_str(), &after);
    // A replacement by rename would give the file a new inode even with the same content, so an
    // equal inode shows that it was not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(LockedRoster, ALockHeldByAnotherOrUnusableWritesNothing) {
    make("USER.DAT", "now");
    // Hides the helper function of the same name inside this test, and stays false unless a
    // callback runs.
    bool rewritten = false;
    const auto rewrite = [&] {
        rewrite_roster(files_, [&](std::string_view) {
            rewritten = true;
            return std::optional<std::string>("next");
        });
    };
    {
        // flock belongs to the open file, so a second open conflicts with this one even within one
        // process. The lock is released at the end of the block.
        const FileLock other_node(posix_file_system(), at("USER.LCK"), LockKind::exclusive, 0ms);
        EXPECT_EQ(error_number_of(rewrite), 70);
    }
    fs::remove(at("USER.LCK"));
    // A directory by that name cannot be opened as a lock file. The check made ahead of a rewrite
    // must report the same error 70 as the rewrite.
    fs::create_directory(at("USER.LCK"));
    EXPECT_EQ(error_number_of(rewrite), 70);
    EXPECT_EQ(error_number_of([&] { check_roster_rewritable(files_); }), 70);
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(contents_of("USER.DAT"), "now");
}

TEST_F(LockedRoster, ALinkedRosterIsLockedAndReplacedWhereItLives) {
    make("shared/USER.DAT", "now");
    fs::create_directory(at("node"));
    // A relative link target is resolved from the directory of the link, so this leads from node
    // to shared.
    fs::create_symlink("../shared/USER.DAT", at("node/USER.DAT"));
    const GameDirectory node(at("node"), posix_file_system());
    EXPECT_NO_THROW(check_roster_rewritable(node));
    rewrite_roster(node, [](std::string_view) { return std::optional<std::string>("next"); });
    // A rename onto the link's own path would have put a plain file in its place and cut this node
    // off from the shared roster.
    EXPECT_TRUE(fs::is_symlink(at("node/USER.DAT")));
    EXPECT_EQ(contents_of("shared/USER.DAT"), "next");
    // With the lock beside the real file, nodes that reach one roster through different links meet
    // at the same lock.
    EXPECT_TRUE(fs::exists(at("shared/USER.LCK")));
    EXPECT_FALSE(fs::exists(at("node/USER.LCK")));
}

}  // namespace
}  // namespace sandmyre
