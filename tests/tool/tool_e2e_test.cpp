// The real sandtool program under a pseudo-terminal, as the sysop runs it in a game directory.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>

#include "records/roster.h"
#include "tests/support/pty_program.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// Starts the built program as a process of its own and judges it by its screen, its exit status
// and the files it leaves. PtyProgram gives it a terminal for the interactive tests, while
// run_from_script runs it through a shell with no terminal. On the terminal, input is sent only
// once an expected prompt has appeared, so the two sides stay in step. The game files are compared
// after the process has ended, when its writes are done.
constexpr auto patience = 20s;
const std::filesystem::path tool_program = SANDTOOL_PROGRAM;

TEST(ToolProgram, DeletesAPlayerEditsASectorAndExits) {
    ToolDirectory game;
    // Three soldiers, so that deleting the middle one shows that the lines on both sides of it
    // survive unchanged.
    game.write("USER.DAT", soldier_line("ALPHA") + soldier_line("BRAVO") + soldier_line("CHARLIE"));
    PtyProgram tool(tool_program, {}, game.path());

    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience))
        << tool.screen().text();
    // The banner's blocks arrive as their Unicode characters and show as the PC's again.
    EXPECT_EQ(tool.screen().row(2),
              std::string(14, ' ') + "\xdb" + std::string(43, '\xdf') + "\xdb");
    // The text with its two spaces at either end is 43 columns wide, like the bar in row 2, so the
    // right wall stands in the same column.
    EXPECT_EQ(tool.screen().row(12),
              std::string(14, ' ') + "\xdb  FOR THE SYSOPS WHO KEEP THE SANDS ALIVE  \xdb");
    tool.send("\r");
    ASSERT_TRUE(tool.wait_for_screen("3. EXIT", patience)) << tool.screen().text();
    tool.send("2\r");
    ASSERT_TRUE(tool.wait_for_screen("(? TO LIST PLAYERS - E TO EXIT)", patience));
    // Players are picked by their place in the roster: 2 is BRAVO, the second line written above.
    tool.send("2\r");
    ASSERT_TRUE(tool.wait_for_screen("(Y OR N) ===>?", patience)) << tool.screen().text();
    EXPECT_NE(tool.screen().text().find("YOU WISH TO DELETE:  BRAVO"), std::string::npos);
    tool.send("y\r");
    ASSERT_TRUE(tool.wait_for_screen("BRAVO WAS DELETED!", patience)) << tool.screen().text();
    EXPECT_NE(tool.screen().text().find(" *** DELETING BRAVO"), std::string::npos);
    tool.send("\r");
    ASSERT_TRUE(tool.wait_for_screen("(? TO LIST PLAYERS - E TO EXIT)", patience));
    tool.send("e\r");
    ASSERT_TRUE(tool.wait_for_screen("3. EXIT", patience));
    // Leaving the player list returned to the first menu, and 1 now opens the desert editor in the
    // same process.
    tool.send("1\r");
    ASSERT_TRUE(tool.wait_for_screen("<PRESS ENTER TO CONTINUE>", patience));
    tool.send("\r");
    ASSERT_TRUE(tool.wait_for_screen("3.  QUIT PROGRAM", patience));
    tool.send("2\r");
    ASSERT_TRUE(tool.wait_for_screen("(1 TO 1000)", patience));
    tool.send("12\r");
    ASSERT_TRUE(tool.wait_for_screen("EDIT WHICH FIELD (1 - 6) =>", patience));
    EXPECT_NE(tool.screen().text().find("CELL # 12"), std::string::npos);
    tool.send("13\r");
    ASSERT_TRUE(tool.wait_for_screen("WHO OWNS THE MERCENARIES?", patience));
    // Typed as two UTF-8 bytes for the accented letter; the record compared at the end holds the
    // single byte 0x81 instead.
    tool.send("D\xc3\xbcne Raider\r");
    ASSERT_TRUE(tool.wait_for_screen("(Y/N) =>", patience));
    // Answering n goes back to the editor's menu, and the new owner is still found in the file
    // afterwards.
    tool.send("n\r");
    ASSERT_TRUE(tool.wait_for_screen("3.  QUIT PROGRAM", patience));
    tool.send("3\r");
    ASSERT_EQ(tool.wait_for_exit(patience), 0) << tool.screen().text();
    // A normal exit ends with the colour reset alone; the tests for end of input and for an
    // interrupt expect a line break after it.
    EXPECT_TRUE(tool.output().ends_with("\x1b[0m")) << tool.output();

    EXPECT_EQ(game.read("USER.DAT"), soldier_line("ALPHA") + soldier_line("CHARLIE"));
    SectorRecord expected = sample_sector(12);
    expected.guard_owner = "D\x81ne Raider";
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_with(12, expected));
}

TEST(ToolProgram, EndOfInputEndsItWithTheColoursReset) {
    ToolDirectory game;
    game.write("USER.DAT", "");
    PtyProgram tool(tool_program, {}, game.path());
    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience));
    // Several answers sent at once: Enter passes the banner, 1 opens the desert editor, Enter
    // passes its first page, and 1 picks the entry that asks for a sector number.
    tool.send("\r1\r\r1\r");
    ASSERT_TRUE(tool.wait_for_screen("(1 TO 1000)", patience)) << tool.screen().text();
    // Ctrl-D on an empty line is how a terminal signals end of input. The program treats it as an
    // ordinary end, with status 0.
    tool.send("\x04");
    ASSERT_EQ(tool.wait_for_exit(patience), 0) << tool.screen().text();
    EXPECT_TRUE(tool.output().ends_with("\x1b[0m\r\n")) << tool.output();
}

