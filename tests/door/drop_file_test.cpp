// The BBS's drop files in their five formats, BOARD.TXT, the port files and the opening of the
// line, as a table of cases; and the start-up of a remote call from them.
#include <gtest/gtest.h>

#include "door/drop_file_text.h"
#include "door/drop_files.h"
#include "door/output.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// A text drop file whose numbered lines hold the given texts; the rest are empty.
std::string drop_lines(std::initializer_list<std::pair<int, std::string>> lines, int count = 40) {
    std::vector<std::string> all(static_cast<std::size_t>(count));
    for (const auto& [number, text] : lines) {
        all.at(static_cast<std::size_t>(number - 1)) = text;
    }
    std::string file;
    for (const std::string& line : all) {
        file += line + "\r\n";
    }
    return file;
}

std::string pcb_record(std::string_view name, char graphics, std::string_view node, char port) {
    std::string record(128, ' ');
    record.replace(84, name.size(), name);
    record[11] = graphics;
    record.replace(18, node.size(), node);
    record[125] = port;
    return record;
}

struct DropCase {
    const char* name;
    std::string bbs_type;
    std::string file;
    std::string caller_name;
    std::string graphics_mode;
    bool local_logon;
    std::string port_text;
};

class DropFileFormats : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropFileFormats, YieldCallerGraphicsLogonAndPort) {
    const DropCase& drop = GetParam();
    const DropFileInfo info = read_drop_file_text(bbs_type_of(drop.bbs_type), drop.file);
    EXPECT_EQ(info.caller_name, drop.caller_name);
    EXPECT_EQ(info.graphics_mode, drop.graphics_mode);
    EXPECT_EQ(info.local_logon, drop.local_logon);
    EXPECT_EQ(info.port_text, drop.port_text);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DropFileFormats,
    ::testing::Values(
        DropCase{"Wildcat", "WILDCAT",
                 drop_lines({{1, "  JOE CALLER  "}, {6, "COLOR"}, {29, "COM2"}}), "JOE CALLER",
                 "COLOR", false, "2"},
        DropCase{"WildcatColourWithTrailingBlankIsNeither", "",
                 drop_lines({{1, "JOE"}, {6, "COLOR "}, {29, "COM1"}}), "JOE", "COLOR ", false,
                 "1"},
        DropCase{"WildcatLocal", "WILDCAT",
                 drop_lines({{1, "SYSOP"}, {6, "MONO"}, {28, "LOCAL"}, {29, "COM1"}}), "SYSOP",
                 "MONO", true, "0"},
        DropCase{"WildcatUnknownPortStays", "WILDCAT", drop_lines({{1, "JOE"}, {29, "COM9"}}),
                 "JOE", "", false, "COM9"},
        DropCase{"QbbsLowerCaseBoard", "qbbs",
                 drop_lines({{4, "COM3"}, {7, " JOE "}, {8, " CALLER "}, {10, "  1"}}),
                 "JOE CALLER", "COLOR", false, "3"},
        DropCase{"QbbsZeroIsMono", "QBBS",
                 drop_lines({{4, "COM1"}, {7, "JOE"}, {8, "CALLER"}, {10, " 0"}}), "JOE CALLER",
                 "MONO", false, "1"},
        DropCase{"QbbsComZeroIsLocalNameStillRead", "QBBS",
                 drop_lines({{4, "COM0"}, {7, "JOE"}, {8, "CALLER"}}), "JOE CALLER", "COLOR", true,
                 "0"},
        DropCase{"QbbsWithTrailingBlankIsWildcat", "QBBS ",
                 drop_lines({{1, "WILD ONE"}, {4, "COM1"}, {29, "COM4"}}), "WILD ONE", "", false,
                 "4"},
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
        EXPECT_EQ(without_control_characters(name), cleaned) << ::testing::PrintToString(name);
    }
}

TEST(PortFiles, ValuesAreDecimalOrHexadecimal) {
    EXPECT_EQ(port_file_value("1000"), 1000);
    EXPECT_EQ(port_file_value(" &H3E8"), 1000);
    EXPECT_EQ(port_file_value("&h2e8"), 744);
    EXPECT_EQ(port_file_value("&H2E8X"), 744);
    EXPECT_EQ(port_file_value("COM"), 0);
}

