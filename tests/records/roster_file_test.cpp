// USER.DAT rewritten under its lock: the file as it is now is what the rewrite sees, a lock held
// by another waits and then fails without writing, and a roster behind a link is locked and
// replaced where it lives.
#include "records/roster_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/door_error.h"
#include "platform/file_lock.h"
#include "tests/door_error_of.h"
#include "tests/scratch_directory.h"

namespace sandmyre {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class LockedRoster : public ::testing::Test {
  protected:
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

TEST_F(LockedRoster, TheRewriteSeesTheFileAsItIsAndLeavesNoTemporary) {
    make("USER.DAT", "now");
    make(".USER.DAT.4242.tmp", "left by a node killed before its rename");
    std::string seen;
    rewrite_roster(files_, [&](std::string_view now) {
        seen = now;
        return std::optional<std::string>("next");
    });
    EXPECT_EQ(seen, "now");
    EXPECT_EQ(contents_of("USER.DAT"), "next");
    EXPECT_FALSE(fs::exists(at(".USER.DAT.4242.tmp")));
    EXPECT_TRUE(fs::exists(at("USER.LCK")));
}

TEST_F(LockedRoster, NothingToWriteLeavesTheFileItself) {
    make("USER.DAT", "now");
    struct stat before {};
    ::stat(at("USER.DAT").c_str(), &before);
    rewrite_roster(files_, [](std::string_view) { return std::optional<std::string>(); });
    struct stat after {};
    ::stat(at("USER.DAT").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(LockedRoster, ALockHeldByAnotherOrUnusableWritesNothing) {
    make("USER.DAT", "now");
    bool rewritten = false;
    const auto rewrite = [&] {
        rewrite_roster(files_, [&](std::string_view) {
            rewritten = true;
            return std::optional<std::string>("next");
        });
    };
    {
        const FileLock other_node(posix_file_system(), at("USER.LCK"), LockKind::exclusive, 0ms);
        EXPECT_EQ(error_number_of(rewrite), 70);
    }
    fs::remove(at("USER.LCK"));
    fs::create_directory(at("USER.LCK"));
    EXPECT_EQ(error_number_of(rewrite), 70);
    EXPECT_EQ(error_number_of([&] { check_roster_rewritable(files_); }), 70);
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(contents_of("USER.DAT"), "now");
}

TEST_F(LockedRoster, ALinkedRosterIsLockedAndReplacedWhereItLives) {
    make("shared/USER.DAT", "now");
    fs::create_directory(at("node"));
    fs::create_symlink("../shared/USER.DAT", at("node/USER.DAT"));
    const GameDirectory node(at("node"), posix_file_system());
    EXPECT_NO_THROW(check_roster_rewritable(node));
    rewrite_roster(node, [](std::string_view) { return std::optional<std::string>("next"); });
    EXPECT_TRUE(fs::is_symlink(at("node/USER.DAT")));
    EXPECT_EQ(contents_of("shared/USER.DAT"), "next");
    EXPECT_TRUE(fs::exists(at("shared/USER.LCK")));
    EXPECT_FALSE(fs::exists(at("node/USER.LCK")));
}

}  // namespace
}  // namespace sandmyre
