// The closing sequence through which every call ends, whatever ended it.
#pragma once

#include <string_view>

#include "door/call.h"

namespace sandmyre {

// Stores the records and offers the scores as the call's ending says, shows the closing lines,
// sends what the line takes of the call's last output, closes the port and ends the call by
// throwing CallEnded.
// Entered again while closing (a lost carrier, a time-out, an error), it only shows the closing
// lines: records are never stored twice.
[[noreturn]] void close_door(Call& call);

// "Closing the Door and Returning to " with the BBS's name, "Please Wait..." and an empty line
// that leaves white as the current colour; each line stands `indent` in. close_door ends with
// them; the sysop's F10 shows them first, flush left and the name in white.
void show_closing_lines(Call& call, std::string_view indent, Colour bbs_name_colour);

}  // namespace sandmyre
