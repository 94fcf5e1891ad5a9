// make play on a fresh machine: it builds the door and sandinit and none of the tests, and a tree
// configured where GoogleTest is missing (hidden from CMake here) builds the three programs, which
// lay out a game and play a day in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/local_day.h"
#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Checks what the play build contains, first by asking make and ninja for their plans and then by
// configuring trees with a library hidden from CMake. play_targets() takes the target names from a
// dry run of make, and the first test hands them to ninja, so the Makefile and the build graph are
// checked together. The tests without libcrypto and without GoogleTest configure temporary trees
// of their own, while build_dir is the already configured tree, which is only queried. The last
// test goes all the way: it configures, builds, lays out a game, plays in it and lists it, each
// step needing the one before.
const fs::path source_dir = SANDMYRE_SOURCE_DIR;
const fs::path build_dir = SANDMYRE_BUILD_DIR;

// Throws when the program is absent, so the test fails with the missing tool's name.
fs::path program(std::string_view name) {
    const std::optional<fs::path> found = program_on_path(name);
    if (!found) {
        throw std::runtime_error("no " + std::string(name) + " on the search path");
    }
    return *found;
}

// The words of the command make play runs to build, after its --target.
std::vector<std::string> play_targets() {
    // With -n make prints its commands without running them, so nothing is built here.
    const ProgramRun dry_run = run_program(program("make"), {"-n", "play"}, source_dir);
    std::istringstream lines(dry_run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> targets;
        bool after_target = false;
        for (std::string word; words >> word;) {
            // The word is tested before the flag is updated, so "--target" itself is left out:
            // "cmake --build build --target sandmyre sandinit" gives sandmyre and sandinit. All
            // later words on the line are taken, so an option placed after the targets would be
            // counted as one.
            if (after_target) {
                targets.push_back(word);
            }
            after_target = after_target || word == "--target";
        }
        if (!targets.empty()) {
            return targets;
        }
    }
    // No line with targets gives an empty list, which the test's first expectation rejects.
    return {};
}

TEST(PlayBuild, MakePlayBuildsTheDoorAndSandinitAndCompilesNoTest) {
    const std::vector<std::string> targets = play_targets();
    EXPECT_THAT(targets, ::testing::UnorderedElementsAre("sandmyre", "sandinit"));
    // Every command the build of those targets runs, in this tree, where the tests are configured.
    std::vector<std::string> arguments = {"-C", build_dir.string(), "-t", "commands"};
    arguments.insert(arguments.end(), targets.begin(), targets.end());
    const ProgramRun commands = run_program(program("ninja"), arguments, build_dir);
    ASSERT_EQ(commands.status, 0) << commands.errors;
    // Shows that the output really lists compile commands; the checks for absent text below would
    // also hold for empty output.
    EXPECT_THAT(commands.output, HasSubstr("door/start_up.cpp"));
    for (const std::string folder : {"/tests/", "/fuzz/", "/bench/"}) {
        // The folder is joined to the source directory so that a path elsewhere with "/tests/" in
        // it does not count.
        EXPECT_THAT(commands.output, Not(HasSubstr(source_dir.string() + folder))) << folder;
    }
    EXPECT_THAT(commands.output, Not(HasSubstr("gtest")));
}

TEST(PlayBuild, ATreeWithoutLibcryptoHasTheDoorAndSandinitAndSaysWhySandtoolIsLeftOut) {
    TemporaryDirectory tree;
    // The CMAKE_DISABLE_FIND_PACKAGE_ setting makes CMake treat an optional package as not found
    // even where it is installed. This tree is only configured, never built.
    const ProgramRun configured =
        run_program(program("cmake"),
                    {"-S", source_dir.string(), "-B", tree.path().string(), "-G", "Ninja",
                     "-DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON",
                     std::string("-DCMAKE_CXX_COMPILER=") + SANDMYRE_CXX_COMPILER},
                    tree.path());
    ASSERT_EQ(configured.status, 0) << configured.output << configured.errors;
    EXPECT_THAT(configured.errors, HasSubstr("OpenSSL's libcrypto was not found (Debian: "
                                             "libssl-dev): sandtool"));
    const ProgramRun targets = run_program(
        program("ninja"), {"-C", tree.path().string(), "-t", "targets", "all"}, tree.path());
    // The newline before and the colon after match a whole target name at the start of a line, not
    // a longer name that contains it.
    EXPECT_THAT(targets.output, HasSubstr("\nsandmyre: "));
    EXPECT_THAT(targets.output, HasSubstr("\nsandinit: "));
    EXPECT_THAT(targets.output, Not(HasSubstr("\nsandtool: ")));
    // And where it is, the door and sandinit still link no libcrypto: only sandtool does.
    for (const std::string name : {"sandmyre", "sandinit", "sandtool"}) {
        const ProgramRun link = run_program(
            program("ninja"), {"-C", build_dir.string(), "-t", "commands", name}, build_dir);
        // Ninja lists a target's commands with what it depends on first, so the last line is the
        // link. The search starts at size - 2 to pass over the final newline: in "a\nb\n" it
        // starts at b, finds the newline after a, and keeps "\nb\n". It relies on at least two
        // commands being listed.
        const std::string last =
            link.output.substr(link.output.rfind('\n', link.output.size() - 2));
        // One comparison checks both directions: sandtool must name libcrypto and the other two
        // must not.
        EXPECT_EQ(last.find("libcrypto") != std::string::npos, name == "sandtool") << last;
    }
}

TEST(PlayBuild, ATreeWithoutGoogleTestBuildsTheThreeProgramsAndPlays) {
    TemporaryDirectory tree;
    const ProgramRun configured =
        run_program(program("cmake"),
                    {"-S", source_dir.string(), "-B", tree.path().string(), "-G", "Ninja",
                     "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                     std::string("-DCMAKE_CXX_COMPILER=") + SANDMYRE_CXX_COMPILER},
                    tree.path());
    ASSERT_EQ(configured.status, 0) << configured.output << configured.errors;
    EXPECT_THAT(configured.output, HasSubstr("GoogleTest is not installed"));

    // Half the hardware threads, but at least two: 16 gives 8 and 3 gives 2.
    // hardware_concurrency() may return 0 when the number is unknown, and that gives 2 as well.
    const unsigned jobs = std::max(2u, std::thread::hardware_concurrency() / 2);
    const ProgramRun built =
        run_program(program("cmake"),
                    {"--build", tree.path().string(), "-j", std::to_string(jobs), "--target",
                     "sandmyre", "sandinit", "sandtool"},
                    tree.path());
    ASSERT_EQ(built.status, 0) << built.output << built.errors;

    const fs::path game = tree.path() / "game";
    const ProgramRun laid_out = run_program(
        tree.path() / "sandinit",
        {game.string(), "--data", (source_dir / "data").string(), "--seed", "7"}, tree.path());
    ASSERT_EQ(laid_out.status, 0) << laid_out.errors;
    // The door starts with the game's directory as its working directory, so sandinit has to have
    // laid the game out first.
    PtyProgram door(tree.path() / "sandmyre", {"LOCAL"}, game);
    // A fatal failure inside a helper returns only from that helper; this wrapper ends the test as
    // well, before sandtool reads a game that was not played.
    ASSERT_NO_FATAL_FAILURE(play_a_local_day(door, 60s));
    const ProgramRun listed = run_program(tree.path() / "sandtool", {"list"}, game);
    EXPECT_EQ(listed.status, 0) << listed.errors;
    EXPECT_THAT(listed.output, HasSubstr("SYSOP"));
}

}  // namespace
}  // namespace sandmyre::testing
