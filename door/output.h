// Terminal output: every text the game shows goes through the output line to the local screen
// (always in colour) and, unless the call is local, to the caller, preceded by an ANSI colour
// sequence for a caller whose terminal shows them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "door/call.h"

namespace sandmyre {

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

// A piece of a fixed block of text: shown in its colour, then followed by its line breaks.
struct ColouredText {
    std::string_view text;
    Colour colour;
    int line_breaks = 0;
};

// Shows a fixed block piece by piece, as print_in_colour and print_lines would, so that a
// screen's text reads in the code the way it stands on the screen:
//
//   constexpr ColouredText once_a_day[] = {
//       {"   SORRY!!!!", Colour::yellow, 1},
//       {"   You can only play this door", Colour::white, 1},
//       {"   once a day.", Colour::white, 2},
//   };
//   print_block(call, once_a_day);
void print_block(Call& call, std::span<const ColouredText> block);

// Clears the caller's screen (ANSI callers) and the local text window. The caller's cursor goes
// to the top left as well, as the local one does.
void clear_screen(Call& call);

// An ANSI text with the cursor homed after each of its screen clears (ESC [ 2 J), as clear_screen
// homes it.
std::string with_homing_clears(std::string_view ansi);

}  // namespace sandmyre
