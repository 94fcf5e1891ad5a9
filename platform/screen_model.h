// The local console as the PC showed it: 25 lines of 80 cells, each a CP437 character and a PC
// text attribute, a cursor with its visibility, and a text window that scrolls alone. The model is
// the truth the door writes to; a renderer paints it on the sysop's terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sandmyre {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

// PC text attribute: bits 0-3 foreground (palette 0 to 15), bits 4-6 background (0 to 7),
// bit 7 blink.
constexpr std::uint8_t pc_attribute(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}
constexpr int foreground_of(std::uint8_t attribute) {
    return attribute & 0x0F;
}
constexpr int background_of(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}

// The PC text palette by number.
namespace pc_colour {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                     light_grey = 7, dark_grey = 8, light_blue = 9, light_green = 10,
                     light_cyan = 11, light_red = 12, light_magenta = 13, yellow = 14,
                     bright_white = 15;
}

// ANSI's colour numbers (30 + n, 40 + n) and the PC's eight base colours count red, green and
// blue in opposite orders; one table turns either into the other.
inline constexpr std::array<int, 8> swapped_colour_order = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ansi_colour_of_pc(int pc_base_colour) {
    return swapped_colour_order[static_cast<std::size_t>(pc_base_colour & 7)];
}
constexpr int pc_colour_of_ansi(int ansi_colour) {
    return swapped_colour_order[static_cast<std::size_t>(ansi_colour & 7)];
}

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = pc_attribute(pc_colour::light_grey, pc_colour::black);

    friend bool operator==(const Cell&, const Cell&) = default;
};

// Where the window's scrolling stands: the mark a renderer keeps from its last paint, to learn
// later how far the window's text has moved up since then.
struct ScrollMark {
    std::uint64_t placings = 0;  // the times the window was placed or cleared
    std::uint64_t scrolls = 0;   // the times it scrolled
};

// Rows and columns are numbered from 1, as on the PC.
class ScreenModel {
  public:
    ScreenModel();

    const Cell& cell(int row, int column) const;
    // The 80 cells of a row, from column 1.
    std::span<const Cell, screen_columns> row_cells(int row) const;
    // The characters of a row, trailing blanks included (80 bytes of CP437).
    std::string row_text(int row) const;

    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Moves the cursor anywhere on the screen (clamped to it), inside or outside the window.
    void move_cursor(int row, int column);
    void show_cursor(bool visible);

    // The attribute that writing and clearing use.
    std::uint8_t attribute() const { return attribute_; }
    void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
    // The attribute of the cell under the cursor.
    std::uint8_t attribute_under_cursor() const;

    // The text window: lines `top` to `bottom`. Writing that passes its last line scrolls it up;
    // lines outside it are never touched by scrolling. The cursor goes to the window's first line.
    void set_window(int top, int bottom);
    int window_top() const { return window_top_; }
    int window_bottom() const { return window_bottom_; }

    // Writes characters at the cursor as glyphs (every byte, control codes included, is a CP437
    // character here), moving right; past column 80 the text goes on at the start of the next line.
    void write(std::string_view text);
    // Cursor to column 1 of the next line; at the window's last line the window scrolls up.
    void line_break();
    // Column 1 of the same line.
    void carriage_return();
    // Scrolls the window up by one line, blanking its last line in the current attribute.
    void scroll_window();
    // Fills the window with blanks in the current attribute; cursor to its top left corner.
    void clear_window();
    // Blanks from the cursor to the end of its line, in the current attribute.
    void clear_to_end_of_line();

    // Counts every change, so that a renderer can tell when there is something to paint.
    std::uint64_t change_count() const { return change_count_; }
    // The change count when a cell of the row last changed (0 for a row never written): a
    // renderer that painted at count n need look at no row whose count is n or less.
    std::uint64_t row_change_count(int row) const;

    ScrollMark scroll_mark() const { return {placings_, scrolls_}; }
    // How many rows the window's text has moved up since `mark` was taken, at most the window's
    // height; nothing when the window has been placed or cleared since, so that the text it held
    // then is no longer in it.
    std::optional<int> rows_scrolled_since(ScrollMark mark) const;

  private:
    Cell& cell_at(int row, int column);
    void changed() { ++change_count_; }
    // A change of the cells of rows `first` to `last`.
    void rows_changed(int first, int last);
    // Down one line for a wrap or a line break: the window scrolls at its last line, and below it
    // the cursor stops at the screen's last line.
    void advance_line();
    void blank_row(int row, int first_column);

    std::array<Cell, static_cast<std::size_t>(screen_rows) * screen_columns> cells_;
    int cursor_row_ = 1;
    int cursor_column_ = 1;
    // A character written in column 80 leaves the cursor there with a wrap pending, so that a
    // line break right after a full line does not leave an empty line.
    bool wrap_pending_ = false;
    bool cursor_visible_ = true;
    std::uint8_t attribute_ = pc_attribute(pc_colour::light_grey, pc_colour::black);
    int window_top_ = 1;
    int window_bottom_ = screen_rows;
    std::uint64_t change_count_ = 0;
    std::array<std::uint64_t, screen_rows> row_change_counts_{};
    std::uint64_t placings_ = 0;
    std::uint64_t scrolls_ = 0;
};

}  // namespace sandmyre
