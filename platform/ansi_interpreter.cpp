// The ANSI driver of the local console. It keeps its own rendition between calls, as the PC's
// driver did, and sets the model's attribute from it whenever a colour sequence arrives.
#include "platform/ansi_interpreter.h"

#include <algorithm>

namespace sandmyre {

namespace {

// Runs a byte-at-a-time state machine that either puts text on the screen model or gathers an
// escape sequence and carries it out at its final byte. The state, the gathered parameters, the
// saved cursor position and the rendition are members, so they outlast a call. Text and commands
// both pull the cursor into the window before they act, and colour commands change the stored
// rendition first and then derive the screen's attribute from it.
constexpr char escape = '\x1b';
// Longer than any sequence a screen file has any use for; a hostile file cannot grow it.
constexpr std::size_t parameter_limit = 32;
// The cap is applied after each digit, so the multiplication by 10 cannot overflow an int: 12345
// goes 1, 12, 123, 1234 and then stops at 9999.
constexpr int number_limit = 9999;
constexpr int tab_width = 8;

bool is_parameter_byte(char character) {
    return character >= 0x20 && character <= 0x3F;
}
bool is_final_byte(char character) {
    return character >= 0x40 && character <= 0x7E;
}

// Empty fields read as 0, which every command here treats as its default.
std::vector<int> parse_numbers(const std::string& parameters) {
    // Starting with one zero means numbers[0] exists even for empty parameters. "1;;5" gives 1, 0,
    // 5.
    std::vector<int> numbers{0};
    for (char character : parameters) {
        if (character == ';') {
            numbers.push_back(0);
        } else {
            // Subtracting '0' is right only for digits; run_sequence has turned away everything
            // but digits and semicolons before calling.
            numbers.back() = std::min(numbers.back() * 10 + (character - '0'), number_limit);
        }
    }
    return numbers;
}

}  // namespace

AnsiInterpreter::AnsiInterpreter(ScreenModel& screen) : screen_(screen) {}

void AnsiInterpreter::feed(std::string_view bytes) {
    for (char character : bytes) {
        switch (state_) {
            case State::text:
                if (character == escape) {
                    state_ = State::escape;
                } else {
                    take_text(character);
                }
                break;
            case State::escape:
                if (character == '[') {
                    // The previous sequence's parameters are still held here and would run into
                    // this one's.
                    parameters_.clear();
                    state_ = State::parameters;
                } else if (character != escape) {
                    // A second escape byte does not come here: it leaves the state as it is, so
                    // the newest escape can still open a sequence.
                    state_ = State::text;  // an escape the driver does not know: both bytes go
                }
                break;
            case State::parameters:
                if (is_parameter_byte(character)) {
                    if (parameters_.size() < parameter_limit) {
                        parameters_.push_back(character);
                    } else {
                        // The 33rd parameter byte lands here. The rest is then swallowed up to its
                        // final byte and the command is not run, rather than run with its
                        // parameters cut short.
                        state_ = State::discard;
                    }
                } else if (is_final_byte(character)) {
                    state_ = State::text;
                    run_sequence(character);
                } else {
                    end_sequence_with(character);
                }
                break;
            case State::discard:
                if (is_final_byte(character)) {
                    state_ = State::text;
                } else if (!is_parameter_byte(character)) {
                    end_sequence_with(character);
                }
                break;
        }
    }
}

// A control code or a high byte inside a sequence ends it unfinished; the byte itself counts.
void AnsiInterpreter::end_sequence_with(char character) {
    state_ = State::text;
    if (character == escape) {
        state_ = State::escape;
    } else {
        take_text(character);
    }
}

// Moves a cursor that is outside the window to the nearest window row and keeps its column. With a
// window of rows 1 to 23, row 25 becomes 23.
void AnsiInterpreter::keep_cursor_in_window() {
    int row = screen_.cursor_row();
    if (row < screen_.window_top() || row > screen_.window_bottom()) {
        screen_.move_cursor(std::clamp(row, screen_.window_top(), screen_.window_bottom()),
                            screen_.cursor_column());
    }
}

void AnsiInterpreter::take_text(char character) {
    keep_cursor_in_window();
    switch (character) {
        case '\r':
            screen_.carriage_return();
            break;
        case '\n': {
            // A line feed alone keeps the column, as on the PC's console.
            int column = screen_.cursor_column();
            // The column is read before the break and the row after it, since line_break may
            // change both.
            screen_.line_break();
            screen_.move_cursor(screen_.cursor_row(), column);
            break;
        }
        case '\b':
            screen_.move_cursor(screen_.cursor_row(), screen_.cursor_column() - 1);
            break;
        case '\t':
            // Stops are at columns 1, 9, 17 and so on. Column 8 gives 7 / 8 * 8 + 8 + 1 = 9, and
            // column 9 gives 8 + 8 + 1 = 17.
            screen_.move_cursor(
                screen_.cursor_row(),
                (screen_.cursor_column() - 1) / tab_width * tab_width + tab_width + 1);
            break;
        case '\a':
            break;
        default:
            screen_.write(std::string_view(&character, 1));
            break;
    }
}

void AnsiInterpreter::run_sequence(char final_byte) {
    // Empty parameters pass this test, so a bare ESC[m or ESC[K still runs, while ESC[?7h is
    // dropped whole.
    if (!std::all_of(parameters_.begin(), parameters_.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == ';'; })) {
        return;  // private or intermediate bytes: a sequence of some other terminal
    }
    const std::vector<int> numbers = parse_numbers(parameters_);
    // A missing or zero count means 1, so ESC[A moves up one row. The m, J and K commands read the
    // raw numbers instead, because 0 has a meaning of its own there.
    const int count = std::max(numbers[0], 1);
    const int top = screen_.window_top();
    const int bottom = screen_.window_bottom();
    // Must come before row and column are read, so that the relative moves and the save start from
    // a place inside the window.
    keep_cursor_in_window();
    const int row = screen_.cursor_row();
    const int column = screen_.cursor_column();
    switch (final_byte) {
        case 'm':
            select_graphic_rendition(numbers);
            break;
        case 'H':
        case 'f':
            // The row counts from the top of the screen, not of the window, and is then clamped:
            // in a window of rows 3 to 23, ESC[1;10H goes to row 3, column 10.
            screen_.move_cursor(std::clamp(count, top, bottom),
                                numbers.size() > 1 ? std::max(numbers[1], 1) : 1);
            break;
        case 'A':
            screen_.move_cursor(std::clamp(row - count, top, bottom), column);
            break;
        case 'B':
            screen_.move_cursor(std::clamp(row + count, top, bottom), column);
            break;
        case 'C':
            screen_.move_cursor(row, column + count);
            break;
        case 'D':
            screen_.move_cursor(row, column - count);
            break;
        case 's':
            saved_row_ = row;
            saved_column_ = column;
            break;
        case 'u':
            // Clamped again because the window may have changed since the save. With nothing
            // saved, the position is row 1, column 1, brought into the window.
            screen_.move_cursor(std::clamp(saved_row_, top, bottom), saved_column_);
            break;
        case 'J':
            // Only the form with 2 clears, and it clears the window alone; other values do
            // nothing.
            if (numbers[0] == 2) {
                screen_.clear_window();
            }
            break;
        case 'K':
            if (numbers[0] == 0) {
                screen_.clear_to_end_of_line();
            }
            break;
        default:
            break;
    }
}

