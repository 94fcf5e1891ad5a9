// The installed game: installed into a staging tree (DESTDIR, as `make install DESTDIR=...` does),
// a game laid out by the staged sandinit from the data staged beside it, and a local call played
// to its closing lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 20s;

TEST(InstalledGame, InstallsTheProgramsDataAndManPagesAndPlays) {
    TemporaryDirectory staging;
    const std::filesystem::path prefix = staging.path() / "usr/local";
    const std::string install = "DESTDIR='" + staging.path().string() + "' cmake --install '" +
                                SANDMYRE_BUILD_DIR + "' --prefix /usr/local > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    for (const char* file :
         {"bin/sandmyre", "bin/sandinit", "bin/sandtool", "share/sandmyre/SCREEN1.ANS",
          "share/sandmyre/screen2.asc", "share/sandmyre/SANDMYRE.TXT", "share/man/man6/sandmyre.6",
          "share/man/man6/sandinit.6", "share/man/man8/sandtool.8"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
    }

    const std::filesystem::path game = staging.path() / "game";
    const std::string lay_out =
        "'" + (prefix / "bin/sandinit").string() + "' '" + game.string() + "' --seed 7 > /dev/null";
    ASSERT_EQ(std::system(lay_out.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(game / "SANDMYRE.DAT"), 313'000u);

    PtyProgram door(prefix / "bin/sandmyre", {"LOCAL"}, game);
    for (const auto& [shown, typed] :
         std::vector<std::pair<std::string, std::string>>{{"] to continue...", "\r"},
                                                          {"WOULD YOU LIKE TO USE AN ALIAS", "N\r"},
                                                          {"Which Military", "3\r"},
                                                          {"draft card lotto", "N\r"},
                                                          {"Your Command", "Q\r"},
                                                          {"Press [ENTER]", "\r"},
                                                          {"score's", "N\r"}}) {
        ASSERT_TRUE(door.wait_for_screen(shown, patience)) << shown << "\n" << door.screen().text();
        ASSERT_TRUE(door.wait_until_idle(patience));
        door.send(typed);
    }
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    EXPECT_NE(door.screen().text().find("Closing the Door and Returning to DOS"),
              std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
