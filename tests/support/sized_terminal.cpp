// The terminal of the end-to-end and renderer tests.
#include "tests/support/sized_terminal.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace sandmyre::testing {

namespace {

// Turns the bytes a program sends into a grid of cells that tests can read back. feed gathers
// bytes in pending_ and hands complete pieces on: glyphs to put, line feeds to line_feed, CSI
// sequences to run_sequence, which leaves the longer ones to place_cursor, erase and
// set_scroll_region. They share one cursor and one rendition, and at picks the main or the
// alternate grid by on_alternate_. Misuse adds a line to faults_ and parsing goes on, so one run
// can gather several.
constexpr char escape = '\x1b';
constexpr std::string_view plain_rendition = "0;37;40";

// Tells from the lead byte alone how many bytes feed must have before it can pass a character to
// put: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
std::size_t utf8_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The numbers of a CSI sequence's parameters; an empty one is `missing`.
std::vector<int> numbers_of(std::string_view parameters, int missing) {
    // The list has at least one number, even for empty parameters, so callers may read the first
    // without a check. With `missing` 1, "5;;7" gives 5, 1, 7 and "" gives 1.
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        const std::string_view part = parameters.substr(start, end - start);
        numbers.push_back(part.empty() ? missing : std::stoi(std::string(part)));
        if (end == parameters.size()) {
            return numbers;
        }
        start = end + 1;
    }
}

}  // namespace

// alternate_ takes its size from main_, so main_ must stay declared before it in the class. The
// cells start as blanks in the default rendition.
SizedTerminal::SizedTerminal(TerminalSize size)
    : size_(size),
      main_(static_cast<std::size_t>(size.rows * size.columns)),
      alternate_(main_.size()),
      scroll_bottom_(size.rows) {}

// The cells lie row after row: on 80 columns, row 2, column 3 is index 1 * 80 + 2 = 82. Nothing is
// checked here, so row and column must be on the terminal.
SizedTerminal::Cell& SizedTerminal::at(int row, int column) {
    Grid& grid = on_alternate_ ? alternate_ : main_;
    return grid[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_.columns) +
                static_cast<std::size_t>(column - 1)];
}

const SizedTerminal::Cell& SizedTerminal::at(int row, int column) const {
    const Grid& grid = on_alternate_ ? alternate_ : main_;
    return grid[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_.columns) +
                static_cast<std::size_t>(column - 1)];
}

void SizedTerminal::fault(std::string what) {
    faults_.push_back(std::move(what));
}

// Moves the cursor down and leaves its column alone; at the foot of the scroll region the rows
// move up instead. A cursor below the region stops at the last row without scrolling.
void SizedTerminal::line_feed() {
    wrap_pending_ = false;
    if (cursor_row_ != scroll_bottom_) {
        cursor_row_ = std::min(cursor_row_ + 1, size_.rows);
        return;
    }
    Grid& grid = on_alternate_ ? alternate_ : main_;
    const auto columns = static_cast<std::ptrdiff_t>(size_.columns);
    const auto top = grid.begin() + (scroll_top_ - 1) * columns;
    const auto end = grid.begin() + scroll_bottom_ * columns;
    // In a region of rows 2 to 5, rows 3 to 5 move to 2 to 4 and row 5 is blanked. The fill must
    // come second, as moved-from cells hold unspecified strings.
    std::move(top + columns, end, top);
    std::fill(end - columns, end, Cell{});
}

// DECSTBM: the rows from `top` to `bottom` scroll alone; no parameters, the whole terminal. The
// cursor goes to the top left corner.
void SizedTerminal::set_scroll_region(std::string_view parameters) {
    // With 0 for a missing number, an empty parameter and a written 0 both take the default: on 24
    // rows, "5" gives rows 5 to 24.
    const std::vector<int> rows = numbers_of(parameters, 0);
    const int top = rows[0] == 0 ? 1 : rows[0];
    const int bottom = rows.size() < 2 || rows[1] == 0 ? size_.rows : rows[1];
    if (top >= bottom || bottom > size_.rows) {
        fault("a scroll region off the terminal: ESC [ " + std::string(parameters) + " r");
        return;
    }
    scroll_top_ = top;
    scroll_bottom_ = bottom;
    cursor_row_ = 1;
    cursor_column_ = 1;
    wrap_pending_ = false;
}

// A glyph in the last column leaves the cursor there and sets wrap_pending_; the wrap waits for
// the next glyph. So 80 glyphs on 80 columns stay on one row, and a CR LF after them gives no
// empty row.
void SizedTerminal::put(std::string glyph) {
    if (wrap_pending_) {
        // Plain lines wrap as they should; a full-screen picture must not.
        if (on_alternate_) {
            fault("text wrapped past column " + std::to_string(size_.columns) + " of row " +
                  std::to_string(cursor_row_));
        }
        cursor_column_ = 1;
        line_feed();
    }
    at(cursor_row_, cursor_column_) = Cell{std::move(glyph), rendition_};
    if (cursor_column_ < size_.columns) {
        ++cursor_column_;
    } else {
        wrap_pending_ = true;
    }
}

