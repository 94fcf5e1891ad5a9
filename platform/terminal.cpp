// The terminal of standard input and output: the session that puts it into the door's mode and
// takes it back on every way out, and the renderer that paints the screen model on the sysop's.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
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

}  // namespace

TerminalSession::TerminalSession(TerminalUse use) : fatal_signals_(restore_terminal) {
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

TerminalRenderer::TerminalRenderer(int output_descriptor) : output_descriptor_(output_descriptor) {}

void TerminalRenderer::paint(const ScreenModel& screen) {
    const bool whole = !painted_;
    bool cells_changed = whole;
    for (int row = 1; row <= screen_rows && !cells_changed; ++row) {
        for (int column = 1; column <= screen_columns && !cells_changed; ++column) {
            cells_changed = screen.cell(row, column) != painted_->cell(row, column);
        }
    }
    const bool cursor_moved = whole || screen.cursor_row() != painted_->cursor_row() ||
                              screen.cursor_column() != painted_->cursor_column();
    const bool visibility_changed = whole || screen.cursor_visible() != painted_->cursor_visible();
    if (!cells_changed && !cursor_moved && !visibility_changed) {
        return;
    }

    std::string out;
    if (cells_changed && (whole || painted_->cursor_visible())) {
        out += "\x1b[?25l";  // no cursor flying over the screen while it is painted
    }
    if (cells_changed) {
        int terminal_row = 0;
        int terminal_column = 0;
        int terminal_attribute = -1;
        for (int row = 1; row <= screen_rows; ++row) {
            for (int column = 1; column <= screen_columns; ++column) {
                const Cell& cell = screen.cell(row, column);
                if (!whole && cell == painted_->cell(row, column)) {
                    continue;
                }
                if (row != terminal_row || column != terminal_column) {
                    append_position(out, row, column);
                }
                if (cell.attribute != terminal_attribute) {
                    append_rendition(out, cell.attribute);
                    terminal_attribute = cell.attribute;
                }
                out += cp437_to_utf8(cell.character);
                // Column 81 matches no cell: after a full row the next one starts with a
                // position, whatever the terminal's own wrap rules are.
                terminal_row = row;
                terminal_column = column + 1;
            }
        }
    }
    append_position(out, screen.cursor_row(), screen.cursor_column());
    if (screen.cursor_visible()) {
        out += "\x1b[?25h";
    } else if (!cells_changed) {
        out += "\x1b[?25l";
    }

    if (write_fully(output_descriptor_, out)) {
        painted_ = screen;
    } else {
        painted_.reset();  // what the terminal shows is unknown now: paint it whole next time
    }
}

}  // namespace sandmyre
