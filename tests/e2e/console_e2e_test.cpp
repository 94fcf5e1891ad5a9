// The real door on sysop's terminals of today's sizes: the status line stays on screen at 80 x 24
// and at 100 x 30, the picture follows a resize, a narrow terminal is told of and shows the
// screen cut, never wrapped, and Alt-R sends the caller back as F10 does.
#include <gtest/gtest.h>

#include "tests/e2e/remote_door.h"

namespace sandmyre::testing {
namespace {

const std::string title = "SAND-MYRES! Version # 1.0";
const std::string keys = " [F10]=Return to BBS  [Alt-R]=Return to BBS";

// The sysop at the command prompt, with everything painted.
void enlist_locally(PtyProgram& door) {
    enlist_at_the_console(door);
    ASSERT_TRUE(door.wait_until_idle(patience));
}

// The status line as the terminal shows it: the name, the title, the label and the minutes.
void expect_status_line(const SizedTerminal& terminal, int row) {
    const std::string shown = terminal.row(row);
    EXPECT_EQ(shown.substr(0, 6), " SYSOP") << terminal.text();
    EXPECT_EQ(shown.find(title), 26u) << terminal.text();
    EXPECT_EQ(shown.find("{Local}"), 59u) << terminal.text();
    EXPECT_EQ(shown.find(" 99", 75), 76u) << terminal.text();
}

// Alt-R, the sysop's key, ends the call at once.
void send_the_caller_back(PtyProgram& door) {
    door.send("\x1br");
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    EXPECT_NE(door.output().find("Sysop has requested that you return to "), std::string::npos);
}

struct ConsoleSize {
    const char* name;
    TerminalSize size;
    int status_row;
};

void PrintTo(const ConsoleSize& console, std::ostream* out) {
    *out << console.name;
}

class ConsoleSizes : public ::testing::TestWithParam<ConsoleSize> {};

TEST_P(ConsoleSizes, ShowTheStatusLineWithTheTextAbove) {
    const ConsoleSize& console = GetParam();
    TestGame game;
    PtyProgram door(door_program, {"LOCAL"}, game.path(), {}, console.size);
    enlist_locally(door);
    ASSERT_TRUE(door.wait_for_terminal_row(console.status_row, title, patience))
        << door.terminal().text();
    const SizedTerminal& terminal = door.terminal();
    expect_status_line(terminal, console.status_row);
    EXPECT_NE(terminal.text().find(" Your Command (? for Help) =>"), std::string::npos)
        << terminal.text();
    if (console.size.rows > screen_rows - 1) {
        EXPECT_EQ(terminal.row(screen_rows), keys);
    }
    for (int row = screen_rows + 1; row <= console.size.rows; ++row) {
        EXPECT_EQ(terminal.row(row), "") << terminal.text();
    }
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    send_the_caller_back(door);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleSizes,
                         ::testing::Values(ConsoleSize{"Common80x24", {24, 80}, 24},
                                           ConsoleSize{"Large100x30", {30, 100}, 24}),
                         [](const auto& console) { return std::string(console.param.name); });

TEST(SysopConsole, FollowsTheTerminalWhenItIsResized) {
    TestGame game;
    PtyProgram door(door_program, {"LOCAL"}, game.path(), {}, {30, 100});
    enlist_locally(door);
    door.resize({20, 80});
    ASSERT_TRUE(door.wait_for_terminal_row(20, title, patience)) << door.terminal().text();
    ASSERT_TRUE(door.wait_until_idle(patience));
    expect_status_line(door.terminal(), 20);
    EXPECT_NE(door.terminal().text().find(" Your Command (? for Help) =>"), std::string::npos)
        << door.terminal().text();

    door.resize({25, 80});
    ASSERT_TRUE(door.wait_for_terminal_row(25, keys, patience)) << door.terminal().text();
    expect_status_line(door.terminal(), 24);
    EXPECT_EQ(door.terminal().faults(), std::vector<std::string>{});
    send_the_caller_back(door);
}

// Told before the door takes the screen, for a log, and again after its last lines once it gives
// the terminal back, where a terminal without an alternate screen keeps it readable.
TEST(SysopConsole, ANarrowTerminalIsToldOfAndShowsTheScreenCutNeverWrapped) {
    TestGame game;
    PtyProgram door(door_program, {"LOCAL"}, game.path(), {}, {25, 60});
    enlist_locally(door);
    const std::string notice =
        "sandmyre: the terminal has 60 columns, the sysop's screen 80: its right side is cut "
        "off\r\n";
    const std::size_t first_notice = door.output().find(notice);
    ASSERT_NE(first_notice, std::string::npos) << door.output().substr(0, 200);
    EXPECT_LT(first_notice, door.output().find("\x1b[?1049h"));
    ASSERT_TRUE(door.wait_for_terminal_row(24, title, patience));
    std::string status_line(80, ' ');
    status_line.replace(1, 5, "SYSOP");
    status_line.replace(26, title.size(), title);
    status_line.replace(59, 7, "{Local}");
    EXPECT_EQ(door.terminal().row(24), status_line.substr(0, 60));
    EXPECT_EQ(door.terminal().faults(), std::vector<std::string>{});
    send_the_caller_back(door);
    const std::string& output = door.output();
    EXPECT_TRUE(output.ends_with("Please Wait...\r\n" + notice)) << ::testing::PrintToString(
        output.substr(output.size() - std::min<std::size_t>(output.size(), 300)));
}

}  // namespace
}  // namespace sandmyre::testing