void SizedTerminal::feed(std::string_view bytes) {
    pending_ += bytes;
    std::size_t at_byte = 0;
    while (at_byte < pending_.size()) {
        const char byte = pending_[at_byte];
        if (byte == escape) {
            if (at_byte + 1 >= pending_.size()) {
                break;
            }
            if (pending_[at_byte + 1] == 'D') {
                line_feed();  // IND
                at_byte += 2;
                continue;
            }
            if (pending_[at_byte + 1] != '[') {
                fault("an escape sequence other than CSI and IND");
                at_byte += 2;
                continue;
            }
            // The first byte that is no digit, semicolon or question mark is the final byte: ESC [
            // 2;5H passes on "2;5" and 'H'. Without one yet, the sequence waits in pending_ for
            // the next call.
            const std::size_t final_at = pending_.find_first_not_of("0123456789;?", at_byte + 2);
            if (final_at == std::string::npos) {
                break;
            }
            run_sequence(std::string_view(pending_).substr(at_byte + 2, final_at - at_byte - 2),
                         pending_[final_at]);
            at_byte = final_at + 1;
            continue;
        }
        const auto lead = static_cast<unsigned char>(byte);
        if (lead < 0x20) {
            if (byte == '\r') {
                cursor_column_ = 1;
                wrap_pending_ = false;
            } else if (byte == '\n') {
                line_feed();
            } else if (byte == '\b') {
                cursor_column_ = std::max(cursor_column_ - 1, 1);
                wrap_pending_ = false;
            } else if (byte != '\a') {
                fault("control code " + std::to_string(lead));
            }
            ++at_byte;
            continue;
        }
        const std::size_t length = utf8_length(lead);
        if (at_byte + length > pending_.size()) {
            break;
        }
        put(pending_.substr(at_byte, length));
        at_byte += length;
    }
    pending_.erase(0, at_byte);
}

void SizedTerminal::run_sequence(std::string_view parameters, char final_byte) {
    const std::string described = "ESC [ " + std::string(parameters) + " " + final_byte;
    if (final_byte == 'H' || final_byte == 'f') {
        place_cursor(parameters, described);
    } else if (final_byte == 'C') {
        const int count = std::max(numbers_of(parameters, 1)[0], 1);
        cursor_column_ = std::min(cursor_column_ + count, size_.columns);
        wrap_pending_ = false;
    } else if (final_byte == 'r') {
        set_scroll_region(parameters);
    } else if (final_byte == 'm') {
        // The parameters replace the rendition and do not add to it: "1" after "0;31" leaves "1".
        rendition_ = parameters.empty() || parameters == "0" ? std::string(plain_rendition)
                                                             : std::string(parameters);
    } else if ((final_byte == 'J' && (parameters == "2" || parameters.empty())) ||
               (final_byte == 'K' && parameters.empty())) {
        erase(parameters, final_byte);
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?25") {
        cursor_visible_ = final_byte == 'h';
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?1049") {
        // Entering the alternate screen blanks it; main_ is untouched, so its text is back on
        // leaving.
        on_alternate_ = final_byte == 'h';
        if (on_alternate_) {
            std::fill(alternate_.begin(), alternate_.end(), Cell{});
        }
    } else {
        fault("a sequence it does not know: " + described);
    }
}

void SizedTerminal::place_cursor(std::string_view parameters, const std::string& described) {
    const std::vector<int> place = numbers_of(parameters, 1);
    const int row = place[0];
    const int column = place.size() > 1 ? place[1] : 1;
    if (row < 1 || row > size_.rows || column < 1 || column > size_.columns) {
        fault("a position off the terminal: " + described);
    }
    // The clamp applies after a fault too, so later glyphs still land on the grid: on 24 rows, row
    // 30 becomes 24.
    cursor_row_ = std::clamp(row, 1, size_.rows);
    cursor_column_ = std::clamp(column, 1, size_.columns);
    wrap_pending_ = false;
}

// ESC [ 2 J clears the whole screen, ESC [ J from the cursor on, ESC [ K the rest of the line.
void SizedTerminal::erase(std::string_view parameters, char final_byte) {
    const bool whole_screen = final_byte == 'J' && parameters == "2";
    const int first_row = whole_screen ? 1 : cursor_row_;
    const int last_row = final_byte == 'K' ? cursor_row_ : size_.rows;
    for (int row = first_row; row <= last_row; ++row) {
        const int first_column = !whole_screen && row == cursor_row_ ? cursor_column_ : 1;
        for (int column = first_column; column <= size_.columns; ++column) {
            // Erased cells take the current rendition, unlike the rows line_feed blanks.
            at(row, column) = Cell{" ", rendition_};
        }
    }
}

void SizedTerminal::resize(TerminalSize size) {
    const auto resized = [&](const Grid& grid) {
        Grid cells(static_cast<std::size_t>(size.rows * size.columns));
        for (int row = 1; row <= std::min(size.rows, size_.rows); ++row) {
            for (int column = 1; column <= std::min(size.columns, size_.columns); ++column) {
                cells[static_cast<std::size_t>((row - 1) * size.columns + column - 1)] =
                    grid[static_cast<std::size_t>((row - 1) * size_.columns + column - 1)];
            }
        }
        return cells;
    };
    main_ = resized(main_);
    alternate_ = resized(alternate_);
    // `resized` reads the old dimensions from size_, so both grids must be copied before it
    // changes.
    size_ = size;
    cursor_row_ = std::min(cursor_row_, size.rows);
    // As terminal emulators do, a resize ends a scroll region.
    scroll_top_ = 1;
    scroll_bottom_ = size.rows;
    cursor_column_ = std::min(cursor_column_, size.columns);
    wrap_pending_ = false;
}

std::string SizedTerminal::row(int number) const {
    std::string text;
    for (int column = 1; column <= size_.columns; ++column) {
        text += at(number, column).glyph;
    }
    // In a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::string SizedTerminal::text() const {
    std::string all;
    for (int number = 1; number <= size_.rows; ++number) {
        all += row(number) + "\n";
    }
    return all;
}

const std::string& SizedTerminal::rendition(int row, int column) const {
    return at(row, column).rendition;
}

}  // namespace sandmyre::testing