// A remote call that stops right after opening its line: the caller hangs up at once.
struct OpeningCall : DoorSession {
    OpeningCall() { remote_caller("JOE CALLER", "COLOR"); }
    void open_with_port(std::string_view port_line) {
        std::string drop = game.read("DOOR.SYS");
        drop.replace(drop.find("COM1"), 4, port_line);
        game.write("DOOR.SYS", drop);
        hang_up();
        run();
    }
    const SerialSettings& opened() { return platform.serial_ports.opened().at(0); }
};

TEST(OpenSerialPort, StandardPortWithKitSettings) {
    OpeningCall session;
    session.open_with_port("COM2");
    EXPECT_EQ(session.opened().port, 2);
    EXPECT_EQ(session.opened().irq, 0);
    EXPECT_EQ(session.opened().data_bits, 0);
    EXPECT_EQ(session.opened().parity, 0);
    EXPECT_EQ(session.opened().speed, 0);
    EXPECT_EQ(session.opened().handshake, 3);
}

TEST(OpenSerialPort, PortThreeFileGivesABaseAddressAndIrq) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "1000\r\n5\r\n");
    session.open_with_port("COM3");
    EXPECT_EQ(session.opened().port, 1000);
    EXPECT_EQ(session.opened().irq, 5);
}

TEST(OpenSerialPort, PortThreeFileNamingPortFourBringsInPortFourFile) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "4\r\n0\r\n");
    session.game.write("port4.txt", "&H2E8\r\n3\r\n");
    session.open_with_port("COM3");
    EXPECT_EQ(session.opened().port, 744);
    EXPECT_EQ(session.opened().irq, 3);
}

TEST(OpenSerialPort, PortFileOfOneLineIsErrorSixtyTwo) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "1000\r\n");
    session.open_with_port("COM3");
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("ERROR 62"), std::string::npos);
}

// A remote caller whose files name no port would receive nothing and lose his day to the
// inactivity limit: the error trap instead, before the roster is read.
struct NoPortCase {
    const char* name;
    std::string board;  // BOARD.TXT, none when empty
    std::string drop_file;
    std::string detail;  // the error log's detail line
};

class DropFileNamingNoPort : public ::testing::TestWithParam<NoPortCase> {};

TEST_P(DropFileNamingNoPort, IsAnErrorNamingTheFileTheLineAndTheTextFound) {
    DoorSession session;
    session.remote_caller("JOE CALLER");
    if (!GetParam().board.empty()) {
        session.game.write("BOARD.TXT", GetParam().board + "\r\n");
    }
    session.game.write("DOOR.SYS", GetParam().drop_file);
    session.game.write("PORT3.TXT", "0\r\n4\r\n");
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER")});
    const std::string roster = session.game.read("USER.DAT");
    EXPECT_EQ(session.run(), 1);
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_EQ(session.call.phase, CallPhase::closing);
    EXPECT_EQ(session.game.read("USER.DAT"), roster);
    EXPECT_EQ(
        session.game.read("SANDMYRE.Err"),
        "SAND-MYRES! ERROR 62 on 12-22-2026 at 12:00:00\r\n    " + GetParam().detail + "\r\n");
    EXPECT_EQ(session.call.error_lines,
              std::vector<std::string>{"sandmyre: error 62 (Input past end of file): " +
                                       GetParam().detail});
}

