// Files of the game: names found without regard to case, whole-file reads with their limit,
// appending, replacing that survives a full disk, and the lines of DOS text.
#include "platform/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/door_error.h"
#include "tests/door_error_of.h"
#include "tests/file_size_limit.h"
#include "tests/support/faulty_file_system.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

namespace fs = std::filesystem;

// Runs GameDirectory on a temporary directory of real files, with a faulty file system put in its
// place where a disk error is needed. Files are laid down by make(), past the class under test,
// while contents_of() reads them back through game.read and so depends on its lookup and limit.
// Later tests check that a failed replacement leaves the old file and no temporary, and the last
// takes split_lines alone, without any file.
class GameFiles : public ::testing::Test {
  protected:
    void make(const fs::path& relative, std::string_view contents = "") {
        fs::create_directories((directory_.path() / relative).parent_path());
        std::ofstream(directory_.path() / relative, std::ios::binary) << contents;
    }
    std::string contents_of(const fs::path& relative) {
        // The limit of 1 << 20 bytes is far above what these tests write; a longer file would
        // throw here.
        return game.read(relative.string(), 1 << 20);
    }
    std::vector<std::string> names_in_directory() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no set order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TemporaryDirectory directory_;
    // Stays below directory_: members are built in the order they are declared, and this one needs
    // the path of a directory already made.
    GameDirectory game{directory_.path(), posix_file_system()};
};

using testing::error_number_of;

TEST_F(GameFiles, LocateFindsTheExactNameThenAnyCaseThenKeepsTheGamesSpelling) {
    make("USER.DAT");
    make("screen2.ans");
    make("sub/DROP.TXT");
    EXPECT_EQ(game.locate("USER.DAT"), directory_.path() / "USER.DAT");
    EXPECT_EQ(game.locate("user.dat"), directory_.path() / "USER.DAT");
    EXPECT_EQ(game.locate("SCREEN2.ANS"), directory_.path() / "screen2.ans");
    EXPECT_EQ(game.locate("sub/drop.txt"), directory_.path() / "sub/DROP.TXT");
    EXPECT_EQ(game.locate((directory_.path() / "sub/Drop.Txt").string()),
              directory_.path() / "sub/DROP.TXT");
    // A name that is not found comes back as asked, under the game's directory, and so can serve
    // for a file yet to be made.
    EXPECT_EQ(game.locate("SANDMYRE.NEW"), directory_.path() / "SANDMYRE.NEW");
    // Only the last component is matched without regard to case.
    EXPECT_EQ(game.locate("SUB/DROP.TXT"), directory_.path() / "SUB/DROP.TXT");
    EXPECT_EQ(game.locate("missing/X.TXT"), directory_.path() / "missing/X.TXT");
}

TEST_F(GameFiles, LocatePicksTheSameFileEveryTimeWhenSeveralSpellingsExist) {
    make("mail.txt", "lower");
    make("Mail.Txt", "mixed");
    make("MAIL.TXT", "upper");
    EXPECT_EQ(game.locate("MAIL.TXT"), directory_.path() / "MAIL.TXT");
    // No file has this spelling and three match it but for case. The answer must not hang on the
    // order in which the directory lists them; MAIL.TXT is the first in byte order, capitals
    // coming before small letters.
    EXPECT_EQ(game.locate("mAIL.tXT"), directory_.path() / "MAIL.TXT");
}

TEST_F(GameFiles, ExistsLooksWithoutRegardToCase) {
    make("BOARD.TXT");
    EXPECT_TRUE(game.exists("board.txt"));
    EXPECT_FALSE(game.exists("PORT3.TXT"));
}

TEST_F(GameFiles, ExistsReportsAFailingDiskInsteadOfAnAbsentFile) {
    make("BOARD.TXT");
    testing::FaultyFileSystem failing;
    failing.fail_at(1, EIO, true);
    const GameDirectory broken(directory_.path(), failing);
    EXPECT_EQ(error_number_of([&] { broken.exists("BOARD.TXT"); }), error_number::disk_media_error);
}

