// Which line a call's drop file and command line give the caller, over a table of what today's
// hosts write, and whole calls in-process on the lines with layers: a telnet socket (negotiation,
// 255 doubled, a flood held to the line), a standard-I/O caller who ends lines with LF, a UTF-8
// caller, and a line on the command line that tells the caller even a missing configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

// DOOR32.SYS for JOE CALLER with the comm type and handle given, ANSI unless told otherwise.
std::string door32(std::string_view comm_type, std::string_view handle,
                   std::string_view emulation = "1") {
    return std::string(comm_type) + "\r\n" + std::string(handle) +
           "\r\n38400\r\nHost 1.0\r\n7\r\nJoe Caller\r\nJOE\r\n20\r\n90\r\n" +
           std::string(emulation) + "\r\n1\r\n";
}

// DOOR.SYS (GAP) naming the line on line 1, for JOE CALLER.
std::string door_sys(std::string_view line_one) {
    std::string drop = std::string(line_one) + "\r\n";
    for (int number = 2; number <= 20; ++number) {
        drop += number == 10 ? "JOE CALLER\r\n" : "\r\n";
    }
    return drop;
}

// A remote call whose configuration names `drop_name`; the caller hangs up at once unless the
// test scripts more.
struct HostCall : DoorSession {
    explicit HostCall(std::string_view drop_name = "door32.sys") {
        remote_caller("JOE CALLER");
        game.write("DOOR.CFG",
                   "HOST BBS\r\nx\r\ny\r\n" + std::string(drop_name) + "\r\n2400\r\n100\r\n60\r\n");
    }

    // Which line the call had: "local", the lines opened ("port 1", "socket 5", "standard
    // I/O"), or the error that ended it.
    std::string line_opened() const {
        if (!call.error_lines.empty()) {
            return call.error_lines.front();
        }
        std::string lines;
        for (const SerialSettings& port : platform.serial_ports.opened()) {
            lines += "port " + std::to_string(port.port);
        }
        for (const std::string& handed : platform.serial_ports.handed_over()) {
            lines += handed;
        }
        return lines.empty() && call.setup.local_mode ? "local" : lines;
    }
};

struct LineCase {
    const char* name;
    std::string board;  // BOARD.TXT's type; none when empty
    std::string drop_name;
    std::string drop_file;
    std::vector<std::string> options;
    bool sysop_at_terminal;
    std::string line;
};

class LineChoice : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineChoice, FollowsTheCommandLineThenTheDropFile) {
    const LineCase& test = GetParam();
    HostCall session(test.drop_name);
    if (!test.board.empty()) {
        session.game.write("BOARD.TXT", test.board + "\r\n");
    }
    session.game.write(test.drop_name, test.drop_file);
    session.platform.serial_ports.sysop_at_terminal = test.sysop_at_terminal;
    std::vector<std::string> arguments = test.options;
    arguments.push_back(session.game.file("DOOR.CFG").string());
    const CommandLine command_line = parse_command_line(arguments);
    ASSERT_EQ(command_line.outcome, CommandLine::Outcome::run) << command_line.error;
    session.call.options = command_line.options;
    session.hang_up();
    session.run(command_line.tail);
    EXPECT_EQ(session.line_opened(), test.line);
}

const std::string no_line_62 = "sandmyre: error 62 (Input past end of file): ";

