// The local console's ANSI driver: turns the bytes of a screen file into changes of the screen
// model, the way the PC's ANSI driver showed them. Understood: SGR colours and intensity (0, 1, 5,
// 7, 22, 25, 27, 30-37, 39, 40-47, 49), cursor position (H, f) and moves (A, B, C, D), save and
// restore (s, u), erase screen (J) and line (K), CR, LF, BS and TAB. Anything else is dropped.
// The cursor stays inside the text window, so a screen file never writes over the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace sandmyre {

class AnsiInterpreter {
public:
    explicit AnsiInterpreter(ScreenModel& screen);

    // Bytes may arrive in pieces; an escape sequence split between two calls is kept.
    void feed(std::string_view bytes);

private:
    // (private members are the implementer's choice)
    ScreenModel& screen_;
    enum class State { text, escape, parameters } state_ = State::text;
    std::string parameters_;
    int saved_row_ = 1;
    int saved_column_ = 1;
};

}  // namespace sandmyre
