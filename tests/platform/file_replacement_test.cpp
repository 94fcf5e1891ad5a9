// Replacing a file whole: through symbolic links, keeping its mode and owner, refusing a file
// that may not be written, falling back to a named temporary, and leaving nothing behind.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/door_error.h"
#include "tests/door_error_of.h"
#include "tests/scratch_directory.h"
#include "tests/support/faulty_file_system.h"

namespace sandmyre {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileSystem;

// Replaces files in a scratch directory, then looks at the contents, the mode and the names left
// there. Tests that need a failure run the action twice: number_in_clean_run counts the operations
// of a fault-free run to find the number of the one wanted, and a second FaultyFileSystem is told
// to fail at that number. The two runs must start from the same files, so a test whose action
// writes puts the old contents back between them. The listing of names afterwards shows whether a
// temporary was left.
class Replacement : public ::testing::Test {
  protected:
    fs::path at(const fs::path& relative) const { return directory_.at(relative); }
    void make(const fs::path& relative, std::string_view contents) const {
        directory_.make(relative, contents);
    }
    std::string contents_of(const fs::path& relative) const {
        return directory_.contents_of(relative);
    }
    std::vector<std::string> names_in(const fs::path& relative = {}) const {
        return directory_.names_in(relative);
    }
    // The number of an operation of a fault-free run of `action` (which does what it does).
    static std::size_t number_in_clean_run(const std::function<void(FileSystem&)>& action,
                                           std::string_view name, const fs::path& path) {
        FaultyFileSystem counting;
        action(counting);
        const std::optional<std::size_t> number = counting.number_of(name, path.string());
        EXPECT_TRUE(number) << name << " " << path;
        // EXPECT_TRUE notes a missing operation but lets the test go on, so 0 is returned instead
        // of reading an empty optional.
        return number.value_or(0);
    }

