// The installed game: installed into a staging tree and stripped (DESTDIR and --strip, as `make
// install DESTDIR=...` does), a game laid out by the staged sandinit from the data staged beside
// it, and a local call played to its closing lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "records/game_files.h"
#include "tests/support/local_day.h"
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
                                SANDMYRE_BUILD_DIR + "' --prefix /usr/local --strip > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    for (const char* file :
         {"bin/sandmyre", "bin/sandinit", "bin/sandtool", "share/man/man6/sandmyre.6",
          "share/man/man6/sandinit.6", "share/man/man8/sandtool.8"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
    }
    for (const char* program : {"bin/sandmyre", "bin/sandinit", "bin/sandtool"}) {
        std::ifstream binary(prefix / program, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(binary), {}};
        EXPECT_EQ(bytes.find(".debug_info"), std::string::npos) << program << " is not stripped";
    }
    // The install rule's list is the game's table of files.
    std::set<std::string> installed_data;
    for (const auto& entry : std::filesystem::directory_iterator(prefix / "share/sandmyre")) {
        installed_data.insert(entry.path().filename().string());
    }
    EXPECT_EQ(installed_data,
              std::set<std::string>(game_data_files.begin(), game_data_files.end()));

    const std::filesystem::path game = staging.path() / "game";
    const std::string lay_out =
        "'" + (prefix / "bin/sandinit").string() + "' '" + game.string() + "' --seed 7 > /dev/null";
    ASSERT_EQ(std::system(lay_out.c_str()), 0);
    EXPECT_EQ(std::filesystem::file_size(game / "SANDMYRE.DAT"), 313'000u);

    PtyProgram door(prefix / "bin/sandmyre", {"LOCAL"}, game);
    play_a_local_day(door, patience);
}

}  // namespace
}  // namespace sandmyre::testing
