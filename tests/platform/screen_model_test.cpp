// The screen model: wrapping and the pending wrap at column 80, scrolling that stays inside the
// text window, clearing in the current attribute and the change counter renderers rely on.
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sandmyre {
namespace {

constexpr std::uint8_t status_colours = pc_attribute(pc_colour::bright_white, pc_colour::blue);

// A screen with the status bar on lines 24 and 25 and lines 1 to 23 as the text window.
ScreenModel screen_with_status_bar() {
    ScreenModel screen;
    // The bar gets colours of its own, so a scroll or clear that strays out of the window shows in
    // the attributes as well as in the text.
    screen.set_attribute(status_colours);
    screen.move_cursor(24, 1);
    screen.write("status line 24");
    screen.move_cursor(25, 1);
    screen.write("status line 25");
    screen.set_window(1, 23);
    screen.set_attribute(pc_attribute(pc_colour::light_grey, pc_colour::black));
    return screen;
}

// Both ends are included.
std::vector<int> rows_between(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) {
        rows.push_back(row);
    }
    return rows;
}

// row_text() gives all 80 columns, so expected text is filled out with blanks to compare equal.
std::string padded(std::string text) {
    text.resize(screen_columns, ' ');
    return text;
}

void expect_status_bar_intact(const ScreenModel& screen) {
    EXPECT_EQ(screen.row_text(24), padded("status line 24"));
    EXPECT_EQ(screen.row_text(25), padded("status line 25"));
    EXPECT_EQ(screen.cell(24, 1).attribute, status_colours);
    EXPECT_EQ(screen.cell(25, 80).attribute, pc_attribute(pc_colour::light_grey, 0));
}

TEST(ScreenModel, TextLongerThanALineGoesOnAtTheNextLine) {
    ScreenModel screen;
    screen.write(std::string(85, 'a'));
    EXPECT_EQ(screen.row_text(1), std::string(80, 'a'));
    EXPECT_EQ(screen.row_text(2), padded("aaaaa"));
    EXPECT_EQ(screen.cursor_row(), 2);
    EXPECT_EQ(screen.cursor_column(), 6);
}

TEST(ScreenModel, AFullLineWaitsAtColumn80SoALineBreakLeavesNoEmptyLine) {
    ScreenModel screen;
    screen.write(std::string(80, 'a'));
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 80);
    screen.line_break();
    screen.write("b");
    EXPECT_EQ(screen.row_text(2), padded("b"));
}

TEST(ScreenModel, APendingWrapIsDroppedWhenTheCursorMoves) {
    ScreenModel screen;
    screen.write(std::string(80, 'a'));
    screen.carriage_return();
    screen.write("b");
    EXPECT_EQ(screen.row_text(1), "b" + std::string(79, 'a'));
    EXPECT_EQ(screen.row_text(2), padded(""));
}

// write() puts every byte in a cell and acts on none; moving to a new line takes line_break() or
// carriage_return(). Four codes therefore advance the cursor four columns.
TEST(ScreenModel, ControlCodesAreWrittenAsGlyphs) {
    ScreenModel screen;
    screen.write(std::string("\r\n\x1b\x07", 4));
    EXPECT_EQ(screen.row_text(1).substr(0, 4), std::string("\r\n\x1b\x07", 4));
    EXPECT_EQ(screen.cursor_column(), 5);
}

TEST(ScreenModel, ScrollingMovesOnlyTheWindowAndBlanksItsLastLineInTheCurrentColour) {
    ScreenModel screen = screen_with_status_bar();
    for (int line = 1; line <= 23; ++line) {
        screen.write("line " + std::to_string(line));
        if (line < 23) {
            screen.line_break();
        }
    }
    // Set before the break, because the scroll blanks the new line in the attribute current at
    // that moment. Column 50, checked below, lies beyond "new" and so shows the blank's colour,
    // not that of written text.
    screen.set_attribute(pc_attribute(pc_colour::yellow, pc_colour::red));
    screen.line_break();
    screen.write("new");
    EXPECT_EQ(screen.row_text(1), padded("line 2"));
    EXPECT_EQ(screen.row_text(22), padded("line 23"));
    EXPECT_EQ(screen.row_text(23), padded("new"));
    EXPECT_EQ(screen.cell(23, 50).attribute, pc_attribute(pc_colour::yellow, pc_colour::red));
    EXPECT_EQ(screen.cursor_row(), 23);
    expect_status_bar_intact(screen);
}

TEST(ScreenModel, WrappingOnTheLastWindowLineScrollsTheWindowOnly) {
    ScreenModel screen = screen_with_status_bar();
    screen.move_cursor(23, 1);
    screen.write(std::string(81, 'w'));
    EXPECT_EQ(screen.row_text(22), std::string(80, 'w'));
    EXPECT_EQ(screen.row_text(23), padded("w"));
    expect_status_bar_intact(screen);
}

