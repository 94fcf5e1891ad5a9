// A drop file's type from BOARD.TXT, else from the file's name, else from its shape; and the
// error that tells a file the door knows by neither.
#include <gtest/gtest.h>

#include "door/drop_file_type.h"
#include "platform/door_error.h"
#include "tests/door/drop_file_lines.h"
#include "tests/door_error_of.h"

namespace sandmyre::testing {
namespace {

// The shapes, each as its BBS writes it.
const std::string door_sys = drop_lines({{1, "COM1:"}, {2, "2400"}, {10, "JOE CALLER"}}, 52);
// Has no COM text at all: the numbers on the first two lines are what sets this shape apart.
const std::string door32_sys = drop_lines({{1, "2"}, {2, "5"}, {6, "Joe Caller"}}, 11);
const std::string dorinfo = drop_lines({{1, "MY BBS"}, {4, "COM2"}, {7, "JOE"}, {8, "CALLER"}}, 13);
const std::string callinfo = drop_lines({{1, "JOE CALLER"}, {28, "REMOTE"}, {29, "COM1"}}, 31);
const std::string sfdoors =
    drop_lines({{1, "7"}, {2, "JOE CALLER"}, {5, "2400"}, {10, "TRUE"}}, 20);
// A fixed record without line ends: 11 + 1 + 116 = 128 bytes, with the Y at offset 11.
const std::string pcboard_sys = std::string(11, ' ') + "Y" + std::string(116, ' ');

struct TypeCase {
    const char* name;
    std::string path;
    std::string bytes;
    std::string type;
};

class DropFileType : public ::testing::TestWithParam<TypeCase> {};

// Calls the function with a path and bytes in memory, so no file needs to exist under these paths.
TEST_P(DropFileType, ComesFromTheNameElseTheShape) {
    EXPECT_EQ(drop_file_type(GetParam().path, GetParam().bytes), GetParam().type);
}

// Folders and case do not matter to the name, and DORINFO may carry no digit, one or two. Three
// digits make DORINFO123.DEF an unknown name, so its contents decide and it is GAP.
// "door32.sys.copy" is likewise known by its shape alone, and the PCBOARD.SYS shape still holds
// with four more bytes after the 128.
INSTANTIATE_TEST_SUITE_P(
    Files, DropFileType,
    ::testing::Values(
        TypeCase{"DoorSys", "DOOR.SYS", door_sys, "GAP"},
        TypeCase{"DoorSysInSmallLetters", "door.sys", door_sys, "GAP"},
        TypeCase{"DoorSysInANodesFolder", "/bbs/node2/Door.Sys", door_sys, "GAP"},
        TypeCase{"Door32Sys", "door32.sys", door32_sys, "DOOR32"},
        TypeCase{"DorinfoOfNodeOne", "DORINFO1.DEF", dorinfo, "QBBS"},
        TypeCase{"DorinfoOfNodeTwelveInSmallLetters", "dorinfo12.def", dorinfo, "QBBS"},
        TypeCase{"DorinfoWithoutNumber", "DORINFO.DEF", dorinfo, "QBBS"},
        TypeCase{"Callinfo", "CALLINFO.BBS", callinfo, "WILDCAT"},
        TypeCase{"Sfdoors", "SFDOORS.DAT", sfdoors, "SPITFIRE"},
        TypeCase{"Pcboard", "PCBOARD.SYS", pcboard_sys, "PCB"},
        // The name decides even where the shape is another's: its reader then says what is wrong.
        TypeCase{"DoorSysHoldingAnotherShape", "DOOR.SYS", callinfo, "GAP"},
        TypeCase{"NameOfANodeButNoDorinfo", "DORINFO123.DEF", door_sys, "GAP"},
        TypeCase{"ShapeOfDoorSys", "node1.drop", door_sys, "GAP"},
        TypeCase{"ShapeOfDoorSysHandingOverASocket", "drop.txt",
                 drop_lines({{1, "COM0:SOCKET7"}, {10, "JOE"}}), "GAP"},
        TypeCase{"ShapeOfDoor32Sys", "door32.sys.copy", door32_sys, "DOOR32"},
        TypeCase{"ShapeOfDorinfo", "node1.drop", dorinfo, "QBBS"},
        TypeCase{"ShapeOfCallinfo", "node1.drop", callinfo, "WILDCAT"},
        TypeCase{"ShapeOfCallinfoAtALocalLogon", "node1.drop",
                 drop_lines({{1, "SYSOP"}, {28, "LOCAL"}}), "WILDCAT"},
        TypeCase{"ShapeOfSfdoors", "node1.drop", sfdoors, "SPITFIRE"},
        TypeCase{"ShapeOfPcboardSys", "node1.drop", pcboard_sys + "more", "PCB"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(DropFileType, AFileOfNoKnownNameOrShapeIsAnErrorNamingItsFirstLine) {
    // Three ways to fit nothing: plain junk, no bytes at all, and a DORINFO text that ends before
    // its port under an extension the door does not know.
    const std::pair<std::string, std::string> files[] = {
        {"drop.txt", "JUNK\r\nMORE\r\n"},
        {"node1.drop", ""},
        {"DORINFO1.BAK", dorinfo.substr(0, dorinfo.find("COM2"))},
    };
    for (const auto& file : files) {
        // Plain references, because the lambda below captures them and structured bindings cannot
        // be captured before C++20.
        const std::string& path = file.first;
        const std::string& bytes = file.second;
        const std::optional<DoorError> error = door_error_of([&] { drop_file_type(path, bytes); });
        // Must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->number(), error_number::input_past_end);
        // For the empty file find returns npos and substr gives an empty string, which the
        // expected message turns into "nothing" without quotes.
        const std::string first_line = bytes.substr(0, bytes.find('\r'));
        EXPECT_EQ(std::string(error->what()),
                  path + ": line 1 holds " +
                      (first_line.empty() ? "nothing" : "\"" + first_line + "\"") +
                      ", where a DOOR.SYS has COM0: to COM4: and a DOOR32.SYS 0, 1 or 2: the "
                      "door knows the file neither by its name nor by its shape (the first line "
                      "of BOARD.TXT may name its type: GAP, DOOR32, QBBS, WILDCAT, SPITFIRE or "
                      "PCB)");
    }
}

// Only case is forgiven. Blanks are not trimmed, so "QBBS " and " GAP" name no type, just as an
// empty line or an unknown word does; the result is the type in capitals.
TEST(BoardType, IsOneOfTheTypesInAnyCaseOrNone) {
    const std::pair<std::string_view, std::optional<std::string>> lines[] = {
        {"GAP", "GAP"},          {"qbbs", "QBBS"},         {"Door32", "DOOR32"},
        {"WILDCAT", "WILDCAT"},  {"spitfire", "SPITFIRE"}, {"PCB", "PCB"},
        {"QBBS ", std::nullopt}, {"", std::nullopt},       {"MYSTIC", std::nullopt},
        {" GAP", std::nullopt},
    };
    for (const auto& [line, type] : lines) {
        EXPECT_EQ(board_type_named(line), type) << line;
    }
}

}  // namespace
}  // namespace sandmyre::testing
