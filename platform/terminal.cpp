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
    if (saved_terminal.output_flags_saved) {
        saved_terminal.output_flags_saved = 0;
        ::fcntl(STDOUT_FILENO, F_SETFL, saved_terminal.output_flags);
    }
    if (saved_terminal.input_flags_saved) {
        saved_terminal.input_flags_saved = 0;
        ::fcntl(STDIN_FILENO, F_SETFL, saved_terminal.input_flags);
    }
    if (saved_terminal.input_settings_saved) {
        saved_terminal.input_settings_saved = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.input_settings);
    }
    if (saved_terminal.output_on_alternate_screen) {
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

// Said before the alternate screen hides it, so that it stays on the terminal, and in a log.
void warn_when_narrow(std::string_view speaker) {
    const int columns = terminal_size_of(STDOUT_FILENO).columns;
    if (columns >= screen_columns) {
        return;
    }
    const std::string lead = speaker.empty() ? "" : std::string(speaker) + ": ";
    write_fully(STDERR_FILENO, lead + "the terminal has " + std::to_string(columns) +
                                   " columns, the sysop's screen 80: its right side is cut off\n");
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
    saved_terminal.input_flags_saved = saved_terminal.input_flags >= 0;
    saved_terminal.output_flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    saved_terminal.output_flags_saved = saved_terminal.output_flags >= 0;

    termios settings{};
    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &settings) == 0) {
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

    if (::isatty(STDOUT_FILENO)) {
        output_is_terminal_ = true;
        if (use == TerminalUse::sysop_console) {
            warn_when_narrow(speaker);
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

void TerminalSession::restore(std::string_view farewell) {
    restore_terminal();
    if (output_is_terminal_ && !farewell.empty()) {
        write_fully(STDOUT_FILENO, farewell);
    }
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
    std::string out;
    if (whole_) {
        // What a resize left on the terminal goes, beyond the screen's 80 x 25 too.
        out += "\x1b[?25l\x1b[0m\x1b[2J";
        shown_rows_.assign(rows.size(), ShownRow{});
        shown_cursor_ = ShownCursor{};
    }
    shown_rows_.resize(rows.size());
    const bool cells_sent = append_changed_cells(out, screen, rows);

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
    if (cells_sent || cursor_changed) {
        if (cursor.row != 0) {
            append_position(out, cursor.row, cursor.column);
        }
        if (cursor.visible) {
            out += "\x1b[?25h";
        } else if (!cells_sent) {
            out += "\x1b[?25l";
        }
    }
    if (out.empty()) {
        return;
    }
    if (write_fully(output_descriptor_, out)) {
        whole_ = false;
        painted_change_count_ = screen.change_count();
        shown_cursor_ = cursor;
    } else {
        whole_ = true;  // what the terminal shows is unknown now: paint it whole next time
    }
}

bool TerminalRenderer::append_changed_cells(std::string& out, const ScreenModel& screen,
                                            const std::vector<int>& rows) {
    const int columns = std::min(size_.columns, screen_columns);
    bool cells_sent = false;
    int terminal_row = 0;
    int terminal_column = 0;
    int terminal_attribute = -1;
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
        const int row = static_cast<int>(index) + 1;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = cells[static_cast<std::size_t>(column - 1)];
            Cell& shown_cell = shown.cells[static_cast<std::size_t>(column - 1)];
            if (!row_is_unknown && cell == shown_cell) {
                continue;
            }
            if (!cells_sent && shown_cursor_.visible) {
                out += "\x1b[?25l";  // no cursor flying over the screen while it is painted
            }
            cells_sent = true;
            if (row != terminal_row || column != terminal_column) {
                append_position(out, row, column);
            }
            if (cell.attribute != terminal_attribute) {
                append_rendition(out, cell.attribute);
                terminal_attribute = cell.attribute;
            }
            out += cp437_to_utf8(cell.character);
            shown_cell = cell;
            // A column past the last matches no cell: after a full row the next one starts with a
            // position, whatever the terminal's own wrap rules are.
            terminal_row = row;
            terminal_column = column + 1;
        }
        shown.model_row = model_row;
    }
    return cells_sent;
}

}  // namespace sandmyre
