// The console of sandtool: plain lines and PC text colours written to the sysop's terminal, and
// console_input, the tool's one way of reading a reply. The tool's texts are CP437, as the game's
// files are; they are shown as their Unicode characters in UTF-8, control codes as "?" (as the
// door shows the game's files to its callers), and what the sysop types in UTF-8 is stored as
// CP437.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace sandmyre {

// Thrown by console_input when the input has ended (Ctrl-D, standard input closed), so that the
// tool stops instead of asking for ever.
struct InputEnded {};

enum class InputKind {
    text,
    whole_number,    // -32768 to 32767; a fraction is rounded, halves to even
    floating_point,  // any number of single precision's range; a fraction is kept
};

struct ConsoleReply {
    std::string text;   // blanks trimmed, a quoted reply without its quotes
    double number = 0;  // the value of a number kind; 0 for an empty reply and for text
};

// What the sysop typed, in the game's character set: a character CP437 lacks becomes "?", and a
// byte that is not UTF-8 is taken as the CP437 byte it already is.
std::string cp437_of_utf8(std::string_view typed);

// The value a line typed in UTF-8 makes, by console_input's rules, or nothing when console_input
// would ask again. Texts come back in CP437.
std::optional<ConsoleReply> read_reply(std::string_view typed, InputKind kind);

// True when a reply is the one letter `capital`, in either case.
bool is_letter(std::string_view reply, char capital);

// The ANSI sequence that sets a PC text colour (0 to 15) on black.
std::string pc_colour_sequence(int pc_colour);

class ToolConsole {
  public:
    ToolConsole(std::istream& input, std::ostream& output);

    // Writes the text and ends the line.
    void print(std::string_view text);
    void empty_line();
    // A PC text colour (0 to 15) on black.
    void set_colour(int pc_colour);
    void clear_screen();
    // Back to the terminal's own colours, everything written out.
    void reset_colour();

    // Shows the prompt (and "? " when asked for), reads one line and returns it when it is one
    // value of the kind; any other reply gets "Redo from start" and the prompt again.
    // Throws InputEnded at the end of the input.
    ConsoleReply console_input(std::string_view prompt, InputKind kind, bool question_mark);

  private:
    void write(std::string_view text);

    std::istream& input_;
    std::ostream& output_;
};

}  // namespace sandmyre
