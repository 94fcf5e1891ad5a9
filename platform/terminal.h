// The terminal on standard input and output: the sysop's, with raw keyboard input and the
// full-screen renderer, or a caller's, when a host gives the door his line as its standard input
// and output. Whatever way the program leaves (return, exit, a fatal signal), the terminal is put
// back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/fatal_signal_guard.h"
#include "platform/local_console.h"

namespace sandmyre {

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
// are put back too, so those belong inside a session.
class TerminalSession {
  public:
    explicit TerminalSession(TerminalUse use = TerminalUse::sysop_console);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool input_is_terminal() const { return input_is_terminal_; }
    bool output_is_terminal() const { return output_is_terminal_; }
    // The terminal's own erase character (its Backspace), usually 127.
    unsigned char erase_character() const { return erase_character_; }

    // Puts the terminal back now, then writes `farewell` on the screen the sysop sees again (the
    // door's last lines, which the alternate screen took with it; see farewell_text).
    void restore(std::string_view farewell = {});

  private:
    FatalSignalGuard fatal_signals_;
    bool input_is_terminal_ = false;
    bool output_is_terminal_ = false;
    unsigned char erase_character_ = 127;
};

// Raw bytes both ways on a terminal: no echo, no line editing, no signals, no translation of CR
// or LF, no flow control of the terminal's own, one byte at a time.
void make_raw(termios& settings);

// The rows of the screen's text window that hold text, from the first to the last (blank rows
// between them kept), as UTF-8 lines without their trailing blanks.
std::string farewell_text(const ScreenModel& screen);

// Paints the screen model on standard output with cursor positioning and SGR colours, CP437 shown
// in UTF-8; only the cells that changed since the last paint are sent.
class TerminalRenderer : public Renderer {
  public:
    explicit TerminalRenderer(int output_descriptor);
    void paint(const ScreenModel& screen) override;

  private:
    int output_descriptor_;
    std::optional<ScreenModel> painted_;
};

}  // namespace sandmyre
