// The local console's ANSI driver: turns the bytes of a screen file into changes of the screen
// model, the way the PC's ANSI driver showed them. Understood: SGR colours and intensity (0, 1, 5,
// 7, 22, 25, 27, 30-37, 39, 40-47, 49), cursor position (H, f) and moves (A, B, C, D), save and
// restore (s, u), erase screen (J) and line (K), CR, LF, BS and TAB. Anything else is dropped.
// The cursor stays inside the text window, so a screen file never writes over the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_model.h"

namespace sandmyre {

class AnsiInterpreter {
  public:
    explicit AnsiInterpreter(ScreenModel& screen);

    // Bytes may arrive in pieces; an escape sequence split between two calls is kept.
    void feed(std::string_view bytes);

  private:
    void take_text(char character);
    void end_sequence_with(char character);
    void run_sequence(char final_byte);
    void select_graphic_rendition(const std::vector<int>& numbers);
    void apply_rendition();
    void keep_cursor_in_window();

    ScreenModel& screen_;
    // `discard` swallows a sequence whose parameters grew past any real one.
    enum class State { text, escape, parameters, discard } state_ = State::text;
    std::string parameters_;
    int saved_row_ = 1;
    int saved_column_ = 1;
    // The rendition as the driver keeps it between files: ANSI colour numbers and the flags.
    int foreground_ = 7;
    int background_ = 0;
    bool bold_ = false;
    bool blink_ = false;
    bool reverse_ = false;
};

}  // namespace sandmyre