void AnsiInterpreter::select_graphic_rendition(const std::vector<int>& numbers) {
    // Codes apply from left to right, so a later one overrides an earlier one: 0;1;31 resets, then
    // sets bold, then colour 1. For 38;5;5;1 the index jumps from 0 to 2 and the loop steps to 3,
    // so only the last 1 takes effect, as bold.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int number = numbers[i];
        if (number == 0) {
            foreground_ = 7;
            background_ = 0;
            bold_ = blink_ = reverse_ = false;
        } else if (number == 1) {
            bold_ = true;
        } else if (number == 5) {
            blink_ = true;
        } else if (number == 7) {
            reverse_ = true;
        } else if (number == 22) {
            bold_ = false;
        } else if (number == 25) {
            blink_ = false;
        } else if (number == 27) {
            reverse_ = false;
        } else if (number >= 30 && number <= 37) {
            foreground_ = number - 30;
        } else if (number == 39) {
            foreground_ = 7;
        } else if (number >= 40 && number <= 47) {
            background_ = number - 40;
        } else if (number == 49) {
            background_ = 0;
        } else if ((number == 38 || number == 48) && i + 1 < numbers.size()) {
            // Colours of later terminals: skip their arguments so that a 5 there is no blink.
            i += numbers[i + 1] == 5 ? 2 : numbers[i + 1] == 2 ? 4 : 1;
        }
    }
    apply_rendition();
}

// Works on copies, so the stored colours stay unswapped and turning reverse off brings them back.
void AnsiInterpreter::apply_rendition() {
    int shown_foreground = pc_colour_of_ansi(foreground_);
    int shown_background = pc_colour_of_ansi(background_);
    if (reverse_) {
        std::swap(shown_foreground, shown_background);
    }
    // After the swap on purpose of effect: bold brightens whichever colour ends up in front, which
    // under reverse is the stored background.
    if (bold_) {
        shown_foreground += 8;
    }
    std::uint8_t attribute = pc_attribute(shown_foreground, shown_background);
    // Blink is the top bit of the attribute byte, added once the colours are packed.
    if (blink_) {
        attribute = static_cast<std::uint8_t>(attribute | 0x80);
    }
    screen_.set_attribute(attribute);
}

}  // namespace sandmyre
