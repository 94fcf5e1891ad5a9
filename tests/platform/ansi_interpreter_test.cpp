// The ANSI driver as a table of byte strings and what they leave on the screen, plus the cases
// that need more than one look: sequences cut anywhere, scrolling, the status bar, hostile input.
#include "platform/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandmyre {
namespace {

// Feeds byte strings to an AnsiInterpreter and looks at the ScreenModel it draws on: characters,
// attributes and cursor. Every test starts from screen_with_status_bar(), which leaves a grey text
// window on rows 1 to 23 and a row of '=' on row 24, so anything that escapes the window shows as
// damage to that row. The table covers single inputs on a fresh screen. The later tests cover what
// needs several calls of feed() on one interpreter, which has to keep its colours and any
// half-read sequence between them.
constexpr std::uint8_t grey = pc_attribute(pc_colour::light_grey, pc_colour::black);
constexpr std::uint8_t status_colours = pc_attribute(pc_colour::bright_white, pc_colour::blue);

// Rows and columns count from 1, as in the ANSI position sequence.
struct CellCheck {
    int row;
    int column;
    char character;
    std::uint8_t attribute;
};

// The cursor is where it must stand after the whole input, normally one column past the last
// character. Only the listed cells are checked, so a case names those that would give a wrong
// result away.
struct Case {
    const char* name;
    std::string input;
    int cursor_row;
    int cursor_column;
    std::vector<CellCheck> cells;
};

// Lines 1 to 23 as the text window under a status bar, as during a call.
ScreenModel screen_with_status_bar() {
    ScreenModel screen;
    screen.set_attribute(status_colours);
    // The bar is drawn while row 24 can still be written, before the window is narrowed to rows 1
    // to 23. The grey attribute is set last, or the cases would start in the bar's colours.
    screen.move_cursor(24, 1);
    screen.write(std::string(80, '='));
    screen.set_window(1, 23);
    screen.set_attribute(grey);
    return screen;
}

// Attributes are PC bytes: foreground in bits 0 to 2, bright in bit 3, background in bits 4 to 6,
// blink in bit 7. ANSI counts red as 1 and blue as 4, the PC the other way round, so 30;41 is
// 0x40. Reverse swaps the colours before bold brightens: 1;7;31;40 puts bright black on red, 0x48.
// After a character in column 80 the cursor is still reported there. One input is split into two
// literals because "\x1bcA" would be read as one long hex escape.
const Case cases[] = {
    {"plain text", "AB", 1, 3, {{1, 1, 'A', grey}, {1, 2, 'B', grey}}},
    {"bold red is light red", "\x1b[1;31mX", 1, 2, {{1, 1, 'X', 0x0C}}},
    {"ANSI blue is PC blue", "\x1b[34mX", 1, 2, {{1, 1, 'X', 0x01}}},
    {"ANSI yellow bold is PC yellow", "\x1b[1;33mX", 1, 2, {{1, 1, 'X', 0x0E}}},
    {"ANSI cyan background", "\x1b[46mX", 1, 2, {{1, 1, 'X', 0x37}}},
    {"every colour order",
     "\x1b[30;41mA\x1b[32;43mB\x1b[35;47mC",
     1,
     4,
     {{1, 1, 'A', 0x40}, {1, 2, 'B', 0x62}, {1, 3, 'C', 0x75}}},
    {"0 resets", "\x1b[1;5;7;31;44m\x1b[0mX", 1, 2, {{1, 1, 'X', grey}}},
    {"empty SGR resets", "\x1b[1;31m\x1b[mX", 1, 2, {{1, 1, 'X', grey}}},
    {"bold stays for later colours", "\x1b[1m\x1b[32mX", 1, 2, {{1, 1, 'X', 0x0A}}},
    {"22 ends bold", "\x1b[1;32m\x1b[22mX", 1, 2, {{1, 1, 'X', 0x02}}},
    {"blink sets bit 7", "\x1b[5;37;44mX\x1b[25mY", 1, 3, {{1, 1, 'X', 0x97}, {1, 2, 'Y', 0x17}}},
    {"reverse swaps", "\x1b[7;31;42mX\x1b[27mY", 1, 3, {{1, 1, 'X', 0x42}, {1, 2, 'Y', 0x24}}},
    {"bold brightens the reversed foreground", "\x1b[1;7;31;40mX", 1, 2, {{1, 1, 'X', 0x48}}},
    {"39 and 49 are the defaults", "\x1b[31;44m\x1b[39;49mX", 1, 2, {{1, 1, 'X', grey}}},
    {"a 256-colour 5 is no blink", "\x1b[38;5;1mX", 1, 2, {{1, 1, 'X', grey}}},
    {"position", "\x1b[5;10HX", 5, 11, {{5, 10, 'X', grey}}},
    {"position with f", "\x1b[3;4fX", 3, 5, {{3, 4, 'X', grey}}},
    {"position defaults to home", "abc\x1b[HX", 1, 2, {{1, 1, 'X', grey}, {1, 2, 'b', grey}}},
    {"row only", "\x1b[7HX", 7, 2, {{7, 1, 'X', grey}}},
    {"status bar rows are clamped into the window",
     "\x1b[24;1HX\x1b[25;80HY",
     23,
     80,
     {{23, 1, 'X', grey}, {23, 80, 'Y', grey}, {24, 1, '=', status_colours}}},
    {"huge numbers are clamped",
     "\x1b[99999999999999999999;99999999999HX",
     23,
     80,
     {{23, 80, 'X', grey}}},
    {"up stops at the window top", "\x1b[3;5H\x1b[9AX", 1, 6, {{1, 5, 'X', grey}}},
    {"up defaults to one", "\x1b[3;5H\x1b[AX", 2, 6, {{2, 5, 'X', grey}}},
    {"down stops at the window bottom", "\x1b[10;10H\x1b[30BX", 23, 11, {{23, 10, 'X', grey}}},
    {"right", "\x1b[1;10H\x1b[5CX", 1, 16, {{1, 15, 'X', grey}}},
    {"left stops at column 1", "\x1b[1;3H\x1b[9DX", 1, 2, {{1, 1, 'X', grey}}},
    {"save and restore",
     "\x1b[4;6H\x1b[s\x1b[10;1HA\x1b[uX",
     4,
     7,
     {{4, 6, 'X', grey}, {10, 1, 'A', grey}}},
    {"erase screen clears in the current colour and homes",
     "text\x1b[44m\x1b[2JX",
     1,
     2,
     {{1, 1, 'X', 0x17}, {1, 2, ' ', 0x17}, {23, 80, ' ', 0x17}, {24, 1, '=', status_colours}}},
    {"erase line", "ABCDEF\x1b[1;3H\x1b[K", 1, 3, {{1, 2, 'B', grey}, {1, 3, ' ', grey}}},
    {"CR LF", "AB\r\nC", 2, 2, {{2, 1, 'C', grey}}},
    {"LF alone keeps the column", "AB\nC", 2, 4, {{2, 3, 'C', grey}}},
    {"BS moves left without erasing", "AB\bC", 1, 3, {{1, 1, 'A', grey}, {1, 2, 'C', grey}}},
    {"BS stops at column 1", "\b\bA", 1, 2, {{1, 1, 'A', grey}}},
    {"TAB goes to the next stop", "A\tB", 1, 10, {{1, 9, 'B', grey}}},
    {"TAB stops at column 80", "\x1b[1;79H\tX", 1, 80, {{1, 80, 'X', grey}}},
    {"BEL shows nothing", "\aA", 1, 2, {{1, 1, 'A', grey}}},
    {"PC glyphs are written", "\x03\xdb", 1, 3, {{1, 1, '\x03', grey}, {1, 2, '\xdb', grey}}},
    {"private sequences are dropped",
     "\x1b[?25lX\x1b[=7hY",
     1,
     3,
     {{1, 1, 'X', grey}, {1, 2, 'Y', grey}}},
    {"unknown sequences are dropped",
     "\x1b[5nA\x1b[3JB\x1b[1KC\x1b[2@D",
     1,
     5,
     {{1, 1, 'A', grey}, {1, 4, 'D', grey}}},
    {"unknown escapes take one byte with them",
     "\x1b"
     "cA",
     1,
     2,
     {{1, 1, 'A', grey}}},
    {"a control code ends a sequence and counts", "\x1b[3\rX", 1, 2, {{1, 1, 'X', grey}}},
    {"an escape restarts a sequence", "\x1b[3\x1b[2;2HX", 2, 3, {{2, 2, 'X', grey}}},
};

TEST(AnsiInterpreter, ShowsEachCaseAsThePcDid) {
    for (const Case& test : cases) {
        // A new screen and interpreter for each case, so no colour, saved position or unfinished
        // sequence leaks into the next.
        ScreenModel screen = screen_with_status_bar();
        AnsiInterpreter ansi(screen);
        ansi.feed(test.input);
        EXPECT_EQ(screen.cursor_row(), test.cursor_row) << test.name;
        EXPECT_EQ(screen.cursor_column(), test.cursor_column) << test.name;
        for (const CellCheck& check : test.cells) {
            const Cell& cell = screen.cell(check.row, check.column);
            // Where char is signed, '\xdb' is negative and would not equal the cell's 219; the
            // cast makes both sides unsigned.
            EXPECT_EQ(cell.character, static_cast<std::uint8_t>(check.character))
                << test.name << " at " << check.row << "," << check.column;
            EXPECT_EQ(cell.attribute, check.attribute)
                << test.name << " at " << check.row << "," << check.column;
        }
    }
}

// Takes the whole screen row by row, the status bar included, so comparing two results covers each
// character and each attribute.
std::vector<Cell> cells_of(const ScreenModel& screen) {
    std::vector<Cell> cells;
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            cells.push_back(screen.cell(row, column));
        }
    }
    return cells;
}

