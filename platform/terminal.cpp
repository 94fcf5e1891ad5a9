// The terminal of standard input and output: the session that puts it into the door's mode and
// takes it back on every way out, and the renderer that paints the screen model on the sysop's.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace sandmyre {

namespace {

constexpr std::string_view enter_alternate_screen = "\x1b[?1049h";
// Plain colours and a visible cursor first, because the main screen shows them too.
constexpr char leave_alternate_screen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int poll_write_timeout_milliseconds = 1000;
// IND: a line feed that no output processing of the terminal's driver turns into CR LF.
constexpr std::string_view index_down = "\033D";

// What the terminal was before the session, for the destructor, the exit hook and the signal
// handler alike; the flags say what is still to be put back.
struct SavedTerminal {
    termios input_settings{};
    int input_flags = 0;
    int output_flags = 0;
    volatile sig_atomic_t input_settings_saved = 0;
    volatile sig_atomic_t input_flags_saved = 0;
    volatile sig_atomic_t output_flags_saved = 0;
    volatile sig_atomic_t output_on_alternate_screen = 0;
    bool session_active = false;
    bool exit_hook_registered = false;
};
SavedTerminal saved_terminal;

// Only async-signal-safe calls: it also runs inside the signal handler.
void restore_terminal() {
    if (saved_terminal.output_flags_saved != 0) {
        saved_terminal.output_flags_saved = 0;
        ::fcntl(STDOUT_FILENO, F_SETFL, saved_terminal.output_flags);
    }
    if (saved_terminal.input_flags_saved != 0) {
        saved_terminal.input_flags_saved = 0;
        ::fcntl(STDIN_FILENO, F_SETFL, saved_terminal.input_flags);
    }
    if (saved_terminal.input_settings_saved != 0) {
        saved_terminal.input_settings_saved = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.input_settings);
    }
    if (saved_terminal.output_on_alternate_screen != 0) {
        saved_terminal.output_on_alternate_screen = 0;
        const char* rest = leave_alternate_screen;
        std::size_t left = sizeof leave_alternate_screen - 1;
        // A few tries only: a terminal that takes nothing must not keep a dying program alive.
        for (int attempt = 0; left > 0 && attempt < 8; ++attempt) {
            ssize_t written = ::write(STDOUT_FILENO, rest, left);
            if (written > 0) {
                rest += written;
                left -= static_cast<std::size_t>(written);
            } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
                break;
            }
        }
    }
}

void restore_terminal_at_exit() {
    restore_terminal();
}

// Writes all of `bytes`, waiting while a non-blocking terminal is full; false when it gives up.
bool write_fully(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd writable{descriptor, POLLOUT, 0};
            int ready = ::poll(&writable, 1, poll_write_timeout_milliseconds);
            if (ready == 0 || (ready < 0 && errno != EINTR) ||
                (writable.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return false;
            }
        } else if (written == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

void append_rendition(std::string& out, std::uint8_t attribute) {
    const int foreground = foreground_of(attribute);
    const int shown_foreground = (foreground < 8 ? 30 : 90) + ansi_colour_of_pc(foreground);
    out += "\x1b[0;" + std::to_string(shown_foreground) + ";" +
           std::to_string(40 + ansi_colour_of_pc(background_of(attribute)));
    out += (attribute & 0x80) != 0 ? ";5m" : "m";
}

void append_position(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The line that tells of a terminal narrower than the sysop's screen; empty for a wide one.
std::string narrow_notice(std::string_view speaker) {
    const int columns = terminal_size_of(STDOUT_FILENO).columns;
    if (columns >= screen_columns) {
        return {};
    }
    const std::string lead = speaker.empty() ? "" : std::string(speaker) + ": ";
    return lead + "the terminal has " + std::to_string(columns) +
           " columns, the sysop's screen 80: its right side is cut off\n";
}

}  // namespace

TerminalSize terminal_size_of(int descriptor) {
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return {};
    }
    return {size.ws_row, size.ws_col};
}

TerminalSession::TerminalSession(TerminalUse use, std::string_view speaker)
    : fatal_signals_(restore_terminal) {
    assert(!saved_terminal.session_active && "only one terminal session at a time");
    saved_terminal.session_active = true;

    saved_terminal.input_flags = ::fcntl(STDIN_FILENO, F_GETFL);
    saved_terminal.input_flags_saved = saved_terminal.input_flags >= 0 ? 1 : 0;
    saved_terminal.output_flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    saved_terminal.output_flags_saved = saved_terminal.output_flags >= 0 ? 1 : 0;

    termios settings{};
    if (::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &settings) == 0) {
        input_is_terminal_ = true;
        saved_terminal.input_settings = settings;
        saved_terminal.input_settings_saved = 1;
        const cc_t erase = settings.c_cc[VERASE];
        if (erase != 0 && erase != _POSIX_VDISABLE) {
            erase_character_ = erase;
        }
        if (use == TerminalUse::caller_line) {
            make_raw(settings);
        } else {
            // Keys as they are typed, no echo, Enter as CR; ISIG stays so that Ctrl-C still works.
            settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
            settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
            // At least one byte per read, so that a read of 0 can only mean the end of input.
            settings.c_cc[VMIN] = 1;
            settings.c_cc[VTIME] = 0;
        }
        ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }

    if (::isatty(STDOUT_FILENO) != 0) {
        output_is_terminal_ = true;
        if (use == TerminalUse::sysop_console) {
            // Said before the alternate screen hides it, for a log, and again when the terminal
            // is given back: a terminal without an alternate screen loses it to the first paint.
            narrow_notice_ = narrow_notice(speaker);
            write_fully(STDERR_FILENO, narrow_notice_);
            saved_terminal.output_on_alternate_screen = 1;
            write_fully(STDOUT_FILENO, enter_alternate_screen);
        }
    }

    if (!saved_terminal.exit_hook_registered) {
        saved_terminal.exit_hook_registered = std::atexit(restore_terminal_at_exit) == 0;
    }
}