// Laid out by hand: clang-format 14 gives every field of a case a line of its own once the case
// holds a braced list.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Hosts, LineChoice,
    ::testing::Values(
        LineCase{"Door32TelnetSocket", "", "door32.sys", door32("2", "5"), {}, true, "socket 5"},
        LineCase{"Door32SerialDevice", "", "DOOR32.SYS", door32("1", "3"), {}, true,
                 "serial device 3"},
        LineCase{"Door32LocalWithTheSysopAtTheTerminal", "", "door32.sys", door32("0", "0"), {},
                 true, "local"},
        LineCase{"Door32LocalFromAHostGivingStandardIo", "", "door32.sys", door32("0", "-1"), {},
                 false, "standard I/O"},
        LineCase{"Door32SocketHandleZeroFromAHost", "", "door32.sys", door32("2", "0"), {}, false,
                 "standard I/O"},
        LineCase{"Door32SocketHandleMinusOneFromAHost", "", "door32.sys", door32("2", "-1"), {},
                 false, "standard I/O"},
        LineCase{"Door32SocketHandleZeroAtATerminal", "", "door32.sys", door32("2", "0"), {}, true,
                 no_line_62 + "door32.sys: line 2 holds \"0\", standard input, but a terminal is "
                              "there: --stdio says when it is the caller's"},
        LineCase{"Door32HandleZeroAtATerminalWithStdio", "", "door32.sys", door32("2", "0"),
                 {"--stdio"}, true, "standard I/O"},
        LineCase{"Door32ByBoardTypeWhateverItsName", "DOOR32", "DOOR.SYS", door32("2", "6"), {},
                 true, "socket 6"},
        LineCase{"Door32ByNameBesideAnUnknownBoardType", "MYSTIC", "door32.sys", door32("2", "6"),
                 {}, true, "socket 6"},
        LineCase{"Door32ByNameIsNotWhenBoardNamesAnOlderType", "WILDCAT", "door32.sys",
                 door32("2", "6"), {}, true,
                 no_line_62 + "door32.sys: line 29 holds nothing, which names no port the door "
                              "knows (expected: COM1 to COM4)"},
        LineCase{"DoorSysWithoutBoardTxt", "", "DOOR.SYS", door_sys("COM2:"), {}, true, "port 2"},
        LineCase{"DoorSysInSmallLetters", "", "door.sys", door_sys("COM0:SOCKET7"), {}, true,
                 "socket 7"},
        LineCase{"DoorSysByNameBesideAnUnknownBoardType", "MYSTIC", "DOOR.SYS", door_sys("COM3:"),
                 {}, true, "port 3"},
        LineCase{"AnUnknownNameByItsShape", "", "NODE7.DRP", door_sys("COM4:"), {}, true,
                 "port 4"},
        LineCase{"AnUnknownFile", "", "NODE7.DRP", "JUNK\r\n", {}, true,
                 no_line_62 + "NODE7.DRP: line 1 holds \"JUNK\", where a DOOR.SYS has COM0: to "
                              "COM4: and a DOOR32.SYS 0, 1 or 2: the door knows the file neither "
                              "by its name nor by its shape (the first line of BOARD.TXT may name "
                              "its type: GAP, DOOR32, QBBS, WILDCAT, SPITFIRE or PCB)"},
        LineCase{"Door32CommTypeSeven", "", "door32.sys", door32("7", "5"), {}, true,
                 no_line_62 + "door32.sys: line 1 (the comm type) holds \"7\", not 0 (local), 1 "
                              "(serial) or 2 (telnet)"},
        LineCase{"Door32HandleInWords", "", "door32.sys", door32("2", "five"), {}, true,
                 no_line_62 + "door32.sys: line 2 (the comm handle) holds \"five\", not the "
                              "number of a descriptor"},
        LineCase{"DoorSysStandardIo", "", "DOOR.SYS", door_sys("COM0:STDIO"), {}, true,
                 "standard I/O"},
        LineCase{"DoorSysSocket", "GAP", "DOOR.SYS", door_sys("COM0:SOCKET7"), {}, true,
                 "socket 7"},
        LineCase{"DoorSysHandleInSmallLettersAndBlanks", "GAP", "DOOR.SYS",
                 door_sys(" com0:handle7 "), {}, true, "socket 7"},
        LineCase{"DoorSysPortAsEver", "GAP", "DOOR.SYS", door_sys("COM2:"), {}, true, "port 2"},
        LineCase{"DoorSysLocalAsEver", "GAP", "DOOR.SYS", door_sys("COM0:"), {}, false, "local"},
        LineCase{"StdioOverridesALocalLogon", "GAP", "DOOR.SYS", door_sys("COM0:"), {"--stdio"},
                 true, "standard I/O"},
        LineCase{"SocketOptionOverridesThePort", "GAP", "DOOR.SYS", door_sys("COM1:"),
                 {"--socket", "9"}, true, "socket 9"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

// One game directory, without BOARD.TXT, for a node whose host writes DOOR32.SYS and a node whose
// BBS writes DOOR.SYS: each node's configuration names its file, and each is read as its name
// says.
TEST(DropFileNodes, ADoor32NodeAndADoorSysNodeShareAGameDirectory) {
    for (const auto& [node_drop, line] :
         {std::pair{"door32.sys", "socket 5"}, std::pair{"DOOR.SYS", "port 2"}}) {
        HostCall session(node_drop);
        session.game.write("door32.sys", door32("2", "5"));
        session.game.write("DOOR.SYS", door_sys("COM2:"));
        session.hang_up();
        session.run();
        EXPECT_EQ(session.line_opened(), line) << node_drop;
    }
}

TEST(Door32Call, TakesTheCallersNameAndColourFromTheFile) {
    HostCall session;
    session.game.write("door32.sys", door32("2", "5", "0"));
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.setup.caller_name, "Joe Caller");
    EXPECT_EQ(session.call.setup.graphics_mode, "MONO");
    EXPECT_EQ(session.call.setup.connection_label, "Current");
}

// Telnet bytes spelled out.
const std::string iac = "\xff", do_ = "\xff\xfd", wont = "\xff\xfc", sb = "\xff\xfa",
                  se = "\xff\xf0", nop = "\xff\xf1", terminal_type = "\x18";

struct TelnetCall : HostCall {
    TelnetCall() {
        game.write("door32.sys", door32("2", "5", "0"));
        game.write("SCREEN1.ASC",
                   "WELCOME A\xff"
                   "B\r\n");
    }
};

TEST(TelnetCall, BeginsWithTheDoorsRequestDoublesA255AndAnswersTheClient) {
    TelnetCall session;
    // The client asks a terminal type and ends the line with CR NUL.
    session.type_bytes(do_ + terminal_type + "\r" + std::string(1, '\0'));
    session.hang_up();
    session.run();
    const std::string& received = session.received();
    EXPECT_EQ(received.substr(0, 6), "\xff\xfb\x01\xff\xfb\x03");
    EXPECT_NE(received.find("WELCOME A\xff\xff"
                            "B\r\n"),
              std::string::npos);
    // The Enter was taken: the next screen came, after the refusal of the terminal type.
    const std::size_t refusal = received.find(wont + terminal_type);
    ASSERT_NE(refusal, std::string::npos);
    EXPECT_NE(received.find("THE TERROR CONTINUES", refusal), std::string::npos);
}

TEST(TelnetCall, AFloodOfCommandsAndJunkIsHeldToTheLineAndAnsweredOnce) {
    TelnetCall session;
    const std::string piece =
        nop + sb + terminal_type + std::string(40, 'j') + se + do_ + terminal_type + "z";
    std::string flood;
    while (flood.size() < std::size_t{100} * 1024) {
        flood += piece;
    }
    session.type_bytes(flood);
    session.type_bytes("\r");
    session.hang_up();
    session.run();
    const std::string& received = session.received();
    const std::string prompt = "] to continue...";
    const std::size_t echoed_from = received.find(prompt);
    ASSERT_NE(echoed_from, std::string::npos);
    const std::size_t echo_ends = received.find("\r\n", echoed_from);
    ASSERT_NE(echo_ends, std::string::npos);
    const std::string echo =
        received.substr(echoed_from + prompt.size(), echo_ends - echoed_from - prompt.size());
    EXPECT_EQ(echo, wont + terminal_type + std::string(255, 'Z'));
}

TEST(StandardIoCall, TakesLfForEnter) {
    HostCall session;
    session.game.write("door32.sys", door32("0", "0", "0"));
    session.platform.serial_ports.sysop_at_terminal = false;
    session.type_bytes("\n");
    session.hang_up();
    session.run();
    EXPECT_NE(session.received().find("THE TERROR CONTINUES"), std::string::npos);
}

TEST(Utf8Call, SendsEveryByteAsItsCharacterInUtf8OnAnyLine) {
    HostCall session("DOOR.SYS");
    session.game.write("SCREEN1.ASC", "\xc9\xcd\xbb A\x82\r\n");
    session.call.options.utf8 = true;
    session.hang_up();
    session.run();
    EXPECT_EQ(session.line_opened(), "port 1");
    EXPECT_NE(session.received().find("╔═╗ Aé\r\n"), std::string::npos)
        << ::testing::PrintToString(session.received());
}

// What a caller types beyond ASCII, as the alias he enlists with: from a UTF-8 terminal, each
// character the PC's set has comes back as its byte, echoed and stored, and any other is dropped
// without a word; a terminal of the PC's set gets the bytes beyond ASCII dropped, as ever.
struct TypingCase {
    const char* name;
    bool utf8;
    std::string typed;
    std::string stored;  // CP437
    std::string echoed;  // in the caller's character set
};

class TypedCharacters : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypedCharacters, AreTheCharactersOfThePcsSetOrNone) {
    const TypingCase& typing = GetParam();
    HostCall session("DOOR.SYS");
    session.call.options.utf8 = typing.utf8;
    session.type("");
    session.type("Y");
    session.type_bytes(typing.typed + "\r");
    session.type("1");
    for (const std::string_view answer : {"N", "Q", "", "N"}) {
        session.type(answer);
    }
    EXPECT_EQ(session.run(), 0);
    ASSERT_EQ(session.game.roster().size(), 1u);
    EXPECT_EQ(session.game.roster().at(0).alias, typing.stored);
    EXPECT_NE(session.received().find(" What Alias do you wish to use? " + typing.echoed + "\r\n"),
              std::string::npos)
        << ::testing::PrintToString(session.received());
}

