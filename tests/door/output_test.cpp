// The output operations, byte for byte: what a caller receives in ANSI and in plain mode, what a
// local call sends (nothing), and what the local screen shows.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "door/output.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// Local is a mode of its own here, though the call keeps it in a separate flag from the colour
// setting.
enum class Mode { ansi, plain, local };

// A call that has not been run: the output operations used directly.
struct OutputCall : DoorSession {
    // The line is opened in local mode too, so that an empty result there proves the door held the
    // text back and not that it had nowhere to send it.
    explicit OutputCall(Mode mode) {
        call.setup.local_mode = mode == Mode::local;
        set_ansi_colour(call, mode == Mode::ansi);
        call.line.serial = platform.serial_ports.open({.port = 1}).line;
    }
};

struct OutputCase {
    const char* name;
    Mode mode;
    // Takes the functions below, which get nothing but the call and so leave it to the mode to
    // decide what is sent.
    void (*show)(Call&);
    std::string expected;
};

class OutputBytes : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputBytes, CallerReceivesExactly) {
    OutputCall session(GetParam().mode);
    GetParam().show(session.call);
    send_pending_output(session.call);  // as the door does before it waits
    EXPECT_EQ(session.received(), GetParam().expected);
}

void yellow_line(Call& call) {
    print_in_colour(call, "HELLO", Colour::yellow);
    print_line(call);
}
void empty_line(Call& call) {
    print_line(call);
}
void cleared(Call& call) {
    clear_screen(call);
}
// Ends with a print_line that names no colour, to show that its text joins the white of B without
// another sequence.
void two_colours(Call& call) {
    print_in_colour(call, "A", Colour::red);
    print_in_colour(call, "B", Colour::white);
    print_line(call, "C");
}

// The same function under several modes isolates what the mode changes: yellow_line gives a
// sequence and text, text alone, or nothing. No sequence resets the colour at the line's end, and
// clearing sends nothing to a plain caller.
INSTANTIATE_TEST_SUITE_P(
    Modes, OutputBytes,
    ::testing::Values(OutputCase{"PlainYellowLine", Mode::plain, yellow_line, "HELLO\r\n"},
                      OutputCase{"AnsiYellowLine", Mode::ansi, yellow_line,
                                 "\x1b[1;33;40mHELLO\r\n"},
                      OutputCase{"LocalSendsNothing", Mode::local, yellow_line, ""},
                      OutputCase{"EmptyLineIsCrLf", Mode::ansi, empty_line, "\r\n"},
                      OutputCase{"PlainClearSendsNothing", Mode::plain, cleared, ""},
                      OutputCase{"AnsiClear", Mode::ansi, cleared, "\x1b[2J\x1b[H"},
                      OutputCase{"PrintLineKeepsColourAndAddsText", Mode::ansi, two_colours,
                                 "\x1b[1;31;40mA\x1b[1;37;40mBC\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LocalScreen, ShowsColoursAndScrollsOnlyTheTextWindow) {
    OutputCall session(Mode::local);
    ScreenModel& screen = session.call.screen();
    screen.set_window(1, 23);
    // Row 25 lies outside the window of rows 1 to 23, so this text has to survive the scrolling.
    screen.move_cursor(25, 1);
    screen.write("STATUS");
    // Back into the window before printing, or the text would start behind STATUS.
    screen.move_cursor(1, 1);
    print_in_colour(session.call, "RED", Colour::red);
    EXPECT_EQ(screen.cell(1, 1).attribute, pc_attribute(pc_colour::light_red, pc_colour::black));
    print_line(session.call);
    for (int i = 0; i < 30; ++i) {
        print_line(session.call, "LINE " + std::to_string(i));
    }
    EXPECT_EQ(session.screen_row(22), "LINE 29");
    EXPECT_EQ(session.screen_row(23), "");
    EXPECT_EQ(session.screen_row(25), "STATUS");
    // print_line keeps the colour of the last print_in_colour.
    EXPECT_EQ(screen.cell(22, 1).attribute, pc_attribute(pc_colour::light_red, pc_colour::black));
}

// 85 characters fill the 80 columns of the first row and leave five for the second; no character
// is lost at the edge.
TEST(LocalScreen, LongTextWrapsAtColumnEighty) {
    OutputCall session(Mode::local);
    print_line(session.call, std::string(85, 'X'));
    EXPECT_EQ(session.screen_row(1), std::string(80, 'X'));
    EXPECT_EQ(session.screen_row(2), "XXXXX");
}

// Uses a plain call, to which clearing sends no bytes, so the local screen must be emptied
// independently of what the caller gets.
TEST(LocalScreen, ClearScreenEmptiesTheWindowAndHomesTheCursor) {
    OutputCall session(Mode::plain);
    ScreenModel& screen = session.call.screen();
    screen.set_window(1, 23);
    print_line(session.call, "SOMETHING");
    clear_screen(session.call);
    EXPECT_EQ(session.screen_row(1), "");
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
}

}  // namespace
}  // namespace sandmyre::testing
