// The BBS's drop files in their five formats as a table of cases, the caller's name cleaned of
// what a terminal would act on, and the values of the port files.
#include <gtest/gtest.h>

#include "door/drop_file_text.h"
#include "door/drop_files.h"
#include "tests/door/drop_file_lines.h"

namespace sandmyre::testing {
namespace {

// Passes drop file text in each format to read_drop_file_text and compares caller, graphics, logon
// and port, then tests the name cleaning and the port file values by direct calls. Four formats go
// by line number, so drop_lines builds their files from pairs of line and text. The PCB format
// goes by byte position, so this helper lays out its record.
std::string pcb_record(std::string_view name, char graphics, std::string_view node, char port) {
    // Blanks stand in for what no case sets. The positions below count from 0 and hold as long as
    // nothing shifts the record.
    std::string record(128, ' ');
    // Replacing as many bytes as the name has overwrites in place and keeps the length at 128. A
    // name over 41 bytes would reach the port at 125.
    record.replace(84, name.size(), name);
    record[11] = graphics;
    // The text "local" here makes the logon local, and the port then reads "0" even if the record
    // says '1'.
    record.replace(18, node.size(), node);
    record[125] = port;
    return record;
}

struct DropCase {
    const char* name;
    std::string bbs_type;
    std::string file;
    std::string caller_name;
    // WILDCAT hands its line on as it stands, so "COLOR " keeps its blank and a missing line gives
    // "". The other formats yield COLOR or MONO.
    std::string graphics_mode;
    bool local_logon;
    std::string port_text;
};

class DropFileFormats : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropFileFormats, YieldCallerGraphicsLogonAndPort) {
    const DropCase& drop = GetParam();
    const DropFileInfo info = read_drop_file_text(drop.bbs_type, drop.file, "DROP.FILE");
    EXPECT_EQ(info.caller_name, drop.caller_name);
    EXPECT_EQ(info.graphics_mode, drop.graphics_mode);
    EXPECT_EQ(info.local_logon, drop.local_logon);
    EXPECT_EQ(info.port_text, drop.port_text);
}

// A missing graphics line means COLOR for QBBS but MONO for GAP and SPITFIRE. The binary case
// passes its length, 5, because a string built from the bare literal would end at the NUL after
// JOE.
INSTANTIATE_TEST_SUITE_P(
    Formats, DropFileFormats,
    ::testing::Values(
        DropCase{"Wildcat", "WILDCAT",
                 drop_lines({{1, "  JOE CALLER  "}, {6, "COLOR"}, {29, "COM2"}}), "JOE CALLER",
                 "COLOR", false, "2"},
        DropCase{"WildcatColourWithTrailingBlankIsNeither", "WILDCAT",
                 drop_lines({{1, "JOE"}, {6, "COLOR "}, {29, "COM1"}}), "JOE", "COLOR ", false,
                 "1"},
        DropCase{"WildcatLocal", "WILDCAT",
                 drop_lines({{1, "SYSOP"}, {6, "MONO"}, {28, "LOCAL"}, {29, "COM1"}}), "SYSOP",
                 "MONO", true, "0"},
        DropCase{"WildcatUnknownPortStays", "WILDCAT", drop_lines({{1, "JOE"}, {29, "COM9"}}),
                 "JOE", "", false, "COM9"},
        DropCase{"Qbbs", "QBBS",
                 drop_lines({{4, "COM3"}, {7, " JOE "}, {8, " CALLER "}, {10, "  1"}}),
                 "JOE CALLER", "COLOR", false, "3"},
        DropCase{"QbbsZeroIsMono", "QBBS",
                 drop_lines({{4, "COM1"}, {7, "JOE"}, {8, "CALLER"}, {10, " 0"}}), "JOE CALLER",
                 "MONO", false, "1"},
        DropCase{"QbbsComZeroIsLocalNameStillRead", "QBBS",
                 drop_lines({{4, "COM0"}, {7, "JOE"}, {8, "CALLER"}}), "JOE CALLER", "COLOR", true,
                 "0"},
        DropCase{"Spitfire", "SPITFIRE",
                 drop_lines({{2, " ANN "}, {5, "2400"}, {6, "4"}, {10, "TRUE"}}), "ANN", "COLOR",
                 false, "4"},
        DropCase{"SpitfireZeroSpeedIsLocal", "SPITFIRE",
                 drop_lines({{2, "ANN"}, {5, "0"}, {6, "1"}, {10, "FALSE"}}), "ANN", "MONO", true,
                 "0"},
        DropCase{"SpitfireUnknownPortIsEmpty", "SPITFIRE",
                 drop_lines({{2, "ANN"}, {5, "9600"}, {6, "7"}}), "ANN", "MONO", false, ""},
        DropCase{"Gap", "GAP", drop_lines({{1, "COM2:"}, {10, " BOB "}, {20, " gr "}}), "BOB",
                 "COLOR", false, "2"},
        DropCase{"GapNgIsMono", "GAP", drop_lines({{1, "COM1:"}, {10, "BOB"}, {20, "NG"}}), "BOB",
                 "MONO", false, "1"},
        DropCase{"GapLocal", "GAP", drop_lines({{1, "COM0:"}, {10, "BOB"}}), "BOB", "MONO", true,
                 "0"},
        DropCase{"Pcb", "PCB", pcb_record("  CAROL KING", 'y', "00003", '3'), "CAROL KING", "COLOR",
                 false, "3"},
        DropCase{"PcbLocal", "PCB", pcb_record("CAROL", 'N', "local", '1'), "CAROL", "MONO", true,
                 "0"},
        DropCase{"PcbShortFileReadsBlanks", "PCB", std::string(90, ' ') + "DAVE", "DAVE", "MONO",
                 false, ""},
        DropCase{"ShortEmptyAndBinaryFilesNeverFail", "WILDCAT", std::string("JOE\0\xff", 5),
                 std::string("JOE\0\xff", 5), "", false, ""},
        DropCase{"EmptyFile", "GAP", "", "", "MONO", false, ""},
        DropCase{"OverlongLineKeepsItsFirst255Bytes", "WILDCAT", std::string(400, 'Z') + "\r\n",
                 std::string(255, 'Z'), "", false, ""},
        DropCase{"LinesPastSixtyAreIgnored", "GAP", drop_lines({{1, "COM1:"}, {10, "BOB"}}, 100),
                 "BOB", "MONO", false, "1"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(CallerNameCleaning, LeavesNothingATerminalWouldActOn) {
    // Inputs are owned strings since one is concatenated; a view of it would dangle. ESC [31m goes
    // whole, but of the two-byte CSI just C2 9B goes and "31m" stays. A lone 9B is a letter. In
    // the last row, dropping 01 joins C2 and 9B, and dropping the inner C2 9B joins the outer
    // pair, so removal must cover pairs it has itself created.
    const std::pair<std::string, std::string_view> names[] = {
        {"JOE CALLER", "JOE CALLER"},
        {"\x1b[31mJOE\x1b[0m", "JOE"},
        {"\x1b[2J\x1b[1;1HJOE\x1b", "JOE"},
        {"\x1bOPJ\x1b[" + std::string(100, '1') + "mOE", "JOE"},
        {"J\x07O\bE\r\n\x7f\t", "JOE"},
        // The ESC goes; what followed it is plain text.
        {"\x1b]0;title\x07JOE", "]0;titleJOE"},
        // The PC's letters 128 to 159 (u umlaut, cent) are no controls.
        {"M\x81LLER \x9B", "M\x81LLER \x9B"},
        {"Jos\xC3\xA9 \xC2\xA3", "Jos\xC3\xA9 \xC2\xA3"},
        // C1 controls as UTF-8, the 8-bit CSI among them, also when a removal joins the pair.
        {"\xC2\x9B"
         "31mJOE\xC2\x85",
         "31mJOE"},
        {"A\xC2\x01\x9B\xC2\xC2\x9B\x9B", "A"},
    };
    for (const auto& [name, cleaned] : names) {
        // PrintToString escapes unprintable bytes, so a failure does not send the control codes to
        // the terminal.
        EXPECT_EQ(without_control_characters(name), cleaned) << ::testing::PrintToString(name);
    }
}

TEST(PortFiles, ValuesAreDecimalOrHexadecimalAndNothingElse) {
    // Outer blanks are ignored and &H may be in either case: &H3E8 is 3*256 + 14*16 + 8 = 1000. A
    // fraction is rounded, 3.5 to 4, and 65535 is the highest value accepted.
    const std::pair<std::string_view, int> numbers[] = {
        {"1000", 1000},    {" &H3E8 ", 1000}, {"&h2e8", 744}, {"65535", 65535},
        {"&HFFFF", 65535}, {"0", 0},          {"3.5", 4},
    };
    for (const auto& [text, value] : numbers) {
        EXPECT_EQ(port_file_value(text), value) << text;
    }
    // Both 65536 and &H10000 are one past the top. Refusal is nullopt, not 0, because "0" is a
    // valid value.
    for (const std::string_view text :
         {"&H2E8X", "COM", "", "-1", "65536", "&H10000", "&H", "&H-1", "10 20"}) {
        EXPECT_EQ(port_file_value(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace sandmyre::testing