TEST_F(GameFiles, ReadFileHonoursItsLimitAndReportsMissingFiles) {
    make("SCREEN1.ANS", std::string(1000, 'x'));
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    EXPECT_EQ(game.read("SCREEN1.ANS", 1000).size(), 1000u);
    EXPECT_EQ(error_number_of([&] { game.read("SCREEN1.ANS", 999); }),
              error_number::out_of_string_space);
    EXPECT_EQ(error_number_of([&] { game.read("NOPE.ANS", 1000); }), error_number::file_not_found);
    make("plain", "x");
    // A file stands where the path needs a directory, which is ENOTDIR and so path_not_found; a
    // name merely absent is file_not_found.
    EXPECT_EQ(error_number_of([&] { game.read("plain/below", 10); }), error_number::path_not_found);
}

TEST_F(GameFiles, AppendCreatesTheFileAndAddsToIt) {
    game.append("SANDMYRE.NEW", "one\r\n");
    game.append("SANDMYRE.NEW", "two\r\n");
    EXPECT_EQ(contents_of("SANDMYRE.NEW"), "one\r\ntwo\r\n");
}

TEST_F(GameFiles, ReplaceWritesTheNewContentsAndKeepsThePermissions) {
    make("USER.DAT", "old roster");
    fs::permissions(directory_.path() / "USER.DAT",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    game.replace("USER.DAT", "new roster");
    EXPECT_EQ(contents_of("USER.DAT"), "new roster");
    EXPECT_EQ(fs::status(directory_.path() / "USER.DAT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary may be left beside the file once it is replaced.
    EXPECT_EQ(names_in_directory(), std::vector<std::string>{"USER.DAT"});

    // Replacing also works where there is no old file to take permissions from.
    game.replace("NEW.DAT", "first");
    EXPECT_EQ(contents_of("NEW.DAT"), "first");
}

TEST_F(GameFiles, AFullDiskLeavesTheOldFileWholeAndNoTemporaryBehind) {
    const std::string old_roster(3000, 'o');
    make("USER.DAT", old_roster);
    int number = 0;
    {
        // The old 3000 bytes fit under the limit of 4096 and the new 10000 do not, so the writing
        // fails partway. The table of error numbers counts a file-size limit as a full disk. The
        // block ends the limit before the results are looked at.
        testing::FileSizeLimit limit(4096);
        number = error_number_of([&] { game.replace("USER.DAT", std::string(10000, 'n')); });
    }
    EXPECT_EQ(number, error_number::disk_full);
    EXPECT_EQ(contents_of("USER.DAT"), old_roster);
    EXPECT_EQ(names_in_directory(), std::vector<std::string>{"USER.DAT"});
}

TEST_F(GameFiles, ReplaceInAMissingDirectoryFailsWithoutLeavingAnything) {
    // The missing directory is not created on the way, as the empty listing below shows.
    EXPECT_EQ(error_number_of([&] { game.replace("gone/USER.DAT", "x"); }),
              error_number::file_not_found);
    EXPECT_TRUE(names_in_directory().empty());
}

TEST(SplitLines, EndsLinesAtCrLfLfOrCrAndTextAtCtrlZ) {
    using Lines = std::vector<std::string>;
    // An end of line closes a line and does not open another, so a final CR LF adds no empty one.
    // Only CR followed by LF counts as one end: LF followed by CR is two, with an empty line
    // between. Ctrl-Z drops all that follows; text before it on the same line still counts, but a
    // Ctrl-Z at the very start gives no lines at all.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\r\n\r\ntwo", {"one", "", "two"}},
        {"\r\n", {""}},
        {"one\n\rtwo", {"one", "", "two"}},
        {"one\r\ntwo\x1a", {"one", "two"}},
        {"one\x1atwo\r\n", {"one"}},
        {"\x1a\r\nafter", {}},
        {std::string("with\0nul", 8), {std::string("with\0nul", 8)}},
    };
    for (const auto& [text, expected] : cases) {
        // The size is printed in place of the text, whose control codes would garble the message.
        EXPECT_EQ(split_lines(text), expected) << "text of " << text.size() << " bytes";
    }
}

}  // namespace
}  // namespace sandmyre
