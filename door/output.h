// Terminal output: every text the game shows goes through the output line to the local screen
// (always in colour) and, unless the call is local, to the caller, preceded by an ANSI colour
// sequence for a caller whose terminal shows them.
//
// Any print may end the call (a lost carrier, a signal, the time limit or F10, served inside it,
// run close_door, which throws CallEnded), so change the call's state first, then print.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "door/call.h"

namespace sandmyre {

// What each colour of the game's text is: its name in the markup (markup.h), its colour on the
// local screen and the sequence an ANSI caller receives before text in it.
struct TextColour {
    Colour colour;
    std::string_view name;
    int palette_number;
    std::string_view ansi_sequence;
};

// In the order of Colour.
inline constexpr std::array<TextColour, 6> text_colours = {{
    {Colour::blue, "blue", pc_colour::light_blue, "\x1b[1;34;40m"},
    {Colour::green, "green", pc_colour::light_green, "\x1b[1;32;40m"},
    {Colour::cyan, "cyan", pc_colour::light_cyan, "\x1b[1;36;40m"},
    {Colour::red, "red", pc_colour::light_red, "\x1b[1;31;40m"},
    {Colour::yellow, "yellow", pc_colour::yellow, "\x1b[1;33;40m"},
    {Colour::white, "white", pc_colour::bright_white, "\x1b[1;37;40m"},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < text_colours.size(); ++i) {
            if (text_colours[i].colour != static_cast<Colour>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "text_colours stands in the order of Colour");

constexpr const TextColour& text_colour(Colour colour) {
    return text_colours[static_cast<std::size_t>(colour)];
}

// Fills the sequence table with the ANSI sequences (on) or empty texts (off).
void set_ansi_colour(Call& call, bool on);
// True when the caller is sent the ANSI sequences.
bool ansi_output_on(const Call& call);

// Shows the output line in a colour, without a line break, and empties it.
void print_in_colour(Call& call, Colour colour);
// Puts `text` into the output line and shows it in a colour.
void print_in_colour(Call& call, std::string_view text, Colour colour);

// Shows the output line and a line break, in the current colour, and empties it.
void print_line(Call& call);
void print_line(Call& call, std::string_view text);
// `count` line breaks with an empty output line.
void print_lines(Call& call, int count);

// Clears the caller's screen (ANSI callers) and the local text window. The caller's cursor goes
// to the top left as well, as the local one does.
void clear_screen(Call& call);

// An ANSI text with the cursor homed after each of its screen clears (ESC [ 2 J), as clear_screen
// homes it.
std::string with_homing_clears(std::string_view ansi);

}  // namespace sandmyre
