// The start screen, the main menu and its number rules, and how a run of the tool ends.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp437.h"
#include "tests/tool/tool_fixture.h"
#include "tool/main_menu.h"
#include "tool/run_tool.h"
#include "tool/start_screen.h"

namespace sandmyre::testing {
namespace {

// Runs the start screen, the main menu and the whole tool on typed input and compares what they
// show. The first tests call start_screen and tool_main_menu directly. The later ones go through
// run_tool with a separate error stream, so they also see the exit status, the error message and
// the colour reset at the end. In those whole runs the first typed line belongs to the start
// screen and the menu gets the second.
const std::string main_menu_screen =
    "\n\n\n\n\n"
    "                              SANDMYRE TOOLS!\n"
    "                             -----------------\n"
    "\n\n"
    "                           1. DESERT EDITOR\n"
    "                           2. PLAYER EDITOR\n"
    "                           3. EXIT\n"
    "                           ==>";

TEST(StartScreen, ShowsTheBannerInBrightWhiteAndWaitsForEnterInLightRed) {
    const std::string output = run_typed("anything\n", start_screen);
    // Builds one banner line in CP437 and converts it as a whole, with a full block as the wall on
    // each side after 14 blanks.
    const auto box = [](std::string_view inside) {
        return cp437_text_to_utf8(std::string(14, ' ') + "\xdb" + std::string(inside) + "\xdb") +
               "\n";
    };
    const std::string blank(43, ' ');
    // Every inside must be 43 characters wide or the right wall shifts: 14 + 15 + 14 for the
    // title, 16 + 11 + 16 for the version. Upper half blocks form the top edge and lower half
    // blocks the bottom.
    const std::string banner =
        box(std::string(43, '\xdf')) + box(blank) + box(blank) +
        box(std::string(14, ' ') + "SANDMYRE TOOLS!" + std::string(14, ' ')) + box(blank) +
        box(std::string(16, ' ') + "VERSION 1.0" + std::string(16, ' ')) + box(blank) + box(blank) +
        box(blank) + box(blank) + box("  FOR THE SYSOPS WHO KEEP THE SANDS ALIVE  ") + box(blank) +
        box(std::string(43, '\xdc'));
    EXPECT_EQ(output, "\x1b[2J\x1b[H\x1b[1;37;40m\n" + banner +
                          "\n\n\n\x1b[1;31;40m                  PRESS <ENTER> TO CONTINUE!? ");
}

TEST(MainMenu, ShowsItsChoicesAndEndsWithAClearScreenAtThree) {
    ToolDirectory game;
    const std::string output =
        run_typed("3\n", [&](ToolConsole& console) { tool_main_menu(console, game.files()); });
    // The empty last screen shows that the exit clears the display and writes nothing after it.
    EXPECT_EQ(screens(output), (std::vector<std::string>{"", main_menu_screen, ""}));
    // Searches the raw output, since screens drops the colours of the title, the rule and the
    // choices.
    EXPECT_NE(output.find("\x1b[1;31;40m                              SANDMYRE TOOLS!\n"
                          "\x1b[1;37;40m                             -----------------\n\n\n"
                          "\x1b[1;36;40m                           1. DESERT EDITOR\n"),
              std::string::npos);
}

// A menu reply and the beginning of the screen it must lead to; the rest of that screen is not
// compared.
struct MenuChoice {
    std::string name;
    std::string reply;
    std::string next_screen_starts;  // the screen after the menu

