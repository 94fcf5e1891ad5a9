// The tool's console: console_input's rules for one reply of each kind, and what the output
// operations write to the sysop's terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/tool/tool_fixture.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {
namespace {

// Types a whole session into the tool's console up front and compares everything it writes with an
// exact string. The table-driven test gives each row's lines to a single console_input call, then
// checks the reply's text, its number and how often the prompt came back. A row has to end with an
// acceptable line, because input that runs out throws InputEnded. The tests after the table cover
// that end of input, the question mark and the bytes sent for text, colours and clearing.
struct ReplyCase {
    std::string name;
    InputKind kind;
    std::string typed;  // lines, each ended by a line break
    std::string text;
    double number;
    int refusals;  // how many lines got "Redo from start" before the reply

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // message instead of a dump of its bytes.
    friend void PrintTo(const ReplyCase& value, std::ostream* out) { *out << value.name; }
};

class ConsoleInputTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ConsoleInputTest, TakesOneValueOfTheKindOrAsksAgain) {
    const ReplyCase& reply_case = GetParam();
    ConsoleReply reply;
    // The reply is captured by reference so that it can be checked after the session, next to the
    // output run_typed returns.
    const std::string output = run_typed(reply_case.typed, [&](ToolConsole& console) {
        reply = console.console_input("NUMBER", reply_case.kind, false);
    });
    EXPECT_EQ(reply.text, reply_case.text);
    EXPECT_EQ(reply.number, reply_case.number);
    // Typed characters are not part of the output, so the prompts follow each other directly. With
    // one refusal the whole output is "NUMBER", "Redo from start", a line break and "NUMBER"
    // again.
    std::string expected = "NUMBER";
    for (int refusal = 0; refusal < reply_case.refusals; ++refusal) {
        expected += "Redo from start\nNUMBER";
    }
    EXPECT_EQ(output, expected);
}

constexpr InputKind text = InputKind::text;
constexpr InputKind whole = InputKind::whole_number;
constexpr InputKind floating = InputKind::floating_point;

// In the whole-number rows the range is checked after rounding: 32767.5 goes to the even 32768 and
// is refused, while 2.5 becomes 2 and 2.6 becomes 3. The text keeps what was typed even where the
// number is rounded. An empty reply is accepted as 0. Each row's name becomes part of a test name,
// so it must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConsoleInputTest,
    ::testing::Values(
        ReplyCase{"BlanksTrimmed", text, "  Dusty Rose \t\n", "Dusty Rose", 0, 0},
        ReplyCase{"NoCapitals", text, "mIxEd\n", "mIxEd", 0, 0},
        ReplyCase{"EmptyText", text, "\n", "", 0, 0},
        ReplyCase{"QuotesKeepBlanksAndCommas", text, "  \"  a, b  \"  \n", "  a, b  ", 0, 0},
        ReplyCase{"QuoteLeftOpenRunsToTheEnd", text, "\"open, quote\n", "open, quote", 0, 0},
        ReplyCase{"TextAfterTheClosingQuote", text, "\"a\"b\nc\n", "c", 0, 1},
        ReplyCase{"SecondValueAfterQuotes", text, "\"a\",b\nc\n", "c", 0, 1},
        ReplyCase{"Comma", text, "a,b\nab\n", "ab", 0, 1},
        ReplyCase{"CarriageReturnOfTheLineBreak", text, "word\r\n", "word", 0, 0},
        ReplyCase{"TypedUtf8StoredAsCp437", text, "M\xc3\xbcller \xe2\x96\x88\n", "M\x81ller \xdb",
                  0, 0},
        ReplyCase{"NoCp437Character", text, "\xe2\x82\xac\n", "?", 0, 0},
        ReplyCase{"Smallest", whole, "-32768\n", "-32768", -32768, 0},
        ReplyCase{"Largest", whole, "32767\n", "32767", 32767, 0},
        ReplyCase{"TooLarge", whole, "32768\n-32769\n7\n", "7", 7, 2},
        ReplyCase{"RoundsToTooLarge", whole, "32767.5\n1\n", "1", 1, 1},
        ReplyCase{"FractionRoundedHalvesToEven", whole, "2.5\n", "2.5", 2, 0},
        ReplyCase{"FractionRounded", whole, "2.6\n", "2.6", 3, 0},
        ReplyCase{"SignAndExponents", whole, "+1E3\n", "+1E3", 1000, 0},
        ReplyCase{"ExponentWithD", whole, "-12d1\n", "-12d1", -120, 0},
        ReplyCase{"EmptyNumber", whole, "   \n", "", 0, 0},
        ReplyCase{"BlanksAroundANumber", whole, "  42  \n", "42", 42, 0},
        ReplyCase{"TextForANumber", whole, "abc\n12abc\n.\n-\n1e\n5\n", "5", 5, 5},
        ReplyCase{"QuotedNumber", whole, "\"5\"\n5\n", "5", 5, 1},
        ReplyCase{"CommaInANumber", whole, "1,000\n1000\n", "1000", 1000, 1},
        ReplyCase{"FractionKept", floating, "0.3\n", "0.3", 0.3, 0},
        ReplyCase{"PointFirst", floating, "-.5\n", "-.5", -0.5, 0},
        ReplyCase{"BeyondSinglePrecision", floating, "1e39\n1e38\n", "1e38", 1e38, 1},
        ReplyCase{"LettersForAFloat", floating, "ten\n10\n", "10", 10, 1},
        ReplyCase{"EmptyFloat", floating, "\n", "", 0, 0}),
    [](const auto& test) { return test.param.name; });

