// The start screen: a box 45 characters wide, drawn with the PC's full, upper half and lower half
// blocks, 14 blanks in from the left.
#include "tool/start_screen.h"

#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace sandmyre {

namespace {

// Bytes of code page 437, written as escapes so that the encoding of the source does not matter.
constexpr char full_block = '\xdb';
constexpr char upper_half_block = '\xdf';
constexpr char lower_half_block = '\xdc';
constexpr std::size_t inside_width = 43;

constexpr std::string_view credit_line = "  FOR THE SYSOPS WHO KEEP THE SANDS ALIVE  ";
// A line of another length would push the right edge of the box out of place, so a changed text
// has to be padded to 43 again.
static_assert(credit_line.size() == inside_width);

// The line comes to 59 columns: 14 blanks, an edge, 43 inside and an edge. The text passed in must
// already fill the inside.
std::string banner_line(std::string_view inside) {
    return std::string(14, ' ') + full_block + std::string(inside) + full_block;
}

// An odd blank goes to the right: a text of 10 leaves 33, so 16 before it and 17 after. The text
// must not be longer than inside_width, as the subtraction is unsigned.
std::string centred(std::string_view text) {
    const std::size_t left = (inside_width - text.size()) / 2;
    return std::string(left, ' ') + std::string(text) +
           std::string(inside_width - left - text.size(), ' ');
}

}  // namespace

void start_screen(ToolConsole& console) {
    const std::string empty_inside(inside_width, ' ');
    console.clear_screen();
    console.set_colour(pc_colour::bright_white);
    console.empty_line();
    console.print(banner_line(std::string(inside_width, upper_half_block)));
    console.print(banner_line(empty_inside));
    console.print(banner_line(empty_inside));
    console.print(banner_line(centred("SANDMYRE TOOLS!")));
    console.print(banner_line(empty_inside));
    console.print(banner_line(centred("VERSION 1.0")));
    for (int line = 7; line <= 10; ++line) {
        console.print(banner_line(empty_inside));
    }
    console.print(banner_line(credit_line));
    console.print(banner_line(empty_inside));
    console.print(banner_line(std::string(inside_width, lower_half_block)));
    console.empty_line();
    console.empty_line();
    console.empty_line();
    console.set_colour(pc_colour::light_red);
    // The reply is dropped; the call is there to hold the screen until the sysop answers.
    console.console_input("                  PRESS <ENTER> TO CONTINUE!", InputKind::text, true);
}

}  // namespace sandmyre