TEST(ScreenModel, FillingTheLastCellOfTheWindowDoesNotScrollUntilMoreFollows) {
    // The minute clock writes the last cells of line 24 with lines 1 to 24 as the window.
    ScreenModel screen = screen_with_status_bar();
    screen.write("top");
    screen.set_window(1, 24);
    screen.move_cursor(24, 76);
    screen.write(" 998 ");
    screen.set_window(1, 23);
    EXPECT_EQ(screen.row_text(1), padded("top"));
    EXPECT_EQ(screen.row_text(24).substr(75), " 998 ");
}

TEST(ScreenModel, LinesBelowTheWindowNeverScroll) {
    ScreenModel screen = screen_with_status_bar();
    screen.write("top");
    screen.move_cursor(25, 1);
    screen.line_break();
    EXPECT_EQ(screen.cursor_row(), 25);
    EXPECT_EQ(screen.row_text(1), padded("top"));
    expect_status_bar_intact(screen);
}

TEST(ScreenModel, ScrollingAOneLineWindowBlanksOnlyThatLine) {
    ScreenModel screen = screen_with_status_bar();
    screen.write("keep");
    screen.set_window(24, 24);
    screen.scroll_window();
    EXPECT_EQ(screen.row_text(24), padded(""));
    EXPECT_EQ(screen.row_text(1), padded("keep"));
    EXPECT_EQ(screen.row_text(25), padded("status line 25"));
}

TEST(ScreenModel, ClearingTheWindowUsesTheCurrentColourAndHomesTheCursor) {
    ScreenModel screen = screen_with_status_bar();
    screen.write("text");
    // Moved away from the corner first, so that the homing checked below is the work of
    // clear_window().
    screen.move_cursor(10, 10);
    screen.set_attribute(pc_attribute(pc_colour::yellow, pc_colour::blue));
    screen.clear_window();
    EXPECT_EQ(screen.row_text(1), padded(""));
    EXPECT_EQ(screen.cell(1, 1).attribute, pc_attribute(pc_colour::yellow, pc_colour::blue));
    EXPECT_EQ(screen.cell(23, 80).attribute, pc_attribute(pc_colour::yellow, pc_colour::blue));
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
    expect_status_bar_intact(screen);
}

// The cell under the cursor is cleared too: from column 3, "abcdef" keeps only "ab". Cells to the
// left keep their colour, and the cursor does not move.
TEST(ScreenModel, ClearToEndOfLineKeepsWhatIsLeftOfTheCursor) {
    ScreenModel screen;
    screen.write("abcdef");
    screen.move_cursor(1, 3);
    screen.set_attribute(pc_attribute(pc_colour::red, pc_colour::green));
    screen.clear_to_end_of_line();
    EXPECT_EQ(screen.row_text(1), padded("ab"));
    EXPECT_EQ(screen.cell(1, 2).attribute, pc_attribute(pc_colour::light_grey, 0));
    EXPECT_EQ(screen.cell(1, 80).attribute, pc_attribute(pc_colour::red, pc_colour::green));
    EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(ScreenModel, AttributeUnderCursorIsTheCellsNotTheCurrentOne) {
    ScreenModel screen;
    screen.set_attribute(pc_attribute(pc_colour::light_cyan, 0));
    screen.write("x");
    screen.set_attribute(pc_attribute(pc_colour::yellow, 0));
    screen.move_cursor(1, 1);
    EXPECT_EQ(screen.attribute_under_cursor(), pc_attribute(pc_colour::light_cyan, 0));
}

// Row 0 becomes 1, column 200 becomes 80 and a window bottom of 30 becomes 25. The cursor follows
// the window to its top line.
TEST(ScreenModel, CursorAndWindowAreClampedToTheScreen) {
    ScreenModel screen;
    screen.move_cursor(0, 200);
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 80);
    screen.set_window(20, 30);
    EXPECT_EQ(screen.window_top(), 20);
    EXPECT_EQ(screen.window_bottom(), 25);
    EXPECT_EQ(screen.cursor_row(), 20);
}

// Renderers compare this count to learn whether to paint, so a change that did not raise it would
// stay unseen. Each change runs on a fresh screen, and only the rise matters, not its size.
TEST(ScreenModel, EveryVisibleChangeMovesTheChangeCount) {
    const std::pair<const char*, std::function<void(ScreenModel&)>> changes[] = {
        {"write", [](ScreenModel& s) { s.write("x"); }},
        {"move", [](ScreenModel& s) { s.move_cursor(5, 5); }},
        {"hide cursor", [](ScreenModel& s) { s.show_cursor(false); }},
        {"line break", [](ScreenModel& s) { s.line_break(); }},
        {"carriage return", [](ScreenModel& s) { s.carriage_return(); }},
        {"scroll", [](ScreenModel& s) { s.scroll_window(); }},
        {"clear window", [](ScreenModel& s) { s.clear_window(); }},
        {"clear to end of line", [](ScreenModel& s) { s.clear_to_end_of_line(); }},
        {"window", [](ScreenModel& s) { s.set_window(1, 23); }},
    };
    for (const auto& [name, change] : changes) {
        ScreenModel screen;
        const auto before = screen.change_count();
        change(screen);
        EXPECT_GT(screen.change_count(), before) << name;
    }
}

TEST(ScreenModel, SaysWhichRowsTheCellsChangedIn) {
    struct RowsCase {
        const char* name;
        std::function<void(ScreenModel&)> change;
        std::vector<int> rows;
    };
    const RowsCase cases[] = {
        {"write", [](ScreenModel& s) { s.write("x"); }, {3}},
        {"write that wraps", [](ScreenModel& s) { s.write(std::string(80, 'x')); }, {3, 4}},
        {"write that scrolls at the window's foot",
         [](ScreenModel& s) {
             s.move_cursor(23, 79);
             s.write("xyz");
         },
         rows_between(1, 23)},
        {"line break at the window's foot",
         [](ScreenModel& s) {
             s.move_cursor(23, 1);
             s.line_break();
         },
         rows_between(1, 23)},
        {"the status line",
         [](ScreenModel& s) {
             s.move_cursor(24, 76);
             s.write("55");
         },
         {24}},
        {"clear window", [](ScreenModel& s) { s.clear_window(); }, rows_between(1, 23)},
        {"clear to end of line", [](ScreenModel& s) { s.clear_to_end_of_line(); }, {3}},
        {"cursor moves and hides",
         [](ScreenModel& s) {
             s.move_cursor(10, 10);
             s.show_cursor(false);
             s.line_break();
             s.carriage_return();
         },
         {}},
    };
    for (const RowsCase& rows_case : cases) {
        ScreenModel screen = screen_with_status_bar();
        screen.move_cursor(3, 5);
        // Taken after the cursor is placed, so that only the change under test counts.
        const auto before = screen.change_count();
        rows_case.change(screen);
        std::vector<int> changed;
        for (int row = 1; row <= screen_rows; ++row) {
            // A row's count is on the same scale as the screen's, so one saved screen count is
            // enough to find all rows changed since.
            if (screen.row_change_count(row) > before) {
                changed.push_back(row);
            }
        }
        EXPECT_EQ(changed, rows_case.rows) << rows_case.name;
        EXPECT_LE(screen.row_change_count(3), screen.change_count()) << rows_case.name;
    }
}

// The answer is a number of lines as long as scrolling alone explains where the window's text
// went, and 0 if it did not move. It is empty once the window has been placed again, even with the
// same bounds, or cleared after a scroll. It never exceeds the window's height: 40 breaks at the
// foot give 23.
TEST(ScreenModel, SaysHowFarTheWindowsTextMovedUpSinceAMark) {
    struct ScrollCase {
        const char* name;
        std::function<void(ScreenModel&)> change;
        std::optional<int> rows;
    };
    const auto breaks_at_the_foot = [](int count) {
        return [count](ScreenModel& s) {
            // Starts on the window's last line, so that each break scrolls by one.
            s.move_cursor(23, 1);
            for (int line = 0; line < count; ++line) {
                s.line_break();
            }
        };
    };
    const ScrollCase cases[] = {
        {"nothing", [](ScreenModel&) {}, 0},
        {"text and moves inside the window",
         [](ScreenModel& s) {
             s.write(std::string(200, 'x'));
             s.move_cursor(22, 1);
             s.line_break();
         },
         0},
        {"the status line",
         [](ScreenModel& s) {
             s.move_cursor(24, 1);
             s.write("x");
         },
         0},
        {"a scroll", [](ScreenModel& s) { s.scroll_window(); }, 1},
        {"three line breaks at the foot", breaks_at_the_foot(3), 3},
        {"a write that wraps at the foot",
         [](ScreenModel& s) {
             // Six digits fill columns 75 to 80 and the seventh wraps, which scrolls the window
             // once.
             s.move_cursor(23, 75);
             s.write("0123456789");
         },
         1},
        {"more than the window holds", breaks_at_the_foot(40), 23},
        {"a scroll, then the window placed again",
         [](ScreenModel& s) {
             s.scroll_window();
             s.set_window(1, 23);
         },
         std::nullopt},
        {"a scroll, then the window cleared",
         [](ScreenModel& s) {
             s.scroll_window();
             s.clear_window();
         },
         std::nullopt},
    };
    for (const ScrollCase& scroll_case : cases) {
        ScreenModel screen = screen_with_status_bar();
        screen.scroll_window();  // scrolls before the mark do not count
        const ScrollMark mark = screen.scroll_mark();
        scroll_case.change(screen);
        EXPECT_EQ(screen.rows_scrolled_since(mark), scroll_case.rows) << scroll_case.name;
    }
}

}  // namespace
}  // namespace sandmyre