TEST(AnsiInterpreter, ASequenceCutAnywhereGivesTheSameScreen) {
    // The text mixes colours, positions and a save and restore. The position saved after "cyan" is
    // row 5, column 14; the cursor goes down two rows and returns, so X lands there and the cursor
    // ends in column 15.
    const std::string file =
        "\x1b[2J\x1b[1;33;44mTitle\x1b[5;10H\x1b[0;36mcyan\x1b[s\x1b[2B\x1b[uX";
    ScreenModel whole = screen_with_status_bar();
    AnsiInterpreter(whole).feed(file);
    // Runs from 1 to size - 1, so both pieces hold at least one byte. Some cuts fall right after
    // an escape byte or inside a number such as 33, where the interpreter must keep what it has
    // read until the second feed.
    for (std::size_t cut = 1; cut < file.size(); ++cut) {
        ScreenModel pieces = screen_with_status_bar();
        AnsiInterpreter ansi(pieces);
        ansi.feed(file.substr(0, cut));
        ansi.feed(file.substr(cut));
        EXPECT_EQ(cells_of(pieces), cells_of(whole)) << "cut at " << cut;
        EXPECT_EQ(pieces.cursor_row(), whole.cursor_row()) << "cut at " << cut;
        EXPECT_EQ(pieces.cursor_column(), whole.cursor_column()) << "cut at " << cut;
    }
}

