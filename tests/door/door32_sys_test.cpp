// DOOR32.SYS as real writers lay it out (CR LF or LF, blanks after values, lines left out), the
// values that are errors, and the file's name in either case.
#include <gtest/gtest.h>

#include "door/door32_sys.h"
#include "platform/door_error.h"

namespace sandmyre {
namespace {

// The eleven lines with CR LF after each; the tests change what they are about.
std::string door32_lines(std::initializer_list<std::string_view> lines,
                         std::string_view line_break = "\r\n") {
    // The last line gets a line break too: {"2", "5"} becomes "2\r\n5\r\n". A case about a file
    // that ends without one has to spell out its text by hand.
    std::string file;
    for (const std::string_view line : lines) {
        file += std::string(line) + std::string(line_break);
    }
    return file;
}

}  // namespace

// Failures show every field.
void PrintTo(const Door32Info& info, std::ostream* out) {
    *out << "{comm type " << info.comm_type << ", handle " << info.comm_handle << ", baud \""
         << info.baud_rate << "\", name \"" << info.caller_name << "\", " << info.graphics_mode
         << ", " << info.minutes_left << " minutes, node " << info.node_number << "}";
}

namespace {

struct Door32Case {
    const char* name;
    std::string file;
    Door32Info expected;
};

class Door32Layouts : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Layouts, YieldWhatTheDoorNeeds) {
    // The reader gets the text itself; the name beside it is what an error would report. A
    // DoorError thrown here is not caught by the test, so GoogleTest counts it as a failure.
    EXPECT_EQ(read_door32_sys("DOOR32.SYS", GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, Door32Layouts,
    ::testing::Values(
        Door32Case{"TelnetSocketCrLf",
                   door32_lines({"2", "5", "38400", "Host BBS 1.20", "17", "Joe Caller", "JOEY",
                                 "100", "45", "1", "3"}),
                   {2, 5, "38400", "Joe Caller", "COLOR", 45, 3}},
        Door32Case{
            "StandardIoLfOnlyHandleZero",
            door32_lines({"0", "0", "0", "Host 2", "1", "Ann Other", "ANN", "20", "60", "1", "1"},
                         "\n"),
            {0, 0, "0", "Ann Other", "COLOR", 60, 1}},
        Door32Case{
            "TelnetTypeWithHandleMinusOne",
            door32_lines({"2", "-1", "115200", "Host", "2", "Ann", "A", "10", "30", "1", "2"}),
            {2, -1, "115200", "Ann", "COLOR", 30, 2}},
        Door32Case{"SerialAsciiCaller",
                   door32_lines({"1", "3", "19200", "Host", "4", "Bob Smith", "BOB", "50", "90",
                                 "0", "1"}),
                   {1, 3, "19200", "Bob Smith", "MONO", 90, 1}},
        Door32Case{"BlanksAfterEveryValue",
                   door32_lines({"2 ", " 7  ", "57600 ", "Host ", "1 ", "  Bob Smith  ", "BOB ",
                                 "20 ", "12 ", "2 ", " 4 "}),
                   {2, 7, "57600", "Bob Smith", "COLOR", 12, 4}},
        Door32Case{"NodeLineMissingAndNoFinalLineBreak",
                   "2\r\n9\r\n38400\r\nHost\r\n1\r\nCarol\r\nC\r\n10\r\n20\r\n1",
                   {2, 9, "38400", "Carol", "COLOR", 20, 0}},
        Door32Case{
            "HandleOfLineSevenWhenTheRealNameIsEmpty",
            door32_lines({"2", "4", "0", "Host", "1", "   ", "SHADOW", "10", "30", "1", "5"}),
            {2, 4, "0", "SHADOW", "COLOR", 30, 5}},
        Door32Case{"OnlySevenLines",
                   door32_lines({"2", "4", "0", "Host", "1", "", "SHADOW"}),
                   {2, 4, "0", "SHADOW", "MONO", 0, 0}},
        Door32Case{"AvatarRipAndMaxGfxAreAnsi",
                   door32_lines({"2", "4", "0", "Host", "1", "Dee", "D", "10", "30", "4", "1"}),
                   {2, 4, "0", "Dee", "COLOR", 30, 1}},
        Door32Case{
            "LocalCallMayLeaveTheHandleOut",
            door32_lines({"0", "", "0", "Host", "1", "Sysop", "SYSOP", "255", "999", "1", "0"}),
            {0, -1, "0", "Sysop", "COLOR", 999, 0}},
        Door32Case{"LinesAfterTheEleventhAreIgnored",
                   door32_lines({"2", "6", "0", "Host", "1", "Eve", "E", "10", "30", "1", "8",
                                 "extra", "more"}),
                   {2, 6, "0", "Eve", "COLOR", 30, 8}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct BadDoor32Case {
    const char* name;
    std::string file;
    // The complete text of the error's reason, so a change of wording in the reader has to be made
    // here as well.
    std::string reason;
};

class Door32Errors : public ::testing::TestWithParam<BadDoor32Case> {};

TEST_P(Door32Errors, NameTheFileTheLineAndTheTextFound) {
    try {
        // The result is dropped because these files must not yield one.
        read_door32_sys("nodes/door32.sys", GetParam().file);
        // Reached when the reader returns normally; without it a file accepted by mistake would
        // pass the test unnoticed.
        FAIL() << "no error";
    } catch (const DoorError& error) {
        // Just DoorError is caught. An exception of an unrelated type leaves the test body, and
        // GoogleTest reports that as a failure.
        EXPECT_EQ(error.number(), error_number::input_past_end);
        // The name must come back as it was passed in, with its directory and its lower case.
        EXPECT_EQ(error.file(), "nodes/door32.sys");
        EXPECT_EQ(error.reason(), GetParam().reason);
    }
}

// The endings shared by the reasons below. Two char pointers cannot be added, so the table wraps
// the text before them in std::string.
constexpr const char* not_a_comm_type = ", not 0 (local), 1 (serial) or 2 (telnet)";
constexpr const char* not_a_handle = ", not the number of a descriptor";

INSTANTIATE_TEST_SUITE_P(
    Values, Door32Errors,
    ::testing::Values(
        BadDoor32Case{"CommTypeSeven", door32_lines({"7", "5", "0", "Host", "1", "Joe"}),
                      std::string("line 1 (the comm type) holds \"7\"") + not_a_comm_type},
        BadDoor32Case{"CommTypeBelowZero", door32_lines({"-1", "5"}),
                      std::string("line 1 (the comm type) holds \"-1\"") + not_a_comm_type},
        BadDoor32Case{"CommTypeInWords", door32_lines({"TELNET", "5"}),
                      std::string("line 1 (the comm type) holds \"TELNET\"") + not_a_comm_type},
        BadDoor32Case{"EmptyFile", "",
                      std::string("line 1 (the comm type) holds nothing") + not_a_comm_type},
        BadDoor32Case{
            "JunkIsShownWithoutItsControlsAndCut",
            door32_lines({"\x1b[2J" + std::string(40, '9') + "\x07"}),
            "line 1 (the comm type) holds \"" + std::string(28, '9') + "\"" + not_a_comm_type},
        BadDoor32Case{
            "OnlyControlCodes", door32_lines({"\x1b[2J\x07"}),
            std::string("line 1 (the comm type) holds only control codes") + not_a_comm_type},
        BadDoor32Case{"SocketHandleInWords", door32_lines({"2", "abc", "38400"}),
                      std::string("line 2 (the comm handle) holds \"abc\"") + not_a_handle},
        BadDoor32Case{"SerialHandleMissing", door32_lines({"1"}),
                      std::string("line 2 (the comm handle) holds nothing") + not_a_handle},
        BadDoor32Case{"HandleWithATail", door32_lines({"2", "5x"}),
                      std::string("line 2 (the comm handle) holds \"5x\"") + not_a_handle},
        BadDoor32Case{
            "HandleTooBig", door32_lines({"2", "99999999999"}),
            std::string("line 2 (the comm handle) holds \"99999999999\"") + not_a_handle}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre
