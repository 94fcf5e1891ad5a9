// The sysop's terminal: the renderer checked by replaying its bytes on a terminal of any size, at
// sizes from a single row to larger than the screen and across a resize, and the session over a
// pseudo-terminal, on a normal end and on a fatal signal.
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/replaced_stream.h"
#include "tests/support/sized_terminal.h"

namespace sandmyre {
namespace {

// The SGR parameters the renderer must send for a PC attribute, spelled out independently.
std::string expected_rendition(std::uint8_t attribute) {
    // Indexed by PC colour number, where blue is 1 and red is 4; SGR has these two the other way
    // round. Attribute 0x1E has foreground 14 and background 1, so it gives "0;93;44".
    constexpr std::array<int, 16> foreground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                90, 94, 92, 96, 91, 95, 93, 97};
    constexpr std::array<int, 8> background = {40, 44, 42, 46, 41, 45, 43, 47};
    // The leading 0 resets the rendition first, so that blinking from an earlier cell can't
    // linger. Bit 7 of the attribute is the blink, which leaves three bits for the background.
    return "0;" + std::to_string(foreground[attribute & 0x0F]) + ";" +
           std::to_string(background[(attribute >> 4) & 0x07]) +
           ((attribute & 0x80) != 0 ? ";5" : "");
}

// The terminal shows the model's rows as rows_on_terminal has them, as far as it is wide, with
// its cursor where the model's is, or hidden when that row is not shown; and the renderer never
// made it wrap, scroll or meet a sequence it does not know.
void expect_shows(const testing::SizedTerminal& terminal, const ScreenModel& screen) {
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    // Entry i is the model row that belongs on terminal row i + 1. On a short terminal the two
    // numbers differ, so cells are looked up by model row and compared by terminal row.
    const std::vector<int> rows = rows_on_terminal(screen, terminal.size().rows);
    const int columns = std::min(terminal.size().columns, screen_columns);
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        const int model_row = rows[static_cast<std::size_t>(row - 1)];
        std::string glyphs;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = screen.cell(model_row, column);
            glyphs += cp437_to_utf8(cell.character);
            ASSERT_EQ(terminal.rendition(row, column), expected_rendition(cell.attribute))
                << row << "," << column;
        }
        // Trailing blanks are cut before the comparison. For a blank row find_last_not_of gives
        // npos, and npos + 1 is 0, so the whole string is erased.
        ASSERT_EQ(terminal.row(row), glyphs.erase(glyphs.find_last_not_of(' ') + 1)) << row;
    }
    // The cursor's model row is looked up among the rows shown; its place in the list, plus one,
    // is the terminal row where the cursor must stand.
    const auto cursor_row = std::find(rows.begin(), rows.end(), screen.cursor_row());
    const bool cursor_shown = cursor_row != rows.end() && screen.cursor_visible();
    EXPECT_EQ(terminal.cursor_visible(), cursor_shown);
    if (cursor_shown) {
        EXPECT_EQ(terminal.cursor_row(), cursor_row - rows.begin() + 1);
        // A cursor beyond a narrow terminal's edge is expected in its last column: model column 76
        // on 60 columns gives 60.
        EXPECT_EQ(terminal.cursor_column(), std::min(screen.cursor_column(), columns));
    }
}

// Runs the renderer into a pipe, so that a test can compare the exact bytes of a paint. Nobody
// reads while paint() runs, so one paint has to fit in the pipe's buffer. The picture in
// `terminal` builds up over a test: bytes taken with sent() must be fed to it before a later
// expect_shows.
class RendererIntoPipe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(ends_.data()), 0);
        ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        // Made only now because it needs the write end, which doesn't exist until pipe() has
        // succeeded.
        renderer.emplace(ends_[1]);
    }
    void TearDown() override {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    // Empties the pipe. The read end doesn't block, so read() fails once nothing is left and the
    // loop ends, where a blocking read would wait forever for the next paint.
    std::string sent() {
        std::string bytes;
        char chunk[4096];
        ssize_t got;
        while ((got = ::read(ends_[0], chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    // Replays only the bytes of this paint onto the picture left by earlier ones, so a cell the
    // renderer wrongly takes as unchanged shows up as a difference.
    void paint_and_replay() {
        renderer->paint(screen);
        const std::string bytes = sent();
        terminal.feed(bytes);
        expect_shows(terminal, screen);
    }

    std::array<int, 2> ends_{-1, -1};
    ScreenModel screen;
    std::optional<TerminalRenderer> renderer;
    testing::SizedTerminal terminal;
};

TEST_F(RendererIntoPipe, FirstPaintShowsTheWholeScreenInItsColoursAndGlyphs) {
    screen.set_attribute(pc_attribute(pc_colour::yellow, pc_colour::blue));
    screen.move_cursor(3, 5);
    // One byte above 127 and one control code: both must reach the terminal as glyphs, and the
    // control code must not act as a control.
    screen.write("Hi\xb3\x01");
    // Puts each of the 256 attributes on a cell of its own, 80 to a row: attribute 0 is at row 10,
    // column 1 and attribute 255 at row 13, column 16.
    for (int attribute = 0; attribute < 256; ++attribute) {
        screen.set_attribute(static_cast<std::uint8_t>(attribute));
        screen.move_cursor(10 + attribute / 80, 1 + attribute % 80);
        screen.write("\xdb");
    }
    // The bottom right cell is where careless output makes a terminal wrap or scroll, which
    // expect_shows would find among the faults.
    screen.move_cursor(25, 80);
    screen.write("*");
    screen.move_cursor(3, 9);
    paint_and_replay();
}

TEST_F(RendererIntoPipe, SendsNothingWhenNothingChanged) {
    screen.write("still");
    renderer->paint(screen);
    // Throws away the first, full paint so that the check below sees the second one alone.
    sent();
    renderer->paint(screen);
    EXPECT_EQ(sent(), "");
}

TEST_F(RendererIntoPipe, SendsOnlyTheCellsThatChanged) {
    // 400 characters fill rows 1 to 5, well away from the cell in row 10 that changes next.
    screen.write(std::string(std::size_t{80} * 5, 'x'));
    paint_and_replay();

    screen.set_attribute(pc_attribute(pc_colour::red, pc_colour::black));
    screen.move_cursor(10, 20);
    screen.write("Z");
    renderer->paint(screen);
    const std::string bytes = sent();
    // Position, then colour, then glyph: red on black is 31;40. The sequences themselves hold no
    // letter x, so finding one would mean that an unchanged cell was sent.
    EXPECT_NE(bytes.find("\x1b[10;20H\x1b[0;31;40mZ"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('x'), std::string::npos) << bytes;
    terminal.feed(bytes);
    expect_shows(terminal, screen);
}

TEST_F(RendererIntoPipe, MovesAndHidesTheCursorWithoutRepainting) {
    paint_and_replay();
    screen.move_cursor(12, 40);
    renderer->paint(screen);
    std::string bytes = sent();
    // Only the position and the cursor's visibility are sent, since no cell changed.
    EXPECT_EQ(bytes, "\x1b[12;40H\x1b[?25h");
    terminal.feed(bytes);
    screen.show_cursor(false);
    renderer->paint(screen);
    bytes = sent();
    EXPECT_EQ(bytes, "\x1b[12;40H\x1b[?25l");
    terminal.feed(bytes);
    // Writes while the cursor is hidden: the paint has to show the new cell and still leave the
    // cursor hidden.
    screen.write("q");
    paint_and_replay();
}

TEST_F(RendererIntoPipe, AnEchoedKeyIsTheKeyAloneWhereTheCursorWas) {
    screen.move_cursor(12, 40);
    paint_and_replay();
    screen.write("q");
    renderer->paint(screen);
    const std::string bytes = sent();
    // The colour is the terminal's already, and the cursor stands after the key.
    EXPECT_EQ(bytes, "\x1b[?25l\x1b[12;40Hq\x1b[?25h");
    terminal.feed(bytes);
    expect_shows(terminal, screen);
}

// Columns 11 up to the one before second_column lie between the changes, so 16 means five cells.
// Moving right by five takes four bytes, "\x1b[5C". Four unchanged cells cost the same four bytes,
// and the tie goes to writing them again; five cost more, so there the move wins.
TEST_F(RendererIntoPipe, PassesUnchangedCellsByWritingThemAgainOnlyWhenThatIsShorter) {
    struct PassCase {
        const char* name;
        int second_column;  // the first changed cell is in column 10
        // When this differs from the colour of the changed cells, writing the passed cells again
        // would also need colour changes, so even two cells are jumped over.
        std::uint8_t passed_attribute;
        std::string expected;  // between the two changed cells
    };
    const std::uint8_t grey = pc_attribute(pc_colour::light_grey, pc_colour::black);
    const PassCase cases[] = {
        {"two cells", 13, grey, "xx"},
        {"four cells", 15, grey, "xxxx"},
        {"five cells", 16, grey, "\x1b[5C"},
        {"two cells in another colour", 13, pc_attribute(pc_colour::red, pc_colour::black),
         "\x1b[2C"},
    };
    for (const PassCase& pass_case : cases) {
        ScreenModel row;
        row.set_attribute(pass_case.passed_attribute);
        row.write(std::string(40, 'x'));
        // A new renderer knows nothing of the terminal's contents, so each case starts with a full
        // paint, which is thrown away before the two cells change.
        TerminalRenderer pass_renderer(ends_[1]);
        pass_renderer.paint(row);
        sent();
        row.set_attribute(grey);
        row.move_cursor(1, 10);
        row.write("A");
        row.move_cursor(1, pass_case.second_column);
        row.write("B");
        pass_renderer.paint(row);
        const std::string bytes = sent();
        const std::size_t first = bytes.find('A');
        ASSERT_NE(first, std::string::npos) << pass_case.name;
        // Takes what lies between the two glyphs. This relies on no cursor-up or cursor-down
        // sequence being sent there, since those end in the letters A and B.
        EXPECT_EQ(bytes.substr(first + 1, bytes.find('B') - first - 1), pass_case.expected)
            << pass_case.name;
    }
}

// The status bar on rows 24 and 25 in its colours, and the text window above it.
ScreenModel screen_with_status_bar() {
    // The bar is written while the window still covers its rows; only then is the window cut down
    // to rows 1 to 23, so that later line breaks scroll the text and leave the bar alone.
    ScreenModel screen;
    screen.set_attribute(pc_attribute(pc_colour::bright_white, pc_colour::blue));
    screen.move_cursor(24, 2);
    screen.write("JOE CALLER                SAND-MYRES! Version # 1.0");
    screen.move_cursor(25, 2);
    screen.write("[F10]=Return to BBS");
    screen.set_window(1, 23);
    return screen;
}

// The door's screen: a text row for each of the window's 23 rows, reaching column 80, below
// them the status bar; the cursor in the window.
ScreenModel door_screen(int cursor_row) {
    ScreenModel screen = screen_with_status_bar();
    screen.set_attribute(pc_attribute(pc_colour::yellow, pc_colour::black));
    for (int row = 1; row <= 23; ++row) {
        screen.move_cursor(row, 1);
        // The row number in the label makes each row distinct, so a row painted in the wrong place
        // is noticed. For row 7 the label has 11 characters, then come 68 dashes and the bar in
        // column 80.
        const std::string label = "text row " + std::to_string(row) + " ";
        screen.write(label + std::string(79 - label.size(), '-') + "|");
    }
    // Set last, because writing the rows moves the cursor.
    screen.move_cursor(cursor_row, 5);
    return screen;
}

struct ShownRowsCase {
    const char* name;
    int terminal_rows;
    // 23 leaves rows 24 and 25 for the status bar; 25 means the window takes the whole screen and
    // there is no bar.
    int window_bottom;
    int cursor_row;
    // The model rows expected on the terminal, from its first row down.
    std::vector<int> shown;
};

// Both ends are included, and `then` follows them: rows_from(5, 23, {24}) gives 19 text rows and
// the status line, 20 in all.
std::vector<int> rows_from(int first, int last, std::vector<int> then = {}) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) {
        rows.push_back(row);
    }
    rows.insert(rows.end(), then.begin(), then.end());
    return rows;
}

TEST(RowsOnTerminal, KeepTheStatusLineOnTheLastRowAndTheTextAroundTheCursorAbove) {
    // With 20 rows, one goes to the status line and 19 to text. A cursor on row 3 fits in rows 1
    // to 19, while one on row 23 needs rows 5 to 23. With one row there is no room for text at
    // all.
    const ShownRowsCase cases[] = {
        {"as tall as the screen", 25, 23, 23, rows_from(1, 25)},
        {"taller than the screen", 40, 23, 5, rows_from(1, 25)},
        {"one row short: the key line goes", 24, 23, 23, rows_from(1, 24)},
        {"short, cursor near the top", 20, 23, 3, rows_from(1, 19, {24})},
        {"short, cursor at the window's foot", 20, 23, 23, rows_from(5, 23, {24})},
        {"short, cursor on the status line", 20, 23, 24, rows_from(5, 23, {24})},
        {"a single row: the status line alone", 1, 23, 12, {24}},
        {"no status bar yet: the whole screen scrolls", 24, 25, 25, rows_from(2, 25)},
    };
    for (const ShownRowsCase& shown_case : cases) {
        // Nothing is written on the screen, so the choice of rows must follow from the window, the
        // cursor and the terminal's height alone.
        ScreenModel screen;
        screen.set_window(1, shown_case.window_bottom);
        screen.move_cursor(shown_case.cursor_row, 1);
        EXPECT_EQ(rows_on_terminal(screen, shown_case.terminal_rows), shown_case.shown)
            << shown_case.name;
    }
}

// The renderer on the slave end of a pseudo-terminal whose size the test sets, as a window
// manager sets the size of the sysop's terminal.
class RendererOnSizedTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        slave_ = pty_.open_slave();
        ASSERT_GE(slave_, 0);
    }
    void TearDown() override { ::close(slave_); }

    // Sets the size through the master end, and the slave end then reports it. Tests that use this
    // do so before making their renderer, or call its resize() afterwards.
    void set_size(TerminalSize size) {
        winsize window{};
        window.ws_row = static_cast<unsigned short>(size.rows);
        window.ws_col = static_cast<unsigned short>(size.columns);
        ASSERT_EQ(::ioctl(pty_.master(), TIOCSWINSZ, &window), 0);
    }
    // What the renderer has sent since the last call.
    std::string sent() { return pty_.receive(); }
    // The same, read up to a mark written after the paint, with no wait for the line to fall
    // silent.
    std::string painted() {
        // The mark is framed in raw control bytes. The renderer sends the screen's characters as
        // UTF-8 glyphs, so text on the screen can't be mistaken for it.
        constexpr std::string_view mark = "\x01painted\x01";
        // Written to the same end as the paint and after it, so once the mark has arrived all of
        // the paint has too.
        EXPECT_EQ(::write(slave_, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
        std::string bytes;
        // The mark may arrive split over several reads, so the test is on the end of everything
        // gathered so far.
        while (!bytes.ends_with(mark)) {
            const std::string more = pty_.receive(1, 2000);
            // Gives up with a failure when nothing more comes, in place of looping without end,
            // and returns what did arrive for the messages that follow.
            if (more.empty()) {
                ADD_FAILURE() << "the mark after the paint never came";
                return bytes;
            }
            bytes += more;
        }
        return bytes.substr(0, bytes.size() - mark.size());
    }

    testing::PseudoTerminal pty_;
    int slave_ = -1;
};

// A terminal size with what must then be on it. The 20-row case shows text rows 5 to 23 on
// terminal rows 1 to 19, so its status line is on row 20 and its first text row is 5.
struct SizeCase {
    const char* name;
    TerminalSize size;
    int cursor_row;
    int status_line_row;  // the terminal row that shows the status line
    int first_text_row;   // the model row on the terminal's first row
};

// GoogleTest finds this by its name and argument types and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const SizeCase& size_case, std::ostream* out) {
    *out << size_case.name;
}

class TerminalSizes : public RendererOnSizedTerminal,
                      public ::testing::WithParamInterface<SizeCase> {};

// Paints the full door screen once for each size. expect_shows checks every visible cell; the
// checks after it use rows given in the table, so they don't depend on rows_on_terminal being
// right.
TEST_P(TerminalSizes, ShowTheStatusLineAndNeverWriteOffTheTerminal) {
    const SizeCase& size_case = GetParam();
    set_size(size_case.size);
    TerminalRenderer renderer(slave_);
    const ScreenModel screen = door_screen(size_case.cursor_row);
    renderer.paint(screen);
    testing::SizedTerminal terminal(size_case.size);
    terminal.feed(sent());
    expect_shows(terminal, screen);
    const int columns = std::min(size_case.size.columns, screen_columns);
    // Cuts a text to the terminal's width and then drops trailing blanks, as the terminal's own
    // row text has them dropped. The min keeps resize() from padding a shorter text with NUL
    // characters.
    const auto cut = [&](std::string text) {
        text.resize(std::min(text.size(), static_cast<std::size_t>(columns)));
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(terminal.row(size_case.status_line_row),
              cut(" JOE CALLER                SAND-MYRES! Version # 1.0"));
    EXPECT_EQ(terminal.row(1), cut(screen.row_text(size_case.first_text_row)));
    // Only a terminal taller than the screen gets here: at 30 rows, rows 26 to 30 must stay empty.
    for (int row = screen_rows + 1; row <= size_case.size.rows; ++row) {
        EXPECT_EQ(terminal.row(row), "") << "row " << row;
    }
}

// The sizes cover an exact fit without the key line, a short terminal, one larger than the screen
// both ways, a narrow one, and one both narrow and short. In the last, the cursor on row 7 fits in
// the nine text rows, so the text starts at row 1.
INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSizes,
                         ::testing::Values(SizeCase{"Common80x24", {24, 80}, 23, 24, 1},
                                           SizeCase{"Short80x20", {20, 80}, 23, 20, 5},
                                           SizeCase{"Large100x30", {30, 100}, 12, 24, 1},
                                           SizeCase{"Narrow60x25", {25, 60}, 12, 24, 1},
                                           SizeCase{"NarrowAndShort40x10", {10, 40}, 7, 10, 1}),
                         [](const auto& size_case) { return std::string(size_case.param.name); });

TEST_F(RendererOnSizedTerminal, AShortTerminalFollowsTheTextAsTheWindowScrolls) {
    const TerminalSize size{12, 80};
    set_size(size);
    TerminalRenderer renderer(slave_);
    ScreenModel screen = door_screen(1);
    // Takes away the labelled text but leaves the status bar, which lies outside the window.
    screen.clear_window();
    testing::SizedTerminal terminal(size);
    for (int line = 1; line <= 40; ++line) {
        screen.write("line " + std::to_string(line));
        screen.line_break();
        // Painted now and then, as the door does when it waits: rows move in between.
        if (line % 4 == 0) {
            renderer.paint(screen);
            terminal.feed(sent());
            expect_shows(terminal, screen);
        }
    }
    EXPECT_EQ(terminal.row(10), "line 40");
    EXPECT_EQ(terminal.row(12), " JOE CALLER                SAND-MYRES! Version # 1.0");
}

TEST_F(RendererOnSizedTerminal, AResizeClearsTheTerminalAndPaintsItWholeAtItsNewSize) {
    set_size({30, 100});
    TerminalRenderer renderer(slave_);
    const ScreenModel screen = door_screen(23);
    renderer.paint(screen);
    sent();
    // Painting again without a change shows that the renderer is up to date, so that whatever is
    // sent later comes from the resize.
    renderer.paint(screen);
    EXPECT_EQ(sent(), "") << "nothing changed, nothing sent";

    set_size({24, 80});
    renderer.resize();
    renderer.paint(screen);
    const std::string bytes = sent();
    // The colour is reset before the clear, since many terminals fill a cleared screen with the
    // current background. All of this has to come first, before any cell is painted.
    EXPECT_EQ(bytes.find("\x1b[?25l\x1b[0m\x1b[2J"), 0u) << bytes;
    testing::SizedTerminal terminal({24, 80});
    terminal.feed(bytes);
    expect_shows(terminal, screen);
    EXPECT_EQ(terminal.row(24), " JOE CALLER                SAND-MYRES! Version # 1.0");
}

// Both terminals show the same: every cell's glyph and rendition, beyond the screen's 80 x 25
// too, and the cursor.
void expect_same_picture(const testing::SizedTerminal& painted,
                         const testing::SizedTerminal& repainted) {
    // Compares the text first, for a readable message, and then the colours cell by cell. The
    // assertions leave only this helper, so a caller that must stop has to ask whether a fatal
    // failure happened.
    ASSERT_EQ(painted.text(), repainted.text());
    for (int row = 1; row <= painted.size().rows; ++row) {
        for (int column = 1; column <= painted.size().columns; ++column) {
            ASSERT_EQ(painted.rendition(row, column), repainted.rendition(row, column))
                << row << "," << column;
        }
    }
    ASSERT_EQ(painted.cursor_visible(), repainted.cursor_visible());
    // Where a hidden cursor stands can't be seen, and two ways of painting may leave it in
    // different places, so its position counts only when it shows.
    if (painted.cursor_visible()) {
        EXPECT_EQ(painted.cursor_row(), repainted.cursor_row());
        EXPECT_EQ(painted.cursor_column(), repainted.cursor_column());
    }
}

using ScreenChange = std::function<void(ScreenModel&)>;

// Lines `first` to `first + count - 1`, each ended by a line break: every line differs from its
// neighbours in nearly every cell and colour, so that scrolling the terminal pays. Every other
// one fills its row to column 80.
ScreenChange lines(int first, int count) {
    // The numbers are captured by value because the change runs later, after this function has
    // returned.
    return [first, count](ScreenModel& screen) {
        for (int number = first; number < first + count; ++number) {
            const std::string label = "line " + std::to_string(number) + " ";
            const std::size_t length = number % 2 == 0 ? 80 : 61;
            // Goes through seven colours from light blue on. The fill letter changes with the
            // number too, so neighbouring lines share hardly a cell that could be left as it was.
            screen.set_attribute(pc_attribute(pc_colour::light_blue + number % 7, 0));
            screen.write(label +
                         std::string(length - label.size(), static_cast<char>('a' + number % 26)));
            screen.line_break();
        }
    };
}

// The minutes on the status line, written as the minute clock does: with the window over the
// status line for the write, or without touching the window.
ScreenChange minutes(const std::string& text, bool through_the_window) {
    return [text, through_the_window](ScreenModel& screen) {
        // Colour and cursor are noted first and put back at the end, so that text written after
        // the minutes goes on where it left off.
        const int row = screen.cursor_row();
        const int column = screen.cursor_column();
        const std::uint8_t attribute = screen.attribute();
        if (through_the_window) {
            // Opens the window over row 24 for the write. The change below closes it again to 23
            // rows, which keeps the status line out of later scrolls.
            screen.set_window(1, 24);
        }
        screen.set_attribute(pc_attribute(pc_colour::bright_white, pc_colour::blue));
        // From column 76 there is room for five characters before the edge, enough for the two or
        // three digits used here.
        screen.move_cursor(24, 76);
        screen.write(text);
        if (through_the_window) {
            screen.set_window(1, 23);
        }
        screen.set_attribute(attribute);
        screen.move_cursor(row, column);
    };
}

// Makes one change out of two, so that a single paint has to deal with both. The functions are
// copied, so temporaries may be passed in.
ScreenChange both(const ScreenChange& first, const ScreenChange& then) {
    return [first, then](ScreenModel& screen) {
        first(screen);
        then(screen);
    };
}

// The door's screen with its status bar and the window's first `rows` rows written.
ScreenModel door_screen_with_lines(int rows) {
    ScreenModel screen = screen_with_status_bar();
    // Each line ends in a line break, so 22 lines leave the cursor on the empty row 23 and the
    // next line's break is the first to scroll. With 0 rows nothing is written.
    lines(1, rows)(screen);
    return screen;
}

// Changes of every kind, drawn from `seed`: text of any length in any colour, line breaks that
// scroll, cursor moves, clearing, the status line, the cursor hidden and shown.
ScreenChange random_changes(unsigned seed) {
    return [seed](ScreenModel& screen) {
        // Seeded inside the change, so running it again repeats the same draws and a failing step
        // can be reproduced from its seed.
        std::minstd_rand draw(seed);
        // Gives a number from 0 to bound - 1, so the bound must be above zero.
        const auto below = [&draw](int bound) { return static_cast<int>(draw() % bound); };
        // The count is drawn once, from 0 to 11, and the loop includes zero, so a step makes 1 to
        // 12 changes.
        for (int change = below(12); change >= 0; --change) {
            // The ten outcomes are weighted: four write text, two break the line, and the other
            // four kinds have one each. Text and scrolling thus make up most of a history.
            switch (below(10)) {
                case 0:
                    screen.move_cursor(1 + below(23), 1 + below(80));
                    break;
                case 1:
                    // The whole window is cleared in only one of four of these draws; more often
                    // would leave little text for the later steps to move.
                    if (below(4) == 0) {
                        screen.clear_window();
                    } else {
                        screen.clear_to_end_of_line();
                    }
                    break;
                case 2:
                    minutes(std::to_string(below(999)), below(2) == 0)(screen);
                    break;
                case 3:
                    screen.show_cursor(below(3) != 0);
                    break;
                case 4:
                case 5:
                    screen.line_break();
                    break;
                default:
                    screen.set_attribute(static_cast<std::uint8_t>(below(256)));
                    // Up to 99 characters, so a text can run past column 80, in any of the 256
                    // character codes and any attribute.
                    screen.write(std::string(static_cast<std::size_t>(below(100)),
                                             static_cast<char>(below(256))));
                    break;
            }
        }
    };
}

// One change followed by one paint. Where `scrolls` is left empty either way of painting is
// accepted, and only the resulting picture is checked.
struct HistoryStep {
    ScreenChange change;
    std::optional<bool> scrolls = std::nullopt;  // whether the terminal is, or is not, scrolled
    std::optional<TerminalSize> resize = std::nullopt;  // the sysop's window, before the change
};

// A run of steps painted by one renderer on one terminal, starting from the given size and
// contents.
struct ScreenHistory {
    const char* name;
    TerminalSize size;
    int rows_written;  // of the door's screen before the first paint; -1: no status bar yet
    std::vector<HistoryStep> steps;
};

std::vector<HistoryStep> random_steps(unsigned first_seed, int count) {
    std::vector<HistoryStep> steps;
    steps.reserve(static_cast<std::size_t>(count));
    for (int step = 0; step < count; ++step) {
        // Each step gets its own seed, counting up from the first: random_steps(1, 60) uses 1 to
        // 60 and random_steps(100, 60) uses 100 to 159, so the two histories share none. No step
        // says whether it scrolls.
        steps.push_back({random_changes(first_seed + static_cast<unsigned>(step))});
    }
    return steps;
}

std::vector<ScreenHistory> screen_histories() {
    const TerminalSize common{25, 80};
    const auto clear = [](ScreenModel& screen) { screen.clear_window(); };
    // Starts on the window's last row so that both line breaks scroll. With the window blank the
    // picture stays the same, and no scroll may be sent.
    const auto blank_lines = [](ScreenModel& screen) {
        screen.move_cursor(23, 1);
        screen.line_break();
        screen.line_break();
    };
    // Thirty new lines leave nothing of a 23-row window to move, so no scroll is expected; nor is
    // one in a step with a resize, which paints everything anew. On the 12-row terminal six lines
    // fit without moving; after twelve the cursor is on row 13, and the terminal has to scroll
    // although the window itself hasn't.
    return {
        {"one row at a time",
         common,
         22,
         {{lines(23, 1), true}, {lines(24, 1), true}, {lines(25, 1), true}}},
        {"two rows", common, 22, {{lines(23, 2), true}, {lines(25, 2), true}}},
        {"many rows", common, 22, {{lines(23, 15), true}, {lines(38, 18), true}, {lines(56, 22)}}},
        {"more rows than the window", common, 22, {{lines(23, 30), false}}},
        {"rows and the status line",
         common,
         22,
         {{both(lines(23, 3), minutes("12", false)), true},
          {both(minutes("11", false), lines(26, 1)), true}}},
        {"rows across the minute clock",
         common,
         22,
         {{both(lines(23, 2), minutes("10", true)), false}, {lines(25, 1), true}}},
        {"a clear and new text", common, 22, {{lines(23, 3)}, {clear, false}, {lines(1, 5)}}},
        {"a scroll of blank rows", common, 0, {{clear}, {blank_lines, false}}},
        {"no status bar yet: the whole screen scrolls",
         common,
         -1,
         {{lines(25, 1), true}, {lines(26, 3), true}}},
        {"a resize between scrolls",
         common,
         22,
         {{lines(23, 2), true},
          {lines(25, 3), false, TerminalSize{20, 80}},
          {lines(28, 2), true},
          {lines(30, 2), false, TerminalSize{30, 100}},
          {lines(32, 1), true}}},
        // The text follows the cursor down the window, then the window scrolls as well.
        {"a short terminal",
         {12, 80},
         0,
         {{lines(1, 6), false},
          {lines(7, 6), true},
          {lines(13, 7), true},
          {lines(20, 5), true},
          {lines(25, 2), true}}},
        {"a narrow terminal", {25, 60}, 22, {{lines(23, 2), true}, {lines(25, 1), true}}},
        {"changes of every kind", common, 22, random_steps(1, 60)},
        {"changes of every kind on a small terminal", {14, 70}, 22, random_steps(100, 60)},
    };
}

// Checks each paint twice: against the model, and against a second terminal painted from nothing.
// The renderer under test lives through the whole history, so a wrong idea of what the terminal
// shows would carry on into the later steps.
TEST_F(RendererOnSizedTerminal, PaintsEveryHistoryAsAWholeRepaintShowsItsEnd) {
    // Matches the sequence that sets a scroll region with a top and a bottom row, the sign that a
    // paint scrolled part of the terminal. A reset without numbers doesn't match.
    const std::regex scroll_region("\x1b\\[[0-9]+;[0-9]+r");
    for (const ScreenHistory& history : screen_histories()) {
        SCOPED_TRACE(history.name);
        set_size(history.size);
        TerminalRenderer renderer(slave_);
        testing::SizedTerminal terminal(history.size);
        ScreenModel screen;
        if (history.rows_written >= 0) {
            screen = door_screen_with_lines(history.rows_written);
        } else {
            // No status bar is written, so the window is still the whole screen. The 24 lines
            // leave the cursor on row 25, where the next line break scrolls.
            lines(1, 24)(screen);
        }
        renderer.paint(screen);
        terminal.feed(painted());
        for (std::size_t step = 0; step < history.steps.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step + 1));
            const HistoryStep& change = history.steps[step];
            // The size changes on the pseudo-terminal first, then the renderer is told, then the
            // replaying terminal follows, all before the paint whose bytes are meant for the new
            // size.
            if (change.resize) {
                set_size(*change.resize);
                renderer.resize();
                terminal.resize(*change.resize);
            }
            change.change(screen);
            renderer.paint(screen);
            const std::string bytes = painted();
            if (change.scrolls) {
                EXPECT_EQ(std::regex_search(bytes, scroll_region), *change.scrolls) << bytes;
            }
            terminal.feed(bytes);
            expect_shows(terminal, screen);
            // A region left in place would confine later scrolls to it, and the steps after this
            // one would go wrong.
            EXPECT_EQ(terminal.scroll_top(), 1) << "the scroll region is put back";
            EXPECT_EQ(terminal.scroll_bottom(), terminal.size().rows);

            // A renderer with no memory paints everything. Its bytes go to a terminal of their
            // own; they share the line with the first renderer, whose output therefore has to be
            // read completely before this paint.
            TerminalRenderer whole(slave_);
            whole.paint(screen);
            testing::SizedTerminal repainted(terminal.size());
            repainted.feed(painted());
            expect_same_picture(terminal, repainted);
            // An assertion in a helper ends only that helper. Without this check one wrong picture
            // would be reported again at each later step.
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(RendererOnSizedTerminal, ARowThatScrollsInCostsItsRowsAndNotTheRowsThatMoved) {
    TerminalRenderer renderer(slave_);
    ScreenModel screen = door_screen_with_lines(22);
    renderer.paint(screen);
    // Takes the first paint off the line, where all the lines do appear, so that only the scroll
    // is examined.
    painted();
    lines(23, 1)(screen);
    renderer.paint(screen);
    const std::string bytes = painted();
    for (int moved = 1; moved <= 22; ++moved) {
        EXPECT_EQ(bytes.find("line " + std::to_string(moved) + " "), std::string::npos)
            << moved << ": " << bytes;
    }
    // The new line and the blank row below it (80 cells each at most), their positions and
    // colour, the scroll and the cursor: a tenth of the 23 rows of 80 cells that moved.
    EXPECT_LT(bytes.size(), 2u * 80 + 60) << bytes;
}

TEST(TerminalSizeOf, IsWhatTheTerminalSaysOrTheScreensOwnWhenItSaysNothing) {
    testing::PseudoTerminal pty;
    winsize window{};
    // Neither number is the screen's own 25 or 80, so the fallback can't pass for an answer from
    // the terminal.
    window.ws_row = 33;
    window.ws_col = 120;
    ASSERT_EQ(::ioctl(pty.master(), TIOCSWINSZ, &window), 0);
    const int slave = pty.open_slave();
    const TerminalSize size = terminal_size_of(slave);
    EXPECT_EQ(size.rows, 33);
    EXPECT_EQ(size.columns, 120);
    ::close(slave);
    std::array<int, 2> ends{};
    // A pipe isn't a terminal and has no size to report, so the screen's own size must come back.
    ASSERT_EQ(::pipe(ends.data()), 0);
    const TerminalSize unknown = terminal_size_of(ends[1]);
    EXPECT_EQ(unknown.rows, screen_rows);
    EXPECT_EQ(unknown.columns, screen_columns);
    ::close(ends[0]);
    ::close(ends[1]);
}

// Puts the slave end of a pseudo-terminal on standard input and output for a scope.
class TerminalOnStandardStreams {
  public:
    explicit TerminalOnStandardStreams(int slave)
        : input_(STDIN_FILENO, slave), output_(STDOUT_FILENO, slave) {}

  private:
    testing::ReplacedStream input_;
    testing::ReplacedStream output_;
};

// Runs a TerminalSession on a pseudo-terminal and compares its settings with those saved before.
// SetUp leaves the adjusted settings in original_, so they are what the session has to put back.
class SessionOnPseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        slave_ = testing::above_standard_streams(pty_.open_slave());
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
        // Backspace is chosen over the usual 0x7F so that a session reporting 0x08 must have read
        // it from the terminal.
        original_.c_cc[VERASE] = 0x08;
        ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &original_), 0);
    }
    void TearDown() override { ::close(slave_); }

    // Looks through slave_, since standard input and output are the test's own again by now. The
    // settings belong to the terminal, so it doesn't matter through which descriptor, or in which
    // process, they were changed.
    void expect_restored() {
        termios now{};
        ASSERT_EQ(::tcgetattr(slave_, &now), 0);
        EXPECT_EQ(now.c_lflag, original_.c_lflag);
        EXPECT_EQ(now.c_iflag, original_.c_iflag);
        EXPECT_EQ(now.c_cc[VMIN], original_.c_cc[VMIN]);
        // Non-blocking mode belongs to the open file that duplicated descriptors share, so a mode
        // left on through standard input would show here as well.
        EXPECT_EQ(::fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);
        const std::string shown = pty_.receive();
        // The leaving sequence is searched for from the entering one on. Its parts have an order:
        // colour reset and cursor shown while still on the alternate screen, then the switch back.
        const std::size_t entered = shown.find("\x1b[?1049h");
        ASSERT_NE(entered, std::string::npos);
        EXPECT_NE(shown.find("\x1b[0m\x1b[?25h\x1b[?1049l", entered), std::string::npos);
    }

    testing::PseudoTerminal pty_;
    int slave_ = -1;
    termios original_{};
};

// What the session does is noted inside the scope and checked after it. GoogleTest reports
// failures on standard output, which is the pseudo-terminal until the scope ends.
TEST_F(SessionOnPseudoTerminal, MakesInputRawAndPutsEverythingBackAtTheEnd) {
    termios during{};
    bool input_is_terminal = false;
    bool output_is_terminal = false;
    unsigned char erase = 0;
    int flags_during = 0;
    {
        // Declared before the session and so destroyed after it: the session still has the
        // pseudo-terminal on the standard streams when it puts things back.
        TerminalOnStandardStreams streams(slave_);
        TerminalSession session;
        TerminalKeyboard keyboard(session.erase_character());
        input_is_terminal = session.input_is_terminal();
        output_is_terminal = session.output_is_terminal();
        erase = session.erase_character();
        ::tcgetattr(STDIN_FILENO, &during);
        flags_during = ::fcntl(STDIN_FILENO, F_GETFL);
    }
    EXPECT_TRUE(input_is_terminal);
    EXPECT_TRUE(output_is_terminal);
    EXPECT_EQ(erase, 0x08);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt";
    EXPECT_EQ(during.c_iflag & ICRNL, 0u) << "Enter must arrive as CR";
    EXPECT_NE(flags_during & O_NONBLOCK, 0);
    expect_restored();
}

TEST_F(SessionOnPseudoTerminal, RestoringLeavesTheFarewellOnTheScreenItShowsAgain) {
    {
        TerminalOnStandardStreams streams(slave_);
        TerminalSession session;
        session.restore("     Closing the Door\n");
        // Restored once: the session's own end writes nothing more.
    }
    const std::string shown = pty_.receive();
    const std::size_t left = shown.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << shown;
    // The sequence is 8 bytes long, so this is everything after it. Comparing to the very end also
    // shows that the session's destructor adds nothing. The CR appears because the terminal again
    // turns LF into CR LF on output.
    EXPECT_EQ(shown.substr(left + 8), "     Closing the Door\r\n");
}

// The blank rows 1 and 2 are dropped and so is what follows row 5, but row 4, between two texts,
// stays as an empty line. Blanks at the end of a row are cut, while the five leading ones are
// kept.
TEST(FarewellText, IsTheTextWindowsRowsFromTheFirstThatHoldsTextToTheLast) {
    ScreenModel screen;
    screen.set_window(1, 23);
    screen.move_cursor(3, 1);
    screen.write("Carrier Dropped !!!   ");
    screen.move_cursor(5, 6);
    screen.write("Closing the Door and Returning to \xb0");  // CP437 shown in UTF-8
    screen.move_cursor(24, 2);
    screen.write("JOE CALLER");  // the status bar is not the door's text
    EXPECT_EQ(farewell_text(screen),
              "Carrier Dropped !!!\n\n     Closing the Door and Returning to \u2591\n");
    // With no text in the window there is no first row to start from, and the farewell is empty,
    // without even a line end.
    EXPECT_EQ(farewell_text(ScreenModel{}), "");
}

TEST_F(SessionOnPseudoTerminal, AFatalSignalRestoresTheTerminalAndStillEndsTheProgram) {
    // The fast style forks right here, so the child writes to this fixture's pseudo-terminal and
    // the parent can inspect it. The threadsafe style would run the test afresh in a new process,
    // with a pseudo-terminal of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child must die of the signal itself. A handler that restored the terminal and then
    // returned would let the child go on to its normal exit with 0, which KilledBySignal rejects.
    EXPECT_EXIT(
        {
            TerminalOnStandardStreams streams(slave_);
            TerminalSession session;
            TerminalKeyboard keyboard(session.erase_character());
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    // Checked in the parent, after the child is gone: both share the terminal, so what the child
    // restored, or left changed, can be seen from here.
    expect_restored();
}

}  // namespace
}  // namespace sandmyre
