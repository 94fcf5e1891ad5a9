// The news and the messages under their locks: appends share the lock and never wait for each
// other, a rewrite holds it alone and sees the file as it is, a lock held against either waits and
// then fails without writing, and a file behind a link is locked and replaced where it lives.
#include "records/shared_text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/file_lock.h"
#include "tests/door_error_of.h"
#include "tests/scratch_directory.h"

namespace sandmyre {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::error_number_of;

const std::vector<TextFileRecord> retreat = {{"BOB CHICKENED OUT AND RETREATED!", "15"}};
const std::string retreat_line = "\"BOB CHICKENED OUT AND RETREATED!\",\"15\"\r\n";

// A rewrite that reads the file as it is into `seen` and replaces it with what `next` makes of
// it, or leaves it when `next` makes nothing.
TextFileRewrite rewrite_with(
    std::string& seen,
    const std::function<std::optional<std::string>(const std::string& now)>& next) {
    return [&seen, next](ByteSource& now, const fs::path& file) -> std::optional<FileReplacement> {
        seen.clear();
        copy_bytes(now, 0, std::numeric_limits<std::uint64_t>::max(),
                   [&](std::string_view piece) { seen += piece; });
        const std::optional<std::string> contents = next(seen);
        if (!contents) {
            return std::nullopt;
        }
        FileReplacement replacement(posix_file_system(), file);
        replacement.write(*contents);
        return replacement;
    };
}

class SharedText : public ::testing::Test {
  protected:
    SharedText() { files_.set_lock_patience(50ms); }

    void append() const { append_text_records(files_, news_file, retreat); }
    // Rewrites the news to "next"; what it saw.
    std::string rewrite() const {
        std::string seen;
        rewrite_text_file(files_, news_file,
                          rewrite_with(seen, [](const std::string&) { return "next"; }));
        return seen;
    }

    testing::ScratchDirectory directory_;
    GameDirectory files_{directory_.path(), posix_file_system()};
};

TEST_F(SharedText, TheRewriteSeesTheFileAsItIsAndLeavesNoTemporary) {
    directory_.make("SANDMYRE.NEW", "now");
    directory_.make(".SANDMYRE.NEW.4242.tmp", "left by a trim killed before its rename");
    EXPECT_EQ(rewrite(), "now");
    EXPECT_EQ(directory_.contents_of("SANDMYRE.NEW"), "next");
    EXPECT_EQ(directory_.names_in(), (std::vector<std::string>{"NEWS.LCK", "SANDMYRE.NEW"}));
}

TEST_F(SharedText, AFileNotThereYetIsEmptyAndStaysAwayWhenNothingIsWritten) {
    std::string seen = "not called";
    rewrite_text_file(files_, message_file, rewrite_with(seen, [](const std::string&) {
                          return std::optional<std::string>();
                      }));
    EXPECT_EQ(seen, "");
    EXPECT_EQ(directory_.names_in(), std::vector<std::string>{"MAIL.LCK"});
}

TEST_F(SharedText, AnAppendCreatesTheFileAndAddsAtItsEnd) {
    append();
    append();
    EXPECT_EQ(directory_.contents_of("SANDMYRE.NEW"), retreat_line + retreat_line);
    EXPECT_TRUE(fs::exists(directory_.at("NEWS.LCK")));
}

// What another program holds on NEWS.LCK, and whether an append and a rewrite get through.
struct HeldLock {
    const char* what;
    LockKind held;
    bool append_gets_through;
};

TEST_F(SharedText, AppendsShareTheLockAndARewriteHoldsItAlone) {
    const HeldLock cases[] = {
        {"another node appending", LockKind::shared, true},
        {"sandtool trimming", LockKind::exclusive, false},
    };
    for (const HeldLock& test : cases) {
        SCOPED_TRACE(test.what);
        directory_.make("SANDMYRE.NEW", "now");
        const FileLock other(posix_file_system(), directory_.at("NEWS.LCK"), test.held, 0ms);
        EXPECT_EQ(error_number_of([&] { append(); }), test.append_gets_through ? 0 : 70);
        EXPECT_EQ(error_number_of([&] { rewrite(); }), 70);
        EXPECT_EQ(directory_.contents_of("SANDMYRE.NEW"),
                  test.append_gets_through ? "now" + retreat_line : "now");
    }
}

TEST_F(SharedText, ALockFileThatCannotBeUsedIsError70WithNothingWritten) {
    directory_.make("SANDMYRE.NEW", "now");
    fs::create_directory(directory_.at("NEWS.LCK"));
    EXPECT_EQ(error_number_of([&] { append(); }), 70);
    EXPECT_EQ(error_number_of([&] { rewrite(); }), 70);
    EXPECT_EQ(error_number_of([&] { check_text_file_locks(files_); }), 70);
    EXPECT_EQ(directory_.contents_of("SANDMYRE.NEW"), "now");
    fs::remove(directory_.at("NEWS.LCK"));
    EXPECT_EQ(error_number_of([&] { check_text_file_locks(files_); }), 0);
    // The check creates nothing.
    EXPECT_FALSE(fs::exists(directory_.at("NEWS.LCK")));
}

TEST_F(SharedText, ALinkedFileIsLockedAndReplacedWhereItLives) {
    directory_.make("shared/SANDMYRE.NEW", "now");
    fs::create_directory(directory_.at("node"));
    fs::create_symlink("../shared/SANDMYRE.NEW", directory_.at("node/SANDMYRE.NEW"));
    const GameDirectory node(directory_.at("node"), posix_file_system());
    append_text_records(node, news_file, retreat);
    std::string seen;
    rewrite_text_file(node, news_file,
                      rewrite_with(seen, [](const std::string& now) { return now + "next"; }));
    EXPECT_TRUE(fs::is_symlink(directory_.at("node/SANDMYRE.NEW")));
    EXPECT_EQ(directory_.contents_of("shared/SANDMYRE.NEW"), "now" + retreat_line + "next");
    EXPECT_TRUE(fs::exists(directory_.at("shared/NEWS.LCK")));
    EXPECT_FALSE(fs::exists(directory_.at("node/NEWS.LCK")));
}

}  // namespace
}  // namespace sandmyre