INSTANTIATE_TEST_SUITE_P(
    Callers, TypedCharacters,
    ::testing::Values(
        TypingCase{"AccentedLetters", true, "café, señor", "CAF\x82, SE\xa4OR", "CAFé, SEñOR"},
        TypingCase{"PoundYenAndSharpS", true, "£5 ¥6 ß",
                   "\x9c"
                   "5 \x9d"
                   "6 \xe1",
                   "£5 ¥6 ß"},
        TypingCase{"GreekAndSigns", true, "α±°½", "\xe0\xf1\xf8\xab", "α±°½"},
        TypingCase{"ACharacterThePcSetLacks", true, "5€ ok", "5 OK", "5 OK"},
        TypingCase{"AnEmoji", true, "ok\U0001F600ay", "OKAY", "OKAY"},
        TypingCase{"AControlCodesGlyph", true,
                   "\u263a"
                   "abc",
                   "ABC", "ABC"},
        TypingCase{"MalformedSequences", true, "a\xc3(bc\xff\xbf", "A(BC", "A(BC"},
        TypingCase{"ThePcsSetOnATerminalOfItsOwn", false, "caf\x82s", "CAFS", "CAFS"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LineOnTheCommandLine, IsOpenedFirstSoThatAMissingConfigurationReachesTheCaller) {
    HostCall session;
    std::filesystem::remove(session.game.file("DOOR.CFG"));
    session.call.options.standard_io = true;
    EXPECT_EQ(session.run(), 1);
    EXPECT_EQ(session.line_opened().substr(0, 36), "sandmyre: error 53 (File not found):");
    EXPECT_EQ(session.platform.serial_ports.handed_over(),
              std::vector<std::string>{"standard I/O"});
    EXPECT_NE(session.received().find("File not found\r\nPlease notify SYSOP, Program failure in "
                                      "SAND-MYRES!\r\nError  53\r\n"),
              std::string::npos)
        << session.received();
}

TEST(DropFileOption, TakesThePlaceOfTheConfigurationsFourthLine) {
    HostCall session("missing.sys");
    std::filesystem::create_directory(session.game.file("node3"));
    session.game.write("node3/door32.sys", door32("2", "8"));
    session.call.options.drop_file_path = session.game.file("node3/door32.sys").string();
    session.hang_up();
    session.run();
    EXPECT_EQ(session.line_opened(), "socket 8");
    EXPECT_EQ(session.call.setup.caller_name, "Joe Caller");
}

}  // namespace
}  // namespace sandmyre::testing