TerminalSession::~TerminalSession() {
    restore_terminal();
    saved_terminal.session_active = false;
}

void TerminalSession::restore(std::string_view farewell) const {
    restore_terminal();
    if (output_is_terminal_ && !farewell.empty()) {
        write_fully(STDOUT_FILENO, farewell);
    }
    write_fully(STDERR_FILENO, narrow_notice_);
}

void make_raw(termios& settings) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag |= CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

std::string farewell_text(const ScreenModel& screen) {
    std::vector<std::string> rows;
    for (int row = screen.window_top(); row <= screen.window_bottom(); ++row) {
        std::string text;
        for (char character : screen.row_text(row)) {
            text += cp437_to_utf8(static_cast<std::uint8_t>(character));
        }
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(std::move(text));
    }
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    std::string farewell;
    bool started = false;
    for (const std::string& row : rows) {
        started = started || !row.empty();
        if (started) {
            farewell += row + "\n";
        }
    }
    return farewell;
}

std::vector<int> rows_on_terminal(const ScreenModel& screen, int terminal_rows) {
    std::vector<int> rows;
    if (terminal_rows >= screen_rows) {
        for (int row = 1; row <= screen_rows; ++row) {
            rows.push_back(row);
        }
        return rows;
    }
    const int text_bottom = screen.window_bottom();
    const bool status_line = text_bottom < screen_rows;
    const int text_rows = std::min(terminal_rows - (status_line ? 1 : 0), text_bottom);
    // The cursor's row at the bottom once it is that far down, as the window scrolls there.
    const int cursor_row = std::min(screen.cursor_row(), text_bottom);
    const int top = std::clamp(cursor_row - text_rows + 1, 1, text_bottom - text_rows + 1);
    for (int row = top; row < top + text_rows; ++row) {
        rows.push_back(row);
    }
    if (status_line) {
        rows.push_back(text_bottom + 1);
    }
    return rows;
}

TerminalRenderer::TerminalRenderer(int output_descriptor)
    : output_descriptor_(output_descriptor), size_(terminal_size_of(output_descriptor)) {}

void TerminalRenderer::resize() {
    size_ = terminal_size_of(output_descriptor_);
    whole_ = true;
}

