// The markup printer, byte for byte: each colour its own sequence, values taken as they stand,
// text before a line's first colour sent with the line's end in the colour last used.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "door/markup.h"
#include "door/output.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// The call is never run, so the port that a run would open from the drop file is opened here by
// hand.
struct MarkupCall : DoorSession {
    explicit MarkupCall(bool ansi) {
        set_ansi_colour(call, ansi);
        call.line.serial = platform.serial_ports.open({.port = 1}).line;
    }
    // Printed text waits in the call until it is sent; without the send, the bytes of the last
    // print could be missing from what was received.
    std::string sent() {
        send_pending_output(call);
        return received();
    }
};

struct MarkupCase {
    const char* name;
    // A plain function pointer: the lambdas of the cases convert to it only as long as they
    // capture nothing.
    void (*print)(Call&);
    std::string ansi;   // what an ANSI caller receives
    std::string plain;  // what a plain caller receives
};

class MarkupBytes : public ::testing::TestWithParam<MarkupCase> {};

// Each mode gets its own call, so neither the colour last used nor bytes already received carry
// over from one to the other.
TEST_P(MarkupBytes, CallerReceivesExactly) {
    MarkupCall ansi(true);
    GetParam().print(ansi.call);
    EXPECT_EQ(ansi.sent(), GetParam().ansi);
    MarkupCall plain(false);
    GetParam().print(plain.call);
    EXPECT_EQ(plain.sent(), GetParam().plain);
}

// Bold, a foreground colour and a black background. These are bare pointers, so an expected text
// must begin with a std::string before + can join them.
constexpr const char* red = "\x1b[1;31;40m";
constexpr const char* white = "\x1b[1;37;40m";
constexpr const char* yellow = "\x1b[1;33;40m";

// Each {} takes the next value in order, and a line feed in the markup goes out as CR LF. A value
// is not scanned again: "{red}\n{}" inside "<{}>" arrives as "<{red}?{}>", its line feed turned
// into a question mark. A colour named twice is sent twice, while text after a line break gets no
// new sequence.
INSTANTIATE_TEST_SUITE_P(
    Markups, MarkupBytes,
    ::testing::Values(
        MarkupCase{"ColoursOfOneLine", [](Call& call) { print_markup(call, "{red}(A{white}B)\n"); },
                   std::string(red) + "(A" + white + "B)\r\n", "(AB)\r\n"},
        MarkupCase{"TheSameColourTwiceIsTwoSequences",
                   [](Call& call) { print_markup(call, "{white}A = ${white}{}", "12"); },
                   std::string(white) + "A = $" + white + "12", "A = $12"},
        MarkupCase{"AValueIsNeverMarkup",
                   [](Call& call) { print_markup(call, "{white}<{}>\n", "{red}\n{}"); },
                   // and its line feed is a control code, shown harmless as any other
                   std::string(white) + "<{red}?{}>\r\n", "<{red}?{}>\r\n"},
        MarkupCase{"ValuesInTheirOrder",
                   [](Call& call) { print_markup(call, "{red}{}-{white}{}\n", "1", "2"); },
                   std::string(red) + "1-" + white + "2\r\n", "1-2\r\n"},
        MarkupCase{"TextBeforeAColourEndsItsLineWithoutASequence",
                   [](Call& call) { print_markup(call, "{yellow}A\nB{}\n", "!"); },
                   std::string(yellow) + "A\r\nB!\r\n", "A\r\nB!\r\n"},
        MarkupCase{"EmptyLinesAndAnEmptyColour",
                   [](Call& call) { print_markup(call, "\n\n{red}\n"); },
                   std::string("\r\n\r\n") + red + "\r\n", "\r\n\r\n\r\n"},
        MarkupCase{"APromptEndsWithoutALineBreak",
                   [](Call& call) { print_markup(call, "{white}=> "); }, std::string(white) + "=> ",
                   "=> "}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// NEXT has no colour of its own, so it takes the cyan left by C on the row above. Rows and columns
// count from 1, and markup colours show as the light shades, matching the bold in the sequences.
TEST(MarkupOnTheLocalScreen, TextBeforeAColourKeepsTheColourLastUsed) {
    MarkupCall session(true);
    print_markup(session.call, "{red}R{cyan}C\nNEXT\n");
    const ScreenModel& screen = session.call.screen();
    EXPECT_EQ(session.screen_row(1), "RC");
    EXPECT_EQ(session.screen_row(2), "NEXT");
    EXPECT_EQ(screen.cell(1, 1).attribute, pc_attribute(pc_colour::light_red, pc_colour::black));
    EXPECT_EQ(screen.cell(1, 2).attribute, pc_attribute(pc_colour::light_cyan, pc_colour::black));
    EXPECT_EQ(screen.cell(2, 1).attribute, pc_attribute(pc_colour::light_cyan, pc_colour::black));
}

}  // namespace
}  // namespace sandmyre::testing
