// The sysop's terminal: raw keyboard input on standard input and the full-screen renderer on
// standard output. Whatever way the program leaves (return, exit, a fatal signal), the terminal is
// put back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/fatal_signal_guard.h"
#include "platform/local_console.h"

namespace sandmyre {

// Puts the terminal into the door's mode for as long as it lives: standard input raw and without
// echo, standard output on the alternate screen. Only one may exist at a time; a fatal signal
// restores the terminal and then ends the program with that signal. Ctrl-C still raises SIGINT.
// The file flags of standard input (O_NONBLOCK, which TerminalKeyboard sets) are put back too, so
// the keyboard belongs inside a session.
class TerminalSession {
  public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool input_is_terminal() const { return input_is_terminal_; }
    bool output_is_terminal() const { return output_is_terminal_; }
    // The terminal's own erase character (its Backspace), usually 127.
    unsigned char erase_character() const { return erase_character_; }

    // Puts the terminal back now, then writes `farewell` on the screen it shows again (the door's
    // last lines, which the alternate screen took with it; see farewell_text).
    void restore(std::string_view farewell);

  private:
    FatalSignalGuard fatal_signals_;
    bool input_is_terminal_ = false;
    bool output_is_terminal_ = false;
    unsigned char erase_character_ = 127;
};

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