INSTANTIATE_TEST_SUITE_P(
    Files, DropFileNamingNoPort,
    ::testing::Values(
        NoPortCase{"WildcatComFive", "", drop_lines({{1, "JOE"}, {29, "COM5"}}),
                   "DOOR.SYS: line 29 holds \"COM5\", which names no port the door knows"},
        NoPortCase{"WildcatGapStylePort", "WILDCAT", drop_lines({{1, "JOE"}, {29, "COM1:"}}),
                   "DOOR.SYS: line 29 holds \"COM1:\", which names no port the door knows"},
        NoPortCase{"WildcatJunk", "", drop_lines({{1, "JOE"}, {29, "\x1b[5m??\x07"}}),
                   "DOOR.SYS: line 29 holds \"??\", which names no port the door knows"},
        NoPortCase{"OneLineFile", "", "JOE CALLER\r\n",
                   "DOOR.SYS: line 29 holds nothing, which names no port the door knows"},
        NoPortCase{"EmptyFile", "GAP", "",
                   "DOOR.SYS: line 1 holds nothing, which names no port the door knows"},
        NoPortCase{"QbbsComNine", "QBBS", drop_lines({{4, "COM9"}, {7, "JOE"}}),
                   "DOOR.SYS: line 4 holds \"COM9\", which names no port the door knows"},
        NoPortCase{"SpitfirePortSeven", "SPITFIRE", drop_lines({{2, "JOE"}, {5, "2400"}, {6, "7"}}),
                   "DOOR.SYS: line 6 holds \"7\", which names no port the door knows"},
        NoPortCase{"GapSocketWithoutNumber", "GAP", drop_lines({{1, "COM0:SOCKET"}, {10, "JOE"}}),
                   "DOOR.SYS: line 1 holds \"COM0:SOCKET\", which names no port the door knows"},
        NoPortCase{"ShortPcboardSys", "PCB", std::string(90, ' ') + "JOE",
                   "DOOR.SYS: byte 125 holds \" \", which names no port the door knows"},
        NoPortCase{"PortThreeFileNamingNone", "", drop_lines({{1, "JOE"}, {29, "COM3"}}),
                   "PORT3.TXT: line 1 holds \"0\", which names no port the door knows"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(OpenSerialPort, NoticeOfThePortGoesToTheErrorLog) {
    OpeningCall session;
    session.platform.serial_ports.notice = "port 1000 is ttyS2, whose IRQ is 4, not 5";
    session.open_with_port("COM1");
    EXPECT_EQ(session.game.read("SANDMYRE.Err"),
              "SAND-MYRES! NOTICE port 1000 is ttyS2, whose IRQ is 4, not 5 on 12-22-2026 at "
              "12:00:00\r\n");
}

TEST(RemoteStartUp, ConfigurationAndDropFileFillTheSetup) {
    OpeningCall session;
    session.game.write("DOOR.CFG", "MY BBS\r\nx\r\ny\r\nDOOR.SYS\r\n9600\r\n77\r\n45\r\n");
    session.game.write("BOARD.TXT", "wildcat\r\n");
    session.open_with_port("COM1");
    const DoorSetup& setup = session.call.setup;
    EXPECT_EQ(setup.bbs_name, "MY BBS");
    EXPECT_EQ(setup.baud_rate, "9600");
    EXPECT_EQ(setup.daily_turns, "77");
    EXPECT_EQ(setup.caller_name, "JOE CALLER");
    EXPECT_EQ(setup.connection_label, "Current");
    // The minutes come from the configuration, whatever the drop file says; a tick has not
    // happened yet.
    EXPECT_EQ(session.call.session.minutes_left, 45);
    // An ANSI caller: the status bar's clear screen came as an escape sequence.
    EXPECT_EQ(session.received().substr(0, 4), "\x1b[2J");
}

TEST(RemoteStartUp, LocalLogonInTheDropFileNeitherOpensAPortNorTransmits) {
    OpeningCall session;
    session.game.write("DOOR.SYS", drop_lines({{1, "SYSOP"}, {6, "COLOR"}, {28, "LOCAL"}}));
    session.pause(std::chrono::minutes(5));
    session.run();
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_EQ(session.received(), "");
    EXPECT_EQ(session.call.setup.connection_label, "Local");
}

TEST(RemoteStartUp, CallerNameLosesItsControlsAndDoubleQuotes) {
    DoorSession session;
    session.remote_caller("\x1b[5mJOE\x07 \"X\"\x1b[0m", "COLOR");
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.setup.caller_name, "JOE 'X'");
}

TEST(RemoteStartUp, EmptyBoardFileIsAnError) {
    OpeningCall session;
    session.game.write("BOARD.TXT", "");
    session.open_with_port("COM1");
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("ERROR 62"), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
