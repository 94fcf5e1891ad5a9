// The opening of the line from the drop file, BOARD.TXT and the port files, the drop files that
// name no port, and the start-up of a remote call from them.
#include <gtest/gtest.h>

#include "door/drop_files.h"
#include "door/output.h"
#include "tests/door/drop_file_lines.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// A remote call that stops right after opening its line: the caller hangs up at once.
struct OpeningCall : DoorSession {
    // The later steps rely on this call leaving a DOOR.SYS with "COM1" in it, which open_with_port
    // then edits.
    OpeningCall() { remote_caller("JOE CALLER", "COLOR"); }
    // Runs the whole call, so files such as PORT3.TXT, BOARD.TXT or DOOR.CFG must be written
    // before it. The hang-up is queued ahead of run(), which lets the call end without any typing
    // from the caller.
    void open_with_port(std::string_view port_line) {
        std::string drop = game.read("DOOR.SYS");
        // Just the four characters of COM1 give way, so the rest of the drop file keeps its line
        // numbers. Were COM1 missing, find would return npos and replace would throw
        // std::out_of_range, failing the test instead of running it with an unchanged port.
        drop.replace(drop.find("COM1"), 4, port_line);
        game.write("DOOR.SYS", drop);
        hang_up();
        run();
    }
    // at(0) throws when no port was opened, so a test that expects one fails cleanly. The
    // reference points into the session's platform and must not outlive the session.
    const SerialSettings& opened() { return platform.serial_ports.opened().at(0); }
};

// No port file is written here, so the port number comes from the digit of COM2 alone. The zeros
// and the handshake of 3 are what the door passes without further configuration.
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

// For COM3 the first line of PORT3.TXT replaces the port number and the second gives the IRQ. The
// same field thus carries either a small port number or a base address: 1000 is read as decimal,
// which is 3E8 in hexadecimal.
TEST(OpenSerialPort, PortThreeFileGivesABaseAddressAndIrq) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "1000\r\n5\r\n");
    session.open_with_port("COM3");
    EXPECT_EQ(session.opened().port, 1000);
    EXPECT_EQ(session.opened().irq, 5);
}

// A 4 in PORT3.TXT is a port number, not an address, so the door goes on to the file of port 4 and
// the 0 on the second line is not the IRQ used. The file is found although its name is in small
// letters, and &H2E8 is hexadecimal: 2*256 + 14*16 + 8 = 744.
TEST(OpenSerialPort, PortThreeFileNamingPortFourBringsInPortFourFile) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "4\r\n0\r\n");
    session.game.write("port4.txt", "&H2E8\r\n3\r\n");
    session.open_with_port("COM3");
    EXPECT_EQ(session.opened().port, 744);
    EXPECT_EQ(session.opened().irq, 3);
}

// The address is there but the IRQ line is missing, so reading runs past the end of the file. The
// error must come before the port is opened, hence the check that the list of opened ports is
// empty.
TEST(OpenSerialPort, PortFileOfOneLineIsErrorSixtyTwo) {
    OpeningCall session;
    session.game.write("PORT3.TXT", "1000\r\n");
    session.open_with_port("COM3");
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("ERROR 62"), std::string::npos);
}

// A remote caller whose files name no port would receive nothing and lose his day to the
// inactivity limit, and a caller without a name could not be told from another: the error trap
// instead, before the roster is read.
struct Refusal {
    // Becomes the suffix of the test's name, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string board;  // BOARD.TXT, none when empty
    // Written as the file's name and also expected at the head of the detail, in the same case:
    // callinfo.bbs stays in small letters there.
    std::string drop_name;
    std::string drop_file;
    std::string detail;  // the error log's detail line
};

class RefusedDropFile : public ::testing::TestWithParam<Refusal> {};

// Each case runs a whole call and checks the refusal from several sides: the return value, no
// opened port, the closing phase, an untouched roster, and the same detail in both the log and the
// error lines.
TEST_P(RefusedDropFile, IsAnErrorNamingTheFileTheLineAndTheTextFound) {
    DoorSession session;
    session.remote_caller("JOE CALLER");
    if (!GetParam().board.empty()) {
        session.game.write("BOARD.TXT", GetParam().board + "\r\n");
    }
    // Points the call at the case's own file. Where that is DOOR.SYS, the write below replaces the
    // one the caller's set-up left.
    session.call.options.drop_file_path = GetParam().drop_name;
    session.game.write(GetParam().drop_name, GetParam().drop_file);
    // Matters to the COM3 case, where the 0 names no port and the error must blame PORT3.TXT
    // rather than the drop file. The other cases name no COM3.
    session.game.write("PORT3.TXT", "0\r\n4\r\n");
    // The last an entry without a name: no day is used for it either.
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER"), roster_entry("", "", 5000)});
    // Taken after the roster is written and before the run, so the later comparison shows that the
    // refused call changed not a single byte.
    const std::string roster = session.game.read("USER.DAT");
    EXPECT_EQ(session.run(), 1);
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_EQ(session.call.progress.phase, CallPhase::closing);
    EXPECT_EQ(session.game.read("USER.DAT"), roster);
    // The whole log is compared, so a second entry or another date would fail too.
    EXPECT_EQ(
        session.game.read("SANDMYRE.Err"),
        "SAND-MYRES! ERROR 62 on 12-22-2026 at 12:00:00\r\n    " + GetParam().detail + "\r\n");
    EXPECT_EQ(session.call.error_lines,
              std::vector<std::string>{"sandmyre: error 62 (Input past end of file): " +
                                       GetParam().detail});
}