TEST(ConsoleInput, ShowsTheQuestionMarkWhenAskedFor) {
    const std::string output = run_typed("x\n", [](ToolConsole& console) {
        console.console_input("==>", InputKind::text, true);
        // The only line is used up by now, yet the prompt is written before the exception, which
        // is why AGAIN appears in the expected output.
        EXPECT_THROW(console.console_input("AGAIN", InputKind::text, false), InputEnded);
    });
    EXPECT_EQ(output, "==>? AGAIN");
}

TEST(ConsoleInput, EndOfInputEndsTheQuestionEvenAfterARefusal) {
    run_typed("letters\n", [](ToolConsole& console) {
        // The refused line leads to a second read, and that read finds the end, so no half-valid
        // reply comes back.
        EXPECT_THROW(console.console_input("MONEY", InputKind::whole_number, false), InputEnded);
    });
    // A last line without its line break is still a reply.
    run_typed("last", [](ToolConsole& console) {
        EXPECT_EQ(console.console_input("", InputKind::text, false).text, "last");
        EXPECT_THROW(console.console_input("", InputKind::text, false), InputEnded);
    });
}

TEST(ToolConsoleOutput, ShowsCp437AsUtf8AndNeverPassesAControlCodeThrough) {
    const std::string output = run_typed("", [](ToolConsole& console) {
        console.print("\xdb\xdf\xdc \x81");
        console.print("\x1b[2J");
        console.empty_line();
        // The prompt of a question goes through the same conversion as printed text, so its block
        // arrives as UTF-8 too.
        EXPECT_THROW(console.console_input("\xdb", InputKind::text, false), InputEnded);
    });
    // The escape byte of a text is a "?", as the door shows it, not the start of a sequence.
    EXPECT_EQ(output, "\u2588\u2580\u2584 \u00fc\n?[2J\n\n\u2588");
}

TEST(ToolConsoleOutput, SetsPcColoursOnBlackAndClearsTheScreen) {
    // PC colours number blue as 1 and red as 4, while the terminal's codes have red at 31 and blue
    // at 34, so the two orders differ. Colours from 9 up repeat the colour eight below with the
    // bright attribute: 12 is 8 + 4, hence 1;31.
    const std::vector<std::pair<int, std::string>> colours = {
        {1, "\x1b[0;34;40m"},  {2, "\x1b[0;32;40m"},  {3, "\x1b[0;36;40m"},  {4, "\x1b[0;31;40m"},
        {6, "\x1b[0;33;40m"},  {7, "\x1b[0;37;40m"},  {9, "\x1b[1;34;40m"},  {10, "\x1b[1;32;40m"},
        {11, "\x1b[1;36;40m"}, {12, "\x1b[1;31;40m"}, {14, "\x1b[1;33;40m"}, {15, "\x1b[1;37;40m"}};
    for (const auto& [colour, sequence] : colours) {
        // The init-capture turns the structured binding into an ordinary variable, since not every
        // compiler lets a lambda capture a binding by name.
        EXPECT_EQ(
            run_typed("", [colour = colour](ToolConsole& console) { console.set_colour(colour); }),
            sequence)
            << colour;
    }
    // Erasing the display leaves the cursor where it was, so a second sequence has to move it to
    // the top left.
    EXPECT_EQ(run_typed("", [](ToolConsole& console) { console.clear_screen(); }), "\x1b[2J\x1b[H");
    EXPECT_EQ(run_typed("", [](ToolConsole& console) { console.reset_colour(); }), "\x1b[0m");
}

}  // namespace
}  // namespace sandmyre::testing
