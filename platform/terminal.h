// The terminal on standard input and output: the sysop's, with raw keyboard input and the
// full-screen renderer, or a caller's, when a host gives the door his line as its standard input
// and output. Whatever way the program leaves (return, exit, a fatal signal), the terminal is put
// back as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/fatal_signal_guard.h"
#include "platform/local_console.h"

namespace sandmyre {

// The rows and columns of a terminal.
struct TerminalSize {
    int rows = screen_rows;
    int columns = screen_columns;
};
// What the terminal on `descriptor` says its size is; 80 x 25 when it says nothing.
TerminalSize terminal_size_of(int descriptor);

// Who sits at the terminal of standard input and output.
enum class TerminalUse {
    // The sysop: standard input raw and without echo, Ctrl-C still raising SIGINT; standard output
    // on the alternate screen.
    sysop_console,
    // A caller: raw both ways (no echo, no signals, no translation of what he types or what he is
    // sent), and nothing written by the session itself.
    caller_line,
};

// Puts the terminal into the door's mode for as long as it lives. Only one may exist at a time; a
// fatal signal restores the terminal and then ends the program with that signal. The file flags
// of standard input and output (O_NONBLOCK, which TerminalKeyboard and the standard-I/O line set)
// are put back too, so those belong inside a session. A sysop's terminal narrower than his screen
// is told of on standard error before the screen is taken and again when it is given back, in
// one line that begins with `speaker` (the program's name) and a colon when one is given.
class TerminalSession {
  public:
    explicit TerminalSession(TerminalUse use = TerminalUse::sysop_console,
                             std::string_view speaker = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool input_is_terminal() const { return input_is_terminal_; }
    bool output_is_terminal() const { return output_is_terminal_; }
    // The terminal's own erase character (its Backspace), usually 127.
    unsigned char erase_character() const { return erase_character_; }

    // Puts the terminal back now, then writes `farewell` on the screen the sysop sees again (the
    // door's last lines, which the alternate screen took with it; see farewell_text), and the
    // notice of a narrow terminal after it.
    void restore(std::string_view farewell = {}) const;

  private:
    FatalSignalGuard fatal_signals_;
    bool input_is_terminal_ = false;
    bool output_is_terminal_ = false;
    unsigned char erase_character_ = 127;
    std::string narrow_notice_;  // empty for a terminal of 80 columns or more
};

// Raw bytes both ways on a terminal: no echo, no line editing, no signals, no translation of CR
// or LF, no flow control of the terminal's own, one byte at a time.
void make_raw(termios& settings);

// The rows of the screen's text window that hold text, from the first to the last (blank rows
// between them kept), as UTF-8 lines without their trailing blanks.
std::string farewell_text(const ScreenModel& screen);

// Which row of the screen model each row of a terminal of `terminal_rows` rows shows, from the
// top. A terminal of 25 rows or more shows the screen as it is, at its top. A shorter one keeps
// the first row below the text window (the status line: name, title, label and minutes) on its
// last row and shows above it as many rows of the text as fit, those around the cursor, so the
// text scrolls there as it does in the window.
std::vector<int> rows_on_terminal(const ScreenModel& screen, int terminal_rows);

// Paints the screen model on a terminal with cursor positioning and SGR colours, CP437 shown in
// UTF-8, at the terminal's top left: rows as rows_on_terminal gives them, and no more columns than
// the terminal has, so a narrow terminal shows the screen cut, never wrapped. Only the cells that
// differ from what the terminal shows are sent, looked for only in the rows the model says
// changed; when the window's text has moved up since the last paint, the terminal scrolls those
// rows itself first, in a scroll region that is put back at once.
class TerminalRenderer : public Renderer {
  public:
    explicit TerminalRenderer(int output_descriptor);
    void paint(const ScreenModel& screen) override;
    // Measures the terminal again; the next paint clears it and paints everything.
    void resize() override;

  private:
    struct ShownRow {
        int model_row = 0;  // 0: unknown, painted whole next time
        std::array<Cell, screen_columns> cells{};
    };
    struct ShownCursor {
        int row = 0;  // on the terminal
        int column = 0;
        bool visible = false;
    };
    // The bytes of one paint, and where they leave the terminal's cursor and rendition.
    struct Paint {
        std::string bytes;
        bool drawn = false;  // something is drawn, the cursor hidden before it
        int row = 0;         // the terminal's cursor; 0 while not known
        int column = 0;
        int attribute = -1;  // the terminal's rendition as a PC attribute; -1 for none of them
    };

    // The terminal's rows `top` to `bottom` (from 0) moved up by `distance`.
    struct TerminalScroll {
        std::size_t top = 0;
        std::size_t bottom = 0;
        int distance = 0;
    };

    void start_drawing(Paint& paint) const;
    // How the terminal's rows of the text window would scroll to follow the window's text since
    // the last paint; nothing when that text is not on the terminal any more.
    std::optional<TerminalScroll> scroll_since_paint(const ScreenModel& screen,
                                                     const std::vector<int>& rows) const;
    // Whether the scroll, `scroll_bytes` long, and what then still differs cost less than
    // painting what differs in place.
    bool scroll_pays(const TerminalScroll& scroll, std::size_t scroll_bytes,
                     const ScreenModel& screen, const std::vector<int>& rows) const;
    // Scrolls the terminal's rows of the text window as the window scrolled, when that pays.
    void append_scroll(Paint& paint, const ScreenModel& screen, const std::vector<int>& rows);
    // Adds the cells of `rows` (the model's rows, terminal row by terminal row) that differ from
    // what the terminal shows.
    void append_changed_cells(Paint& paint, const ScreenModel& screen,
                              const std::vector<int>& rows);
    // Brings the terminal's cursor to `column` of `row`: over the unchanged cells it passes
    // (`cells`, the row's) by writing them again when that is shorter than a move.
    static void append_move_to(Paint& paint, int row, int column,
                               std::span<const Cell, screen_columns> cells);

    int output_descriptor_;
    TerminalSize size_;
    bool whole_ = true;  // the terminal shows nothing known: clear it and paint everything
    std::uint64_t painted_change_count_ = 0;
    ScrollMark painted_scroll_mark_;
    int shown_attribute_ = -1;  // as Paint::attribute
    std::vector<ShownRow> shown_rows_;
    ShownCursor shown_cursor_;
};

}  // namespace sandmyre