// Laid out by hand: the file's name and the error's detail read best side by side.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    NoPort, RefusedDropFile,
    ::testing::Values(
        Refusal{"WildcatComFive", "", "CALLINFO.BBS", drop_lines({{1, "JOE"}, {29, "COM5"}}),
                "CALLINFO.BBS: line 29 holds \"COM5\", which names no port the door knows "
                "(expected: COM1 to COM4)"},
        Refusal{"WildcatByBoardGapStylePort", "WILDCAT", "DOOR.SYS",
                drop_lines({{1, "JOE"}, {29, "COM1:"}}),
                "DOOR.SYS: line 29 holds \"COM1:\", which names no port the door knows "
                "(expected: COM1 to COM4)"},
        Refusal{"WildcatJunk", "", "callinfo.bbs",
                drop_lines({{1, "JOE"}, {29, "\x1b[5m??\x07"}}),
                "callinfo.bbs: line 29 holds \"??\", which names no port the door knows "
                "(expected: COM1 to COM4)"},
        Refusal{"WildcatOneLineFile", "", "CALLINFO.BBS", "JOE CALLER\r\n",
                "CALLINFO.BBS: line 29 holds nothing, which names no port the door knows "
                "(expected: COM1 to COM4)"},
        Refusal{"DoorSysOfAnotherShapeIsReadAsItsName", "", "DOOR.SYS",
                drop_lines({{1, "JOE"}, {10, "JOE"}, {29, "COM1"}}),
                "DOOR.SYS: line 1 holds \"JOE\", which names no port the door knows "
                "(expected: COM0: to COM4:, COM0:STDIO or COM0:SOCKETn)"},
        Refusal{"QbbsComNine", "", "DORINFO1.DEF", drop_lines({{4, "COM9"}, {7, "JOE"}}),
                "DORINFO1.DEF: line 4 holds \"COM9\", which names no port the door knows "
                "(expected: COM0 to COM4)"},
        Refusal{"SpitfirePortSeven", "", "SFDOORS.DAT",
                drop_lines({{2, "JOE"}, {5, "2400"}, {6, "7"}}),
                "SFDOORS.DAT: line 6 holds \"7\", which names no port the door knows "
                "(expected: 1 to 4)"},
        Refusal{"GapSocketWithoutNumber", "", "DOOR.SYS",
                drop_lines({{1, "COM0:SOCKET"}, {10, "JOE"}}),
                "DOOR.SYS: line 1 holds \"COM0:SOCKET\", which names no port the door knows "
                "(expected: COM0: to COM4:, COM0:STDIO or COM0:SOCKETn)"},
        Refusal{"ShortPcboardSys", "", "PCBOARD.SYS", std::string(90, ' ') + "JOE",
                "PCBOARD.SYS: byte 125 holds \" \", which names no port the door knows "
                "(expected: 1 to 4)"},
        Refusal{"PortThreeFileNamingNone", "", "DOOR.SYS", drop_lines({{1, "COM3:"}, {10, "JOE"}}),
                "PORT3.TXT: line 1 holds \"0\", which names no port the door knows "
                "(expected: 1 to 4, or a base address)"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Control codes are dropped before the name is judged. "\x1b[0m \x07" leaves one blank, which is
// quoted; "\x1b[2J" leaves nothing and is told as only control codes; a line that was empty from
// the start is told as nothing. The empty DOOR.SYS lacks a port as well, yet the name is what is
// reported. Bytes of PCBOARD.SYS count from 0: after 125 blanks the "1" is byte 125, the port, and
// bytes 84-108 are the 25 blanks of the name.
INSTANTIATE_TEST_SUITE_P(
    NoCaller, RefusedDropFile,
    ::testing::Values(
        Refusal{"DoorSysEmpty", "", "DOOR.SYS", "",
                "DOOR.SYS: the caller's name, in line 10, is nothing (expected: a name)"},
        Refusal{"WildcatEmpty", "", "CALLINFO.BBS", drop_lines({{29, "COM1"}}),
                "CALLINFO.BBS: the caller's name, in line 1, is nothing (expected: a name)"},
        Refusal{"WildcatLocalLogonOfBlanks", "", "CALLINFO.BBS",
                drop_lines({{1, "   "}, {28, "LOCAL"}, {29, "COM1"}}),
                "CALLINFO.BBS: the caller's name, in line 1, is \"   \" (expected: a name)"},
        Refusal{"QbbsBlankFirstAndEmptyLastName", "", "DORINFO1.DEF",
                drop_lines({{4, "COM1"}, {7, " "}}),
                "DORINFO1.DEF: the caller's name, in lines 7 and 8, is \" \" (expected: a name)"},
        Refusal{"SpitfireTab", "", "SFDOORS.DAT", drop_lines({{2, "\t"}, {5, "2400"}, {6, "1"}}),
                "SFDOORS.DAT: the caller's name, in line 2, is only control codes "
                "(expected: a name)"},
        Refusal{"GapControlCodesAndBlanks", "", "DOOR.SYS",
                drop_lines({{1, "COM1:"}, {10, "\x1b[0m \x07"}}),
                "DOOR.SYS: the caller's name, in line 10, is \" \" (expected: a name)"},
        Refusal{"PcbBlanks", "", "PCBOARD.SYS", std::string(125, ' ') + "1",
                "PCBOARD.SYS: the caller's name, in bytes 84-108, is \"" + std::string(25, ' ') +
                "\" (expected: a name)"},
        Refusal{"Door32OnlyControlCodes", "", "DOOR32.SYS",
                drop_lines({{1, "2"}, {2, "5"}, {7, "\x1b[2J"}}),
                "DOOR32.SYS: the caller's name, in lines 6 and 7, is only control codes "
                "(expected: a name)"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

TEST(OpenSerialPort, NoticeOfThePortGoesToTheErrorLog) {
    OpeningCall session;
    // The notice must be set before the run, since the port is opened during it. Its text is
    // passed on as it stands, so it need not fit the COM1 opened here.
    session.platform.serial_ports.notice = "port 1000 is ttyS2, whose IRQ is 4, not 5";
    session.open_with_port("COM1");
    // Equality with the whole log shows that a notice has no error number and no detail line, and
    // that the caller's hang-up adds no entry.
    EXPECT_EQ(session.game.read("SANDMYRE.Err"),
              "SAND-MYRES! NOTICE port 1000 is ttyS2, whose IRQ is 4, not 5 on 12-22-2026 at "
              "12:00:00\r\n");
}

TEST(RemoteStartUp, ConfigurationAndDropFileFillTheSetup) {
    OpeningCall session;
    // The lines checked below are the first (the board's name), the fifth (the speed), the sixth
    // (the daily turns) and the seventh (the minutes). The x and y only keep the later lines in
    // their places.
    session.game.write("DOOR.CFG", "MY BBS\r\nx\r\ny\r\nDOOR.SYS\r\n9600\r\n77\r\n45\r\n");
    // Small letters on purpose: the type is matched in any case.
    session.game.write("BOARD.TXT", "gap\r\n");
    session.open_with_port("COM1");
    const DoorSetup& setup = session.call.setup;
    EXPECT_EQ(setup.bbs_name, "MY BBS");
    EXPECT_EQ(setup.baud_rate, "9600");
    EXPECT_EQ(setup.daily_turns, "77");
    EXPECT_EQ(setup.caller_name, "JOE CALLER");
    EXPECT_EQ(setup.connection_label, "Current");
    // The minutes come from the configuration, whatever the drop file says; a tick has not
    // happened yet.
    EXPECT_EQ(session.call.clock.minutes_left, 45);
    // An ANSI caller: the status bar's clear screen came as an escape sequence.
    EXPECT_EQ(session.received().substr(0, 7), "\x1b[2J\x1b[H");
}

TEST(RemoteStartUp, LocalLogonInTheDropFileNeitherOpensAPortNorTransmits) {
    OpeningCall session;
    // Replaces the remote caller's file entirely; COM0: on the first line is what makes the logon
    // local.
    session.game.write("DOOR.SYS", drop_lines({{1, "COM0:"}, {10, "SYSOP"}, {20, "GR"}}));
    // No hang-up is queued, as a local call does not consult the line. Five minutes without a key
    // outlast the three-minute inactivity limit instead.
    session.pause(std::chrono::minutes(5));
    session.run();
    EXPECT_TRUE(session.platform.serial_ports.opened().empty());
    EXPECT_EQ(session.received(), "");
    EXPECT_EQ(session.call.setup.connection_label, "Local");
}

// Escape sequences go as a whole, leaving no "[5m" behind, and the bell goes too. Double quotes
// are not removed but become single ones, so the quoted X arrives as 'X'.
TEST(RemoteStartUp, CallerNameLosesItsControlsAndDoubleQuotes) {
    DoorSession session;
    session.remote_caller("\x1b[5mJOE\x07 \"X\"\x1b[0m", "COLOR");
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.setup.caller_name, "JOE 'X'");
}

// A BOARD.TXT that exists but has no first line is an error, unlike a missing one, where the type
// comes from the drop file itself.
TEST(RemoteStartUp, EmptyBoardFileIsAnError) {
    OpeningCall session;
    session.game.write("BOARD.TXT", "");
    session.open_with_port("COM1");
    EXPECT_NE(session.game.read("SANDMYRE.Err").find("ERROR 62"), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
