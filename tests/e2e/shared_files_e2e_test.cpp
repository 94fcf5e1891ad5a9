// The real sandmyre on game directories set up the ways sysops share them: a directory the door
// may not write in, though it may write the files in it, is refused before anybody plays; a
// roster that is a symbolic link to one that several nodes share is written through the link.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/support/test_game.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto patience = 20s;
const fs::path door_program = SANDMYRE_PROGRAM;
// The superuser may write anywhere: the door then runs as nobody, through util-linux's setpriv.
const fs::path setpriv_program = "/usr/bin/setpriv";
constexpr uid_t nobody = 65534;

std::vector<std::string> file_names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SharedFiles, AGameDirectoryTheDoorMayNotWriteInIsRefusedBeforeTheWelcome) {
    TestGame game;
    game.write_roster({roster_entry("SYSOP", "SYSOP", 100, 1, "01-01-2026")});
    const std::string roster_before = game.read("USER.DAT");
    const std::vector<std::string> names_before = file_names_in(game.path());
    for (const std::string& name : names_before) {
        fs::permissions(game.file(name), fs::perms(0666));
    }
    const bool superuser = geteuid() == 0;
    // The sysop owns the directory, the door's user owns (or may write) the files.
    fs::permissions(game.path(), fs::perms(superuser ? 0755 : 0555));
    ASSERT_TRUE(!superuser || fs::exists(setpriv_program)) << "util-linux's setpriv is needed";
    const std::vector<std::string> as_nobody = {"--reuid=" + std::to_string(nobody),
                                                "--regid=" + std::to_string(nobody),
                                                "--clear-groups", door_program.string(), "LOCAL"};
    PtyProgram door(superuser ? setpriv_program : door_program,
                    superuser ? as_nobody : std::vector<std::string>{"LOCAL"}, game.path());
    const std::optional<int> status = door.wait_for_exit(patience);
    fs::permissions(game.path(), fs::perms(0755));

    EXPECT_EQ(status, 1) << door.screen().text();
    const std::string screen = door.screen().text();
    EXPECT_EQ(door.output().find("<SCREEN1"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Permission denied"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Error  70"), std::string::npos) << screen;
    // The error log cannot be made either: standard error is where the sysop reads why.
    EXPECT_NE(door.output().find("sandmyre: error 70 (Permission denied): USER.DAT: cannot be "
                                 "replaced, its directory takes no new file: Permission denied"),
              std::string::npos)
        << door.output();
    EXPECT_EQ(game.read("USER.DAT"), roster_before);
    EXPECT_EQ(file_names_in(game.path()), names_before);
}

TEST(SharedFiles, ARosterThatIsASymbolicLinkIsWrittenThroughTheLink) {
    TestGame game;
    TemporaryDirectory shared;
    const fs::path roster = shared.path() / "USER.DAT";
    fs::rename(game.file("USER.DAT"), roster);
    fs::permissions(roster, fs::perms(0640));
    fs::create_symlink(roster, game.file("USER.DAT"));

    PtyProgram door(door_program, {"LOCAL"}, game.path());
    for (const auto& [shown, typed] :
         std::vector<std::pair<std::string, std::string>>{{"<SCREEN1.ANS>", "\r"},
                                                          {"WOULD YOU LIKE TO USE AN ALIAS", "n\r"},
                                                          {"Which Military", "1\r"},
                                                          {"draft card lotto", "N\r"},
                                                          {"Your Command", "q\r"},
                                                          {"<screen5.ans>", "\r"},
                                                          {"score's", "N\r"}}) {
        ASSERT_TRUE(door.wait_for_screen(shown, patience)) << door.screen().text();
        ASSERT_TRUE(door.wait_until_idle(patience));
        door.send(typed);
    }
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();

    EXPECT_TRUE(fs::is_symlink(game.file("USER.DAT")));
    EXPECT_EQ(fs::read_symlink(game.file("USER.DAT")), roster);
    EXPECT_EQ(game.roster().at(0).alias, "SYSOP");
    EXPECT_EQ(fs::status(roster).permissions(), fs::perms(0640));
    // The lock and any temporary live beside the shared roster, not in the node's directory.
    EXPECT_EQ(file_names_in(shared.path()), (std::vector<std::string>{"USER.DAT", "USER.LCK"}));
    EXPECT_FALSE(fs::exists(game.file("USER.LCK")));
}

}  // namespace
}  // namespace sandmyre::testing