void TerminalRenderer::paint(const ScreenModel& screen) {
    const std::vector<int> rows = rows_on_terminal(screen, size_.rows);
    Paint paint;
    if (whole_) {
        // What a resize left on the terminal goes, beyond the screen's 80 x 25 too.
        paint.bytes += "\x1b[?25l\x1b[0m\x1b[2J";
        shown_rows_.assign(rows.size(), ShownRow{});
        shown_cursor_ = ShownCursor{};
    } else {
        paint.attribute = shown_attribute_;
        shown_rows_.resize(rows.size());
        append_scroll(paint, screen, rows);
    }
    append_changed_cells(paint, screen, rows);

    // A cursor on a row the terminal does not show is hidden.
    ShownCursor cursor;
    const auto cursor_row = std::find(rows.begin(), rows.end(), screen.cursor_row());
    if (cursor_row != rows.end()) {
        cursor = {static_cast<int>(cursor_row - rows.begin()) + 1,
                  std::min(screen.cursor_column(), size_.columns), screen.cursor_visible()};
    }
    const bool cursor_changed = cursor.row != shown_cursor_.row ||
                                cursor.column != shown_cursor_.column ||
                                cursor.visible != shown_cursor_.visible;
    if (paint.drawn || cursor_changed) {
        if (cursor.row != 0 && (cursor.row != paint.row || cursor.column != paint.column)) {
            append_position(paint.bytes, cursor.row, cursor.column);
        }
        if (cursor.visible) {
            paint.bytes += "\x1b[?25h";
        } else if (!paint.drawn) {
            paint.bytes += "\x1b[?25l";
        }
    }
    if (!paint.bytes.empty() && !write_fully(output_descriptor_, paint.bytes)) {
        whole_ = true;  // what the terminal shows is unknown now: paint it whole next time
        return;
    }
    whole_ = false;
    painted_change_count_ = screen.change_count();
    painted_scroll_mark_ = screen.scroll_mark();
    shown_attribute_ = paint.attribute;
    shown_cursor_ = cursor;
}

void TerminalRenderer::start_drawing(Paint& paint) const {
    if (!paint.drawn && shown_cursor_.visible) {
        paint.bytes += "\x1b[?25l";  // no cursor flying over the screen while it is painted
    }
    paint.drawn = true;
}

namespace {

bool same_cells(std::span<const Cell, screen_columns> shown,
                std::span<const Cell, screen_columns> model, int columns) {
    static_assert(sizeof(Cell) == 2, "cells compare as their bytes");
    return std::memcmp(shown.data(), model.data(),
                       static_cast<std::size_t>(columns) * sizeof(Cell)) == 0;
}

// How many of the first `columns` cells differ between what a row shows and the model's row.
int differing_cells(std::span<const Cell, screen_columns> shown,
                    std::span<const Cell, screen_columns> model, int columns) {
    if (same_cells(shown, model, columns)) {
        return 0;
    }
    int differing = 0;
    for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
        const int differences = (shown[column].character ^ model[column].character) |
                                (shown[column].attribute ^ model[column].attribute);
        differing += differences != 0 ? 1 : 0;
    }
    return differing;
}

}  // namespace

std::optional<TerminalRenderer::TerminalScroll> TerminalRenderer::scroll_since_paint(
    const ScreenModel& screen, const std::vector<int>& rows) const {
    const std::optional<int> scrolled = screen.rows_scrolled_since(painted_scroll_mark_);
    if (!scrolled) {
        return std::nullopt;
    }
    const auto in_window = [&screen](int model_row) {
        return model_row >= screen.window_top() && model_row <= screen.window_bottom();
    };
    // The terminal rows that show the window. Their text has moved up as far as the window's,
    // and further on a short terminal that follows the cursor down the window, as long as they
    // showed rows of the window at the last paint too, all the same distance from these.
    const auto first = std::find_if(rows.begin(), rows.end(), in_window);
    const auto last = std::find_if_not(first, rows.end(), in_window);
    if (first == last) {
        return std::nullopt;
    }
    const TerminalScroll region{static_cast<std::size_t>(first - rows.begin()),
                                static_cast<std::size_t>(last - rows.begin()) - 1, 0};
    const int shown_offset = shown_rows_[region.top].model_row - rows[region.top];
    for (std::size_t index = region.top; index <= region.bottom; ++index) {
        const int shown = shown_rows_[index].model_row;
        if (!in_window(shown) || shown - rows[index] != shown_offset) {
            return std::nullopt;
        }
    }
    const int distance = *scrolled - shown_offset;
    if (distance <= 0 || distance > static_cast<int>(region.bottom - region.top)) {
        return std::nullopt;  // nothing the terminal shows is still to be seen there
    }
    return TerminalScroll{region.top, region.bottom, distance};
}

bool TerminalRenderer::scroll_pays(const TerminalScroll& scroll, std::size_t scroll_bytes,
                                   const ScreenModel& screen, const std::vector<int>& rows) const {
    // Each differing cell costs a byte at least; the rows a scroll brings in are blank in the
    // terminal's own colours, which may be none of the PC's, so they are painted whole.
    const int columns = std::min(size_.columns, screen_columns);
    const auto distance = static_cast<std::size_t>(scroll.distance);
    int cost_scrolled = static_cast<int>(scroll_bytes) + scroll.distance * columns;
    for (std::size_t index = scroll.top; index + distance <= scroll.bottom; ++index) {
        cost_scrolled += differing_cells(shown_rows_[index + distance].cells,
                                         screen.row_cells(rows[index]), columns);
    }
    int cost_in_place = 0;
    for (std::size_t index = scroll.top; index <= scroll.bottom && cost_in_place <= cost_scrolled;
         ++index) {
        cost_in_place +=
            differing_cells(shown_rows_[index].cells, screen.row_cells(rows[index]), columns);
    }
    return cost_scrolled < cost_in_place;
}