TEST(ToolProgram, InterruptPutsTheColoursBack) {
    ToolDirectory game;
    PtyProgram tool(tool_program, {}, game.path());
    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience));
    // Ctrl-C, which the terminal turns into SIGINT. The expected status is 128 + 2 = 130, as a
    // shell reports for a program ended by that signal.
    tool.send("\x03");
    ASSERT_EQ(tool.wait_for_exit(patience), 128 + SIGINT);
    EXPECT_TRUE(tool.output().ends_with("\x1b[0m\r\n")) << tool.output();
}

TEST(ToolProgram, MissingRosterEndsItWithAMessage) {
    // ToolDirectory writes only the desert, so USER.DAT does not exist. The banner and the menu
    // still appear, and the failure comes when the player list is chosen.
    ToolDirectory game;
    PtyProgram tool(tool_program, {}, game.path());
    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience));
    tool.send("\r");
    ASSERT_TRUE(tool.wait_for_screen("3. EXIT", patience));
    tool.send("2\r");
    ASSERT_EQ(tool.wait_for_exit(patience), 1) << tool.screen().text();
    EXPECT_NE(tool.screen().text().find("SANDTOOL: cannot use USER.DAT: No such file or directory"),
              std::string::npos)
        << tool.screen().text();
}

struct ScriptRun {
    // Stays -1 when the shell could not be started or did not exit normally, so it matches no real
    // exit status.
    int status = -1;
    std::string output;
    std::string errors;
};

// The program as a script or cron runs it: in the game directory, with no terminal at all.
ScriptRun run_from_script(const ToolDirectory& game, const std::string& arguments) {
    const std::filesystem::path errors = game.path() / "errors.txt";
    // popen carries only standard output, so the errors go to a file to be read back. The paths
    // are quoted, but the arguments are not, so the shell splits them into words.
    const std::string command = "cd '" + game.path().string() + "' && '" + tool_program.string() +
                                "' " + arguments + " < /dev/null 2> '" + errors.string() + "'";
    ScriptRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, got);
    }
    // pclose waits for the command to finish, so errors.txt is complete when it is read below. It
    // is then removed, to leave the game directory as the program left it.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = game.read("errors.txt");
    std::filesystem::remove(errors);
    return run;
}

TEST(ToolProgram, CommandsRunFromAScriptWithoutATerminal) {
    ToolDirectory game;
    const std::string roster = soldier_line("ALPHA") + soldier_line("BRAVO");
    game.write("USER.DAT", roster);

    // The sample desert names occupants such as FIRST 12 who are not among the two soldiers here,
    // so the check finds faults and ends with 1.
    const ScriptRun check = run_from_script(game, "check");
    EXPECT_EQ(check.status, 1) << check.errors;
    EXPECT_NE(check.output.find("SANDMYRE.DAT sector 12: occupant1 names FIRST 12, who is not on "
                                "the roster\n"),
              std::string::npos);

    // Standard input is /dev/null, so there is nobody to ask; without --yes the command must
    // refuse and leave the roster as it was.
    const ScriptRun refused = run_from_script(game, "delete alpha");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors,
              "sandtool: delete: standard input is not a terminal to ask on; give "
              "--yes to delete without asking\n");
    EXPECT_EQ(game.read("USER.DAT"), roster);

    // The alias is given in small letters and still finds ALPHA; the message shows the name as
    // stored.
    const ScriptRun deleted = run_from_script(game, "delete alpha --yes");
    EXPECT_EQ(deleted.status, 0) << deleted.errors;
    EXPECT_EQ(deleted.output, "ALPHA WAS DELETED!\n");
    EXPECT_EQ(game.read("USER.DAT"), soldier_line("BRAVO"));

    const ScriptRun missing = run_from_script(game, "news --format json --output /nonexistent/x");
    EXPECT_EQ(missing.status, 1);
    // The first line break is also the last character, so the message is a single line.
    EXPECT_EQ(missing.errors.find('\n'), missing.errors.size() - 1) << missing.errors;
}

TEST(ToolProgram, DeleteAsksOnTheTerminal) {
    ToolDirectory game;
    game.write("USER.DAT", soldier_line("ALPHA") + soldier_line("BRAVO"));
    // With the command given as arguments there is no banner or menu to pass: the question is the
    // first thing to wait for, and the program ends after the answer.
    PtyProgram tool(tool_program, {"delete", "BRAVO"}, game.path());
    ASSERT_TRUE(tool.wait_for_screen("(Y OR N) ===>?", patience)) << tool.screen().text();
    EXPECT_NE(tool.screen().text().find("YOU WISH TO DELETE:  BRAVO"), std::string::npos);
    tool.send("y\r");
    ASSERT_EQ(tool.wait_for_exit(patience), 0) << tool.screen().text();
    EXPECT_NE(tool.screen().text().find("BRAVO WAS DELETED!"), std::string::npos);
    EXPECT_EQ(game.read("USER.DAT"), soldier_line("ALPHA"));
}

}  // namespace
}  // namespace sandmyre::testing