TEST(AnsiInterpreter, TheColourOfOneFileCarriesIntoTheNext) {
    ScreenModel screen = screen_with_status_bar();
    AnsiInterpreter ansi(screen);
    ansi.feed("\x1b[1;32m");
    ansi.feed("X");
    // 0x0A is green, 2, plus 8 for bold.
    EXPECT_EQ(screen.cell(1, 1).attribute, 0x0A);
}

TEST(AnsiInterpreter, ALongFileScrollsTheWindowAndLeavesTheStatusBar) {
    ScreenModel screen = screen_with_status_bar();
    AnsiInterpreter ansi(screen);
    for (int line = 1; line <= 30; ++line) {
        ansi.feed("line " + std::to_string(line) + "\r\n");
    }
    // The blank after the 9 is part of the check: it shows that the number ends there.
    EXPECT_EQ(screen.row_text(1).substr(0, 7), "line 9 ");
    EXPECT_EQ(screen.row_text(22).substr(0, 7), "line 30");
    EXPECT_EQ(screen.row_text(23), std::string(80, ' '));
    EXPECT_EQ(screen.row_text(24), std::string(80, '='));
    EXPECT_EQ(screen.cursor_row(), 23);
}

TEST(AnsiInterpreter, TextArrivingWithTheCursorOnTheStatusBarGoesIntoTheWindow) {
    ScreenModel screen = screen_with_status_bar();
    // Puts the cursor outside the window before the interpreter exists, as other code drawing the
    // bar could leave it.
    screen.move_cursor(24, 1);
    AnsiInterpreter ansi(screen);
    // X must go to row 23 and the erase must follow it there; an erase on row 24 would blank part
    // of the bar.
    ansi.feed("X\x1b[K");
    EXPECT_EQ(screen.row_text(24), std::string(80, '='));
    EXPECT_EQ(screen.cell(23, 1).character, 'X');
}

TEST(AnsiInterpreter, OverlongParametersAreSwallowedWhole) {
    ScreenModel screen = screen_with_status_bar();
    AnsiInterpreter ansi(screen);
    // Both numbers are far too long for an integer type, and the cut at 50000 falls inside the
    // first, so the overflow has to be handled across two feeds.
    const std::string junk = "\x1b[" + std::string(100000, '1') + ";" + std::string(1000, '5');
    ansi.feed(junk.substr(0, 50000));
    ansi.feed(junk.substr(50000));
    ansi.feed("mX");
    // X in column 1 with a blank after it shows that none of the digits were printed. The
    // attribute is still grey because the m that ends the sequence carries no code that means
    // anything.
    EXPECT_EQ(screen.row_text(1).substr(0, 2), "X ");
    EXPECT_EQ(screen.cell(1, 1).attribute, grey);
}

}  // namespace
}  // namespace sandmyre
