// The real sandtool program under a pseudo-terminal, as the sysop runs it in a game directory.
#include <gtest/gtest.h>

#include <csignal>

#include "records/roster.h"
#include "tests/support/pty_program.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 20s;
const std::filesystem::path tool_program = SANDTOOL_PROGRAM;

TEST(ToolProgram, DeletesAPlayerEditsASectorAndExits) {
    ToolDirectory game;
    game.write("USER.DAT", soldier_line("ALPHA") + soldier_line("BRAVO") + soldier_line("CHARLIE"));
    PtyProgram tool(tool_program, {}, game.path());

    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience))
        << tool.screen().text();
    // The banner's blocks arrive as their Unicode characters and show as the PC's again.
    EXPECT_EQ(tool.screen().row(2),
              std::string(14, ' ') + "\xdb" + std::string(43, '\xdf') + "\xdb");
    EXPECT_EQ(tool.screen().row(12),
              std::string(14, ' ') + "\xdb  FOR THE SYSOPS WHO KEEP THE SANDS ALIVE  \xdb");
    tool.send("\r");
    ASSERT_TRUE(tool.wait_for_screen("3. EXIT", patience)) << tool.screen().text();
    tool.send("2\r");
    ASSERT_TRUE(tool.wait_for_screen("(? TO LIST PLAYERS - E TO EXIT)", patience));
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
    tool.send("D\xc3\xbcne Raider\r");
    ASSERT_TRUE(tool.wait_for_screen("(Y/N) =>", patience));
    tool.send("n\r");
    ASSERT_TRUE(tool.wait_for_screen("3.  QUIT PROGRAM", patience));
    tool.send("3\r");
    ASSERT_EQ(tool.wait_for_exit(patience), 0) << tool.screen().text();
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
    tool.send("\r1\r\r1\r");
    ASSERT_TRUE(tool.wait_for_screen("(1 TO 1000)", patience)) << tool.screen().text();
    tool.send("\x04");
    ASSERT_EQ(tool.wait_for_exit(patience), 0) << tool.screen().text();
    EXPECT_TRUE(tool.output().ends_with("\x1b[0m\r\n")) << tool.output();
}

TEST(ToolProgram, InterruptPutsTheColoursBack) {
    ToolDirectory game;
    PtyProgram tool(tool_program, {}, game.path());
    ASSERT_TRUE(tool.wait_for_screen("PRESS <ENTER> TO CONTINUE!?", patience));
    tool.send("\x03");
    ASSERT_EQ(tool.wait_for_exit(patience), 128 + SIGINT);
    EXPECT_TRUE(tool.output().ends_with("\x1b[0m\r\n")) << tool.output();
}

TEST(ToolProgram, MissingRosterEndsItWithAMessage) {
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

}  // namespace
}  // namespace sandmyre::testing
