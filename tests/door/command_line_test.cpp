// The door's command line over a table of what hosts and sysops type: the one argument with
// options before or after it, the options' values, the character set from the environment, and
// every way a command line is refused.
#include <gtest/gtest.h>

#include "door/command_line.h"

namespace sandmyre {
namespace {

// Feeds each row's arguments and character set to parse_command_line and compares the result with
// the rest of the row. The outcome and the error text are compared for every row, the tail and the
// options just for rows that expect a run. The options come from constants that options_with
// builds by changing a fresh DoorOptions, so two spellings of one command line can share a
// constant.
struct CommandCase {
    // GoogleTest makes this part of the test's name, so it must be unique in the table and hold no
    // blanks or punctuation.
    const char* name;
    // The program's own name is left out: {"door.cfg"} gives the tail "door.cfg" with nothing
    // before it.
    std::vector<std::string> arguments;
    // Empty braces mean that no character set is given, "" that an empty one is; the rows for both
    // expect no options. The view owns nothing, so its text must outlive the tests, as a literal
    // does.
    std::optional<std::string_view> charset;
    CommandLine::Outcome outcome;
    // What remains once options and their values are taken out, joined with one blank: {"my",
    // "door.cfg"} gives "my door.cfg".
    std::string tail;
    DoorOptions options;
    // Empty unless the outcome is a usage error; then it is the whole message, compared word for
    // word.
    std::string error;
};

class CommandLines : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLines, AreReadAsTheHostMeantThem) {
    const CommandCase& expected = GetParam();
    const CommandLine read = parse_command_line(expected.arguments, expected.charset);
    EXPECT_EQ(read.outcome, expected.outcome);
    EXPECT_EQ(read.error, expected.error);
    // In the other rows tail and options are fillers: the one for {"door.cfg", "--version"} says
    // "" although an argument was given. What the parser leaves there after help, version or a
    // refusal is not tested.
    if (expected.outcome == CommandLine::Outcome::run) {
        EXPECT_EQ(read.tail, expected.tail);
        EXPECT_TRUE(read.options == expected.options);
    }
}

constexpr auto run = CommandLine::Outcome::run;
constexpr auto help = CommandLine::Outcome::help;
constexpr auto version = CommandLine::Outcome::version;
constexpr auto refused = CommandLine::Outcome::usage_error;

// The options a case expects, each set by a small change to none at all.
DoorOptions options_with(void (*change)(DoorOptions&)) {
    DoorOptions options;
    // The change is a plain function pointer, so the lambdas passed in cannot capture anything.
    // Fields they leave alone keep the values a new DoorOptions starts with.
    change(options);
    return options;
}

const DoorOptions standard_io =
    options_with([](DoorOptions& options) { options.standard_io = true; });
// Both "--socket", "5" and "--socket=5" must lead here with the tail "door.cfg": the 5 is used up
// as a value and does not join the tail.
const DoorOptions raw_socket_5_in_utf8 = options_with([](DoorOptions& options) {
    options.socket_descriptor = 5;
    options.raw_socket = true;
    options.utf8 = true;
});
// The blank in the path lies inside one argument, so the path must come through unsplit.
const DoorOptions node_3_drop_file =
    options_with([](DoorOptions& options) { options.drop_file_path = "/bbs/node 3/door32.sys"; });
// Expected for the character sets "utf-8" and "UTF8" with no option typed. LOCAL with "UTF-8" in
// the environment expects no options instead, while LOCAL with --utf8 typed is refused.
const DoorOptions utf8 = options_with([](DoorOptions& options) { options.utf8 = true; });

// Laid out by hand: clang-format 14 gives every field of a case a line of its own once the case
// holds a braced list.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    ::testing::Values(
        CommandCase{"TheOneArgumentAlone", {"/bbs/door.cfg"}, {}, run, "/bbs/door.cfg", {}, ""},
        CommandCase{"ArgumentsAreJoinedAsTheBbsGaveThem", {"my", "door.cfg"}, {}, run,
                    "my door.cfg", {}, ""},
        CommandCase{"LocalAlone", {"local"}, {}, run, "local", {}, ""},
        CommandCase{"LocalKeepsTheConsolesCharacterSet", {"LOCAL"}, "UTF-8", run, "LOCAL", {}, ""},
        CommandCase{"NoArgument", {}, {}, run, "", {}, ""},
        CommandCase{"AnOptionAfterTheArgument", {"door.cfg", "--stdio"}, {}, run, "door.cfg",
                    standard_io, ""},
        CommandCase{"AnOptionBeforeIt", {"--stdio", "door.cfg"}, {}, run, "door.cfg", standard_io,
                    ""},
        CommandCase{"ValuesAsNextArgumentsOrAfterAnEqualsSign",
                    {"--socket", "5", "door.cfg", "--raw-socket", "--utf8"}, {}, run, "door.cfg",
                    raw_socket_5_in_utf8, ""},
        CommandCase{"SocketWithEqualsSign", {"--socket=5", "--utf8", "--raw-socket", "door.cfg"},
                    {}, run, "door.cfg", raw_socket_5_in_utf8, ""},
        CommandCase{"DropFile", {"door.cfg", "--dropfile", "/bbs/node 3/door32.sys"}, {}, run,
                    "door.cfg", node_3_drop_file, ""},
        CommandCase{"DropFileWithEqualsSign", {"--dropfile=/bbs/node 3/door32.sys", "door.cfg"}, {},
                    run, "door.cfg", node_3_drop_file, ""},
        CommandCase{"CharsetUtf8", {"door.cfg"}, "utf-8", run, "door.cfg", utf8, ""},
        CommandCase{"CharsetUtf8WithoutHyphen", {"door.cfg"}, "UTF8", run, "door.cfg", utf8, ""},
        CommandCase{"CharsetCp437OrEmpty", {"door.cfg"}, "cp437", run, "door.cfg", {}, ""},
        CommandCase{"CharsetEmpty", {"door.cfg"}, "", run, "door.cfg", {}, ""},
        CommandCase{"HelpWhereverItStands", {"--bogus", "door.cfg", "--help"}, {}, help, "", {},
                    ""},
        CommandCase{"ShortHelp", {"-h"}, {}, help, "", {}, ""},
        CommandCase{"Version", {"--version"}, {}, version, "", {}, ""},
        CommandCase{"VersionBesideAnArgument", {"door.cfg", "--version"}, {}, version, "", {},
                    ""},
        CommandCase{"UnknownOption", {"door.cfg", "--bogus"}, {}, refused, "", {},
                    "unknown option --bogus"},
        CommandCase{"UnknownShortOption", {"-x", "door.cfg"}, {}, refused, "", {},
                    "unknown option -x"},
        CommandCase{"AnOptionThatOnlyBeginsLikeOne", {"--sockets", "5"}, {}, refused, "", {},
                    "unknown option --sockets"},
        CommandCase{"SocketWithoutItsNumber", {"door.cfg", "--socket"}, {}, refused, "", {},
                    "--socket needs the number of a descriptor"},
        CommandCase{"SocketOfNoNumber", {"--socket", "five", "door.cfg"}, {}, refused, "", {},
                    "--socket needs the number of a descriptor, not \"five\""},
        CommandCase{"SocketBelowZero", {"--socket=-1", "door.cfg"}, {}, refused, "", {},
                    "--socket needs the number of a descriptor, not \"-1\""},
        CommandCase{"DropFileWithoutItsPath", {"door.cfg", "--dropfile"}, {}, refused, "", {},
                    "--dropfile needs the path of the drop file"},
        CommandCase{"DropFileEmpty", {"--dropfile=", "door.cfg"}, {}, refused, "", {},
                    "--dropfile needs the path of the drop file"},
        CommandCase{"TwoLinesForOneCaller", {"--stdio", "--socket", "4", "door.cfg"}, {}, refused,
                    "", {}, "--stdio and --socket name two lines for one caller"},
        CommandCase{"LocalWithAnOption", {"LOCAL", "--utf8"}, {}, refused, "", {},
                    "LOCAL plays at the console: it takes no options"},
        CommandCase{"UnknownCharset", {"door.cfg"}, "latin1", refused, "", {},
                    "SANDMYRE_CHARSET=latin1 names no character set the door knows (UTF-8 or "
                    "CP437)"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

}  // namespace
}  // namespace sandmyre