    friend void PrintTo(const MenuChoice& value, std::ostream* out) { *out << value.name; }
};

class MainMenuChoiceTest : public ::testing::TestWithParam<MenuChoice> {};

// Every choice is followed by a way back to the menu and "3" to end it.
TEST_P(MainMenuChoiceTest, LeadsToTheScreenOfTheChoice) {
    ToolDirectory game;
    // An empty player file is enough for the player editor to open. Without one, choice 2 would
    // end in a file error, as a test below shows.
    game.write("USER.DAT", "");
    // One script serves all rows, although the screens need different numbers of replies. For a
    // row that stays at the main menu, such as "4", the extra lines are just further choices it
    // does not know, until 3 ends it.
    const std::string output =
        run_typed(GetParam().reply + "\ne\n\nx\n3\n",
                  [&](ToolConsole& console) { tool_main_menu(console, game.files()); });
    const std::vector<std::string> shown = screens(output);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[1], main_menu_screen);
    EXPECT_EQ(shown[2].substr(0, GetParam().next_screen_starts.size()),
              GetParam().next_screen_starts);
}

const std::string player_editor_starts = "\n                   SANDMYRE PLAYER DELETE\n";
const std::string desert_editor_starts = "\n                              DESERT EDITOR\n";

// The reply is not simply rounded: "1" opens the desert editor, but "1.0" opens the player editor,
// as "2" and "2.5" do. Numbers outside the choices and plain text show the menu again.
INSTANTIATE_TEST_SUITE_P(Replies, MainMenuChoiceTest,
                         ::testing::Values(MenuChoice{"Two", "2", player_editor_starts},
                                           MenuChoice{"TwoAndAHalf", "2.5", player_editor_starts},
                                           MenuChoice{"OneNotExactly", "1.0", player_editor_starts},
                                           MenuChoice{"One", "1", desert_editor_starts},
                                           MenuChoice{"Four", "4", main_menu_screen},
                                           MenuChoice{"Zero", "0", main_menu_screen},
                                           MenuChoice{"Negative", "-2", main_menu_screen},
                                           MenuChoice{"Text", "abc", main_menu_screen}),
                         [](const auto& test) { return test.param.name; });

// Used where run_typed is not enough, because these tests need the status and the error stream.
// Both strings are replaced on each call, so a test can reuse them for several runs.
int run_whole_tool(const ToolDirectory& game, std::string_view typed, std::string& output,
                   std::string& errors) {
    std::istringstream input{std::string(typed)};
    std::ostringstream screen;
    std::ostringstream error_output;
    ToolConsole console(input, screen);
    const int status = run_tool(console, game.files(), error_output);
    output = screen.str();
    errors = error_output.str();
    return status;
}

TEST(RunTool, EndsAtTheMenusExitWithTheColoursReset) {
    ToolDirectory game;
    std::string output;
    std::string errors;
    EXPECT_EQ(run_whole_tool(game, "\n3\n", output, errors), 0);
    // The reset must come after the clear screen as the very last output, so that the terminal is
    // left in its own colours.
    EXPECT_TRUE(output.ends_with("==>\x1b[2J\x1b[H\x1b[0m"));
    EXPECT_EQ(errors, "");
}

TEST(RunTool, EndOfInputAtAnyPromptEndsTheToolCleanly) {
    ToolDirectory game;
    game.write("USER.DAT", "");
    // Each script stops at a different depth, from the start screen down to the middle of a field.
    // The last one answers only the first of the four path prompts of sector 5.
    for (const std::string typed : {"", "\n", "\n2\n", "\n2\n?\n", "\n1\n", "\n1\n\n1\n",
                                    "\n1\n\n2\n5\n", "\n1\n\n2\n5\n2\n1\n"}) {
        std::string output;
        std::string errors;
        EXPECT_EQ(run_whole_tool(game, typed, output, errors), 0) << typed;
        // Here a line break follows the reset, as the input ended behind a prompt; the menu's own
        // exit writes none.
        EXPECT_TRUE(output.ends_with("\x1b[0m\n")) << typed;
        EXPECT_EQ(errors, "");
    }
}

TEST(RunTool, FileErrorEndsTheToolNamingTheFileAndTheReason) {
    ToolDirectory game;
    std::string output;
    std::string errors;
    // A new ToolDirectory has no USER.DAT, so choosing the player editor fails with status 1. The
    // message gives the full path and the system's reason.
    EXPECT_EQ(run_whole_tool(game, "\n2\n", output, errors), 1);
    EXPECT_EQ(errors, "SANDTOOL: cannot use " + (game.path() / "USER.DAT").string() +
                          ": No such file or directory\n");
    EXPECT_TRUE(output.ends_with("\x1b[0m"));

    // This entry has two of the 13 fields, so the file opens but cannot be read as players. Such
    // an error names the file without its directory.
    game.write("USER.DAT", "\"DUSTY\",\"06-15-1991\"\r\n");
    EXPECT_EQ(run_whole_tool(game, "\n2\n", output, errors), 1);
    EXPECT_EQ(errors, "SANDTOOL: cannot use USER.DAT: the last entry has fewer than 13 fields\n");
}

}  // namespace
}  // namespace sandmyre::testing
