// sandtool's command line: the help of the tool and of each command, and how a command line that
// cannot be followed, or output that cannot be written, ends: one line on standard error and a
// non-zero status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/tool/tool_fixture.h"
#include "tool/run_tool.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Both help tests walk this list, so a command left out of it has its help tested by neither.
const std::vector<std::string> command_names = {"scores", "news",   "messages", "list",
                                                "show",   "delete", "sector",   "check",
                                                "trim",   "renew",  "league"};

TEST(CommandLine, ToolHelpListsEveryCommand) {
    ToolDirectory game;
    for (const char* help : {"--help", "-h", "help"}) {
        const CommandRun run = run_sandtool(game, {help});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        for (const std::string& name : command_names) {
            // The line end and two blanks before the name, and the blank after it, tie the match
            // to the command's own entry. Without them "list" or "news" could be found in the
            // middle of a description.
            EXPECT_THAT(run.output, HasSubstr("\n  " + name + " ")) << help;
        }
    }
}

TEST(CommandLine, EachCommandHasItsHelpAndDoesNothingElse) {
    ToolDirectory game;
    for (const std::string& name : command_names) {
        // Even where the files are missing: help needs none of them.
        const CommandRun run = run_sandtool(game, {name, "--help"});
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_THAT(run.output, StartsWith("usage: sandtool " + name)) << name;
        EXPECT_EQ(run.errors, "") << name;
    }
    EXPECT_THAT(run_sandtool(game, {"scores", "--help"}).output, HasSubstr("--format html"));
}

// The words are those after the program's name. The message is only a part of the error line, the
// part that tells this refusal from the others.
struct RefusedLine {
    std::vector<std::string> words;
    const char* message;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCommandLine, EndsWithOneLineAndStatusTwo) {
    ToolDirectory game;
    // With a roster in place, a refusal comes from the words and not from a file that is absent.
    // It also gives delete something to lose: ALPHA must still be there after a line that names
    // him and one word too many.
    game.write("USER.DAT", soldier_line("ALPHA"));
    const std::string roster = game.read("USER.DAT");
    const CommandRun run = run_sandtool(game, GetParam().words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_THAT(run.errors, StartsWith("sandtool: "));
    EXPECT_THAT(run.errors, HasSubstr(GetParam().message));
    // One line end in all, and that at the very end, means exactly one line.
    EXPECT_EQ(count_of(run.errors, "\n"), 1u) << run.errors;
    EXPECT_TRUE(run.errors.ends_with("\n"));
    EXPECT_EQ(game.read("USER.DAT"), roster);
}

// The limits are tried one step outside: sector 1001, money 1001 and --last -1. 0.4 must be
// refused and not rounded to a sector, and --last=ten shows that a value joined by an equals sign
// is read as one. The test names are made from the words, so no two cases may have the same ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        RefusedLine{{"launch"}, "no command 'launch'"},
        RefusedLine{{"scores", "--colour"}, "unknown option --colour"},
        RefusedLine{{"scores", "--format", "pdf"}, "--format is ansi, ascii, html or json"},
        RefusedLine{{"scores", "--format"}, "--format wants a value"},
        RefusedLine{{"scores", "extra"}, "unexpected argument extra"},
        RefusedLine{{"news", "--last", "-1"}, "--last wants a whole number from 0"},
        RefusedLine{{"news", "--last=ten"}, "not 'ten'"}, RefusedLine{{"show"}, "give his alias"},
        RefusedLine{{"delete", "ALPHA", "BRAVO", "--yes"}, "unexpected argument BRAVO"},
        RefusedLine{{"sector"}, "give its number"},
        RefusedLine{{"sector", "1001"}, "no sector '1001'"},
        RefusedLine{{"sector", "0.4"}, "no sector '0.4'"},
        RefusedLine{{"trim"}, "give --news-days N"},
        RefusedLine{{"renew", "--money", "1001"}, "from 0 to 1000"},
        RefusedLine{{"renew", "--seed", "x"}, "--seed wants a whole number"}),
    [](const auto& test_case) { return case_name(test_case.param.words); });

TEST(CommandLine, AMissingFileEndsWithItsNameAndStatusOne) {
    ToolDirectory game;
    // The directory comes with a SANDMYRE.DAT and no USER.DAT. That is enough to count as a game,
    // so scores gets as far as opening the roster and names the file it could not use.
    const CommandRun run = run_sandtool(game, {"scores"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "sandtool: scores: cannot use " + (game.path() / "USER.DAT").string() +
                              ": No such file or directory\n");
}

// A folder of neither USER.DAT nor SANDMYRE.DAT is no game: every command and the menus refuse
// it, where the news would have been an empty page and trim a file made out of nothing.
TEST(CommandLine, AFolderThatHoldsNoGameIsRefusedByEveryCommand) {
    ToolDirectory folder;
    // SANDMYRE.DAT is all the fixture put there, so the folder is now empty. The last line of the
    // test relies on that.
    std::filesystem::remove(folder.path() / "SANDMYRE.DAT");
    // The same words end every refusal. Only what stands before them differs: "sandtool: " and the
    // command's name on the command line, "SANDTOOL: " from the menus.
    const std::string refusal =
        folder.path().string() +
        " holds no game (neither USER.DAT nor SANDMYRE.DAT); run sandtool in the game's "
        "directory\n";
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"news"},
                                               {"messages", "--format", "html"},
                                               {"scores"},
                                               {"list"},
                                               {"trim", "--news-days", "3"},
                                               {"renew"},
                                               {"check"}}) {
        const CommandRun run = run_sandtool(folder, words);
        // check keeps 1 for faults it has found, so it answers 2 where the other commands answer
        // 1.
        EXPECT_EQ(run.status, words.front() == "check" ? 2 : 1) << words.front();
        EXPECT_EQ(run.output, "") << words.front();
        EXPECT_EQ(run.errors, "sandtool: " + words.front() + ": " + refusal);
    }
    // The menus are started directly with nothing typed, so they have to refuse before they ask
    // for anything.
    std::istringstream typed;
    std::ostringstream screen;
    std::ostringstream errors;
    ToolConsole console(typed, screen);
    EXPECT_EQ(run_tool(console, folder.files(), errors), 1);
    EXPECT_EQ(errors.str(), "SANDTOOL: " + refusal);
    // Nothing was made along the way, not even by trim, renew or the menus, which could otherwise
    // write files.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
    ToolDirectory game;
    game.write("USER.DAT", soldier_line("ALPHA"));
    std::istringstream input;
    std::ostringstream output;
    // The stream is broken before the command starts, so whatever list writes is lost. The roster
    // has a soldier in it, so the failure can only come from the output.
    output.setstate(std::ios::badbit);
    std::ostringstream errors;
    FixedClock clock(fixture_today);
    // The context is built by hand because the test needs its own broken stream as standard
    // output. The error still arrives, since errors go to a separate stream.
    CommandContext context{game.files(), input, output, errors, clock, false};
    EXPECT_EQ(run_command({"list"}, context), 1);
    EXPECT_EQ(errors.str(), "sandtool: list: cannot write standard output\n");
}

}  // namespace
}  // namespace sandmyre::testing