    testing::ScratchDirectory directory_;
};

// Hands back the error itself, so a test can look at its number, file and reason. If the action
// throws none, the failure is noted here and a blank error keeps the caller's checks from reading
// an empty optional.
DoorError error_of(const std::function<void()>& action) {
    const std::optional<DoorError> error = testing::door_error_of(action);
    EXPECT_TRUE(error) << "no error";
    return error.value_or(DoorError(0, "", ""));
}

TEST_F(Replacement, ASymbolicLinkIsWrittenThroughToItsTargetAndStaysALink) {
    make("shared/ROSTER.DAT", "old");
    fs::create_directories(at("node1"));
    // A relative link to a relative link, as nodes sharing one roster set them up.
    fs::create_symlink("../shared/ROSTER.DAT", at("node1/LINK.DAT"));
    fs::create_symlink("LINK.DAT", at("node1/USER.DAT"));
    // Each relative target counts from the directory of its own link, not from the working
    // directory: USER.DAT leads to node1/LINK.DAT, and that to node1/../shared/ROSTER.DAT, which
    // is shared/ROSTER.DAT.
    EXPECT_EQ(link_target(posix_file_system(), at("node1/USER.DAT")),
              (at("shared/ROSTER.DAT")).lexically_normal());

    replace_file(posix_file_system(), at("node1/USER.DAT"), "new");
    EXPECT_TRUE(fs::is_symlink(at("node1/USER.DAT")));
    EXPECT_TRUE(fs::is_symlink(at("node1/LINK.DAT")));
    EXPECT_EQ(contents_of("shared/ROSTER.DAT"), "new");
    // Neither the directory of the target nor that of the links may hold a leftover temporary.
    EXPECT_EQ(names_in("shared"), std::vector<std::string>{"ROSTER.DAT"});
    EXPECT_EQ(names_in("node1"), (std::vector<std::string>{"LINK.DAT", "USER.DAT"}));
}

TEST_F(Replacement, TheNewFileKeepsTheOldOnesModeAndOwner) {
    make("USER.DAT", "old");
    fs::permissions(at("USER.DAT"), fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::group_write);
    // The superuser may give the file to another, as a sysop's set-up does; others keep theirs.
    const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
    const gid_t group = geteuid() == 0 ? 65534 : getegid();
    // An ordinary user asks for his own ids here, so only a run as the superuser shows another's
    // ownership being carried over to the new file.
    ASSERT_EQ(::chown(at("USER.DAT").c_str(), owner, group), 0);

    replace_file(posix_file_system(), at("USER.DAT"), "new");
    struct stat status {};
    ASSERT_EQ(::stat(at("USER.DAT").c_str(), &status), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits; 0660 is the
    // reading and writing for owner and group set above.
    EXPECT_EQ(status.st_mode & 07777, 0660u);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(contents_of("USER.DAT"), "new");
}

TEST_F(Replacement, AFailureOnTheWayLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* what;
        std::string_view operation;
        int errno_value;
        int error_number;
    };
    // The open for writing refused is how a read-only file is refused to anyone but the
    // superuser.
    const Case cases[] = {
        {"a file that may not be written", "open", EACCES, error_number::permission_denied},
        {"a failed rename", "rename", EIO, error_number::disk_media_error},
    };
    const auto replace = [&](FileSystem& files) { replace_file(files, at("USER.DAT"), "new"); };
    for (const Case& test : cases) {
        make("USER.DAT", "old");
        const std::size_t failing = number_in_clean_run(replace, test.operation, at("USER.DAT"));
        // The counting run really replaced the file. Without the old contents put back, the check
        // below would find "new" however well the failure was handled.
        make("USER.DAT", "old");
        FaultyFileSystem files;
        files.fail_at(failing, test.errno_value);
        EXPECT_EQ(error_of([&] { replace(files); }).number(), test.error_number) << test.what;
        EXPECT_EQ(contents_of("USER.DAT"), "old") << test.what;
        EXPECT_EQ(names_in(), std::vector<std::string>{"USER.DAT"}) << test.what;
    }
}

TEST_F(Replacement, WithoutUnnamedFilesANamedTemporaryIsUsedAndRemoved) {
    make("USER.DAT", "old");
    const auto replace = [&](FileSystem& files) { replace_file(files, at("USER.DAT"), "new"); };
    // The O_TMPFILE open is the one on the directory.
    const std::size_t unnamed = number_in_clean_run(replace, "open", directory_.path());
    // Each of these answers to the open of an unnamed file must lead to the named temporary and a
    // finished replacement, not to an error.
    for (const int errno_value : {EOPNOTSUPP, EISDIR, EINVAL}) {
        FaultyFileSystem old_kernel;
        old_kernel.fail_at(unnamed, errno_value);
        replace(old_kernel);
        EXPECT_EQ(contents_of("USER.DAT"), "new") << errno_value;
        EXPECT_EQ(names_in(), std::vector<std::string>{"USER.DAT"}) << errno_value;
        // The temporary is gone from the disk by now, so the record of operations is what shows
        // that it was used. Process 4321 would have opened .USER.DAT.4321.tmp.
        EXPECT_TRUE(old_kernel.number_of(
            "open",
            (directory_.path() / (".USER.DAT." + std::to_string(getpid()) + ".tmp")).string()))
            << errno_value;
        // The next round must start from "old", or its check for "new" would pass on what this
        // round wrote.
        make("USER.DAT", "old");
    }
}

TEST_F(Replacement, StaleTemporariesOfTheTargetAloneAreRemoved) {
    // Only .USER.DAT.123.tmp and .USER.DAT.9.tmp have the whole pattern: a dot, the target's name,
    // a number and .tmp. The others each miss one part, such as the number, the ending or the
    // leading dot, and must stay.
    for (const char* name : {"USER.DAT", ".USER.DAT.123.tmp", ".USER.DAT.9.tmp", ".USER.DAT.tmp",
                             ".USER.DAT.5.txt", ".SANDMYRE.DAT.5.tmp", "USER.DAT.7.tmp"}) {
        make(name, "x");
    }
    remove_stale_temporaries(posix_file_system(), at("USER.DAT"));
    EXPECT_EQ(names_in(),
              (std::vector<std::string>{".SANDMYRE.DAT.5.tmp", ".USER.DAT.5.txt", ".USER.DAT.tmp",
                                        "USER.DAT", "USER.DAT.7.tmp"}));
}

TEST_F(Replacement, TheCheckSaysWhatWouldFailAndLeavesNothing) {
    make("USER.DAT", "old");
    EXPECT_NO_THROW(check_replaceable(posix_file_system(), at("USER.DAT")));
    // A file that does not exist yet passes too, and the listing below shows that the check did
    // not create it.
    EXPECT_NO_THROW(check_replaceable(posix_file_system(), at("NEW.DAT")));
    EXPECT_EQ(names_in(), std::vector<std::string>{"USER.DAT"});

    const auto check = [&](FileSystem& files) { check_replaceable(files, at("USER.DAT")); };
    struct Case {
        std::string_view name;
        fs::path path;
        std::string_view says;
    };
    // Both cases fail an open, and the path picks which: the one on the file itself or the one on
    // its directory.
    const Case cases[] = {
        {"open", at("USER.DAT"), "cannot be written: Permission denied"},
        {"open", directory_.path(),
         "cannot be replaced, its directory takes no new file: Permission denied"},
    };
    for (const Case& refused : cases) {
        FaultyFileSystem refusing;
        // The check changes no file, so the counting run needs no putting back before the failing
        // one.
        refusing.fail_at(number_in_clean_run(check, refused.name, refused.path), EACCES);
        const DoorError error = error_of([&] { check(refusing); });
        EXPECT_EQ(error.number(), error_number::permission_denied) << refused.says;
        // The error names the file to be replaced even when its directory was what refused.
        EXPECT_EQ(error.file(), at("USER.DAT").string());
        EXPECT_EQ(error.reason(), refused.says);
    }
    // Any reason the directory gives is error 70 here: nobody could store the day.
    FaultyFileSystem full;
    // error_number_for_errno makes ENOSPC a full disk, so this shows that the check gives its own
    // number instead of passing on the one from that table.
    full.fail_at(number_in_clean_run(check, "open", directory_.path()), ENOSPC);
    EXPECT_EQ(error_of([&] { check(full); }).number(), error_number::permission_denied);
    EXPECT_EQ(names_in(), std::vector<std::string>{"USER.DAT"});
}

}  // namespace
}  // namespace sandmyre