void TerminalRenderer::append_scroll(Paint& paint, const ScreenModel& screen,
                                     const std::vector<int>& rows) {
    const std::optional<TerminalScroll> scroll = scroll_since_paint(screen, rows);
    if (!scroll) {
        return;
    }
    const int top = static_cast<int>(scroll->top) + 1;
    const int bottom = static_cast<int>(scroll->bottom) + 1;
    std::string bytes = "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
    append_position(bytes, bottom, 1);
    for (int line = 0; line < scroll->distance; ++line) {
        bytes += index_down;
    }
    bytes += "\x1b[r";  // the whole terminal again, the cursor at its top left corner
    if (!scroll_pays(*scroll, bytes.size(), screen, rows)) {
        return;
    }

    start_drawing(paint);
    paint.bytes += bytes;
    paint.row = 1;
    paint.column = 1;
    const auto region = shown_rows_.begin() + static_cast<std::ptrdiff_t>(scroll->top);
    const auto region_end = shown_rows_.begin() + static_cast<std::ptrdiff_t>(scroll->bottom) + 1;
    std::move(region + scroll->distance, region_end, region);
    std::fill(region_end - scroll->distance, region_end, ShownRow{});
    for (auto index = scroll->top;
         index + static_cast<std::size_t>(scroll->distance) <= scroll->bottom; ++index) {
        shown_rows_[index].model_row = rows[index];
    }
}

void TerminalRenderer::append_move_to(Paint& paint, int row, int column,
                                      std::span<const Cell, screen_columns> cells) {
    if (row != paint.row || column < paint.column) {
        append_position(paint.bytes, row, column);
        return;
    }
    if (column == paint.column) {
        return;
    }
    const std::string move = "\x1b[" + std::to_string(column - paint.column) + "C";
    const auto passed = cells.subspan(static_cast<std::size_t>(paint.column - 1),
                                      static_cast<std::size_t>(column - paint.column));
    std::size_t again = 0;
    for (const Cell& cell : passed) {
        // Another colour would cost an SGR, longer than any move.
        again += cell.attribute == paint.attribute ? cp437_to_utf8(cell.character).size()
                                                   : move.size() + 1;
        if (again > move.size()) {
            paint.bytes += move;
            return;
        }
    }
    for (const Cell& cell : passed) {
        paint.bytes += cp437_to_utf8(cell.character);
    }
}

void TerminalRenderer::append_changed_cells(Paint& paint, const ScreenModel& screen,
                                            const std::vector<int>& rows) {
    const int columns = std::min(size_.columns, screen_columns);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const int model_row = rows[index];
        ShownRow& shown = shown_rows_[index];
        if (shown.model_row == model_row &&
            screen.row_change_count(model_row) <= painted_change_count_) {
            continue;
        }
        // A row the terminal shows nothing known of is sent whole; otherwise what differs from
        // what it shows there, which may be another row of the model that has moved.
        const bool row_is_unknown = shown.model_row == 0;
        const std::span<const Cell, screen_columns> cells = screen.row_cells(model_row);
        if (!row_is_unknown && same_cells(shown.cells, cells, columns)) {
            shown.model_row = model_row;
            continue;
        }
        const int row = static_cast<int>(index) + 1;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = cells[static_cast<std::size_t>(column - 1)];
            Cell& shown_cell = shown.cells[static_cast<std::size_t>(column - 1)];
            if (!row_is_unknown && cell == shown_cell) {
                continue;
            }
            start_drawing(paint);
            append_move_to(paint, row, column, cells);
            if (cell.attribute != paint.attribute) {
                append_rendition(paint.bytes, cell.attribute);
                paint.attribute = cell.attribute;
            }
            paint.bytes += cp437_to_utf8(cell.character);
            shown_cell = cell;
            // A column past the last matches no cell: after a full row the next one starts with a
            // position, whatever the terminal's own wrap rules are.
            paint.row = row;
            paint.column = column + 1;
        }
        shown.model_row = model_row;
    }
}

}  // namespace sandmyre
