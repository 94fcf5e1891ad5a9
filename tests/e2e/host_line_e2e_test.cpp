// The real sandmyre on the lines today's BBS hosts hand over, each with a real client: the
// caller on standard input and output of a pseudo-terminal the test holds as the host, Debian's
// telnet client on a loopback connection whose accepted socket the door inherits, and a raw
// passthru socket; each a whole day (enlist, move, quit) with the roster checked afterwards. Then
// the drop files that name a line the door cannot use, and the command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/remote_door.h"
#include "tests/support/loopback_listener.h"
#include "tests/utf8_text.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A game for JOE CALLER as DOOR32.SYS names him, with the comm type and handle given and a plain
// terminal (the .ASC screens), the welcome screen holding a 255 byte; sector 1 has a road to 2.
struct HostGame : TestGame {
    explicit HostGame(int comm_type, std::string_view handle) {
        write("DOOR.CFG", "HOST BBS\r\nx\r\ny\r\nDOOR32.SYS\r\n38400\r\n100\r\n60\r\n");
        write("DOOR32.SYS", std::to_string(comm_type) + "\r\n" + std::string(handle) +
                                "\r\n38400\r\nHost 1.0\r\n7\r\nJoe Caller\r\nJOE\r\n20\r\n90\r\n"
                                "0\r\n1\r\n");
        write("SCREEN1.ASC",
              "<SCREEN1.ASC> A\xff"
              "B\r\n");
        SectorRecord first = blank_sector(1);
        first.paths = {2, 0, 0, 0};
        put_sector(first);
    }
    std::string configuration() const { return file("DOOR.CFG").string(); }
};

// The caller answers a prompt once the door waits for him.
using Answer = std::function<void(std::string_view prompt, std::string_view reply)>;

// A new caller's whole day: the welcome, an alias typed with a typo he erases with DEL, an army
// chosen after an arrow key, a move to sector 2 and the end of the day without the scores.
void enlist_move_and_quit(const Answer& answer, std::string_view enter = "\r") {
    const auto line = [&](std::string_view text) { return std::string(text) + std::string(enter); };
    answer("] to continue...", line(""));
    answer("WOULD YOU LIKE TO USE AN ALIAS", line("y"));
    answer("What Alias do you wish to use? ", line("Dustx\x7fy"));
    answer("Which Military do you wish to be affiliated with? ", line("\x1b[A2"));
    answer("draft card lotto today? ([Y]/n)? ", line("n"));
    answer("Your Command (? for Help) => ", line("m"));
    answer("Move to which Sector? ", line("2"));
    answer(" YOUR NOW IN SECTOR # 2", line("q"));
    answer("<screen5.asc>", line(""));
    answer("Do you wish to see the score's (Y) / N : ", line("n"));
}

void expect_the_day_stored(const TestGame& game) {
    const std::vector<RosterEntry> roster = game.roster();
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].alias, "DUSTY");
    EXPECT_EQ(roster[0].real_name, "Joe Caller");
    EXPECT_EQ(roster[0].army, " 2");
    EXPECT_EQ(roster[0].last_played, today());
    EXPECT_EQ(game.sector(2).occupants[0].trimmed(), "DUSTY");
}

// What the caller's terminal shows of the typed alias: the door's echo, in capitals, with the
// typo erased; a terminal that echoed the keys itself would show them as typed.
constexpr std::string_view echoed_alias = "DUSTX\b \bY";

TEST(StandardIoHost, APseudoTerminalCallerPlaysADayAndGetsHisTerminalBack) {
    HostGame game(0, "0");
    // The host's pseudo-terminal, in the cooked mode a new one has, is the door's standard input
    // and output; without --stdio a terminal there would be the sysop's.
    PtyProgram host(door_program, {game.configuration(), "--stdio"}, game.path());
    bool raw_during_the_call = false;
    enlist_move_and_quit([&](std::string_view prompt, std::string_view reply) {
        ASSERT_TRUE(host.wait_for_output(prompt, patience)) << host.output();
        ASSERT_TRUE(host.wait_until_idle(patience));
        raw_during_the_call = !host.terminal_echoes() && !host.terminal_is_canonical();
        host.send(reply);
    });
    ASSERT_EQ(host.wait_for_exit(patience), 0) << host.output();
    EXPECT_TRUE(raw_during_the_call);
    EXPECT_TRUE(host.terminal_echoes());
    EXPECT_TRUE(host.terminal_is_canonical());
    const std::string& received = host.output();
    EXPECT_NE(received.find("Please Wait...\r\n"), std::string::npos) << received;
    EXPECT_NE(received.find(echoed_alias), std::string::npos) << received;
    EXPECT_EQ(received.find("Dustx"), std::string::npos);
    // Nothing of the sysop's view: no alternate screen, no status bar.
    EXPECT_EQ(received.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(received.find("Version # 1.0"), std::string::npos);
    expect_the_day_stored(game);
}

TEST(StandardIoHost, HangingUpMidGameStoresTheDayAndParksTheSoldier) {
    HostGame game(0, "-1");
    game.write_roster({roster_entry("DUSTY", "Joe Caller", 100, 1)});
    PtyProgram host(door_program, {"--stdio", game.configuration()}, game.path());
    const Answer answer = [&](std::string_view prompt, std::string_view reply) {
        ASSERT_TRUE(host.wait_for_output(prompt, patience)) << host.output();
        ASSERT_TRUE(host.wait_until_idle(patience));
        host.send(reply);
    };
    answer("] to continue...", "\r");
    answer(" WELCOME BACK TO THE WAR DUSTY!!!", "\r");
    answer("draft card lotto today? ([Y]/n)? ", "n\r");
    ASSERT_TRUE(host.wait_for_output("Your Command (? for Help) => ", patience));
    ASSERT_TRUE(host.wait_until_idle(patience));
    host.hang_up();
    ::kill(host.process(), SIGHUP);
    ASSERT_EQ(host.wait_for_exit(patience), 0);
    EXPECT_EQ(game.roster().at(0).last_played, today());
    EXPECT_EQ(game.sector(1).occupants[0].trimmed(), "DUSTY");
}

TEST(SocketHost, ATelnetClientSeesTheDoorWithoutLocalEchoAndPlaysADay) {
    const std::optional<std::filesystem::path> telnet = program_on_path("telnet");
    ASSERT_TRUE(telnet) << "telnet is not installed (Debian's package telnet)";
    LoopbackListener listener;
    // An 8-bit data path, as a BBS caller's client has.
    PtyProgram client(*telnet, {"-8", "127.0.0.1", std::to_string(listener.port())}, ".");
    const int connection = listener.accept_connection(patience);
    ASSERT_GE(connection, 0) << client.output();
    HostGame game(2, std::to_string(connection));
    PtyProgram door(door_program, {game.configuration()}, game.path());
    ::close(connection);  // the door has its own now

    bool echo_off_at_the_client = false;
    enlist_move_and_quit([&](std::string_view prompt, std::string_view reply) {
        ASSERT_TRUE(client.wait_for_output(prompt, patience)) << client.output();
        ASSERT_TRUE(door.wait_until_idle(patience));
        echo_off_at_the_client = !client.terminal_echoes();
        client.send(reply);
    });
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    EXPECT_TRUE(client.wait_for_output("Please Wait...\r\n", patience)) << client.output();
    EXPECT_TRUE(echo_off_at_the_client);
    const std::string& shown = client.output();
    EXPECT_NE(shown.find(echoed_alias), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Dustx"), std::string::npos) << shown;
    // The screen file's 255 went out as IAC IAC and reached the client's terminal as one byte.
    EXPECT_NE(shown.find("<SCREEN1.ASC> A\xff"
                         "B\r\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("\xff\xff"), std::string::npos);
    // The sysop's console showed the call meanwhile.
    EXPECT_NE(door.output().find("\x1b[?1049h"), std::string::npos);
    expect_the_day_stored(game);
}

// The caller's end of a socket pair and the door's, which the door inherits.
struct SocketPair {
    SocketPair() {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            throw std::runtime_error("no socket pair");
        }
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        caller.emplace(ends[0]);
        door_end = ends[1];
    }
    ~SocketPair() { ::close(door_end); }
    std::optional<CallerEnd> caller;
    int door_end = -1;
};

Answer answering_on(CallerEnd& caller, PtyProgram& door) {
    return [&caller, &door](std::string_view prompt, std::string_view reply) {
        ASSERT_TRUE(caller.wait_for(prompt, patience)) << caller.received();
        ASSERT_TRUE(door.wait_until_idle(patience));
        caller.send(reply);
    };
}

TEST(SocketHost, ARawPassthruSocketCarriesBytesAsTheyAreAndTakesLfForEnter) {
    SocketPair line;
    HostGame game(2, std::to_string(line.door_end));
    PtyProgram door(door_program, {game.configuration(), "--raw-socket"}, game.path());
    // A raw client (nc) sends LF for Enter.
    enlist_move_and_quit(answering_on(*line.caller, door), "\n");
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    const std::string& received = line.caller->received();
    EXPECT_NE(received.find("<SCREEN1.ASC> A\xff"
                            "B\r\n"),
              std::string::npos);
    EXPECT_EQ(received.find("\xff\xfb"), std::string::npos) << "no telnet on a raw socket";
    EXPECT_NE(received.find(echoed_alias), std::string::npos);
    expect_the_day_stored(game);
}

TEST(SocketHost, AUtf8CallerGetsTheWelcomeScreenAsTheCp437CharactersInUtf8) {
    SocketPair line;
    HostGame game(2, "0");
    // A DOOR.SYS host that names the socket on line 1 instead.
    game.write("BOARD.TXT", "GAP\r\n");
    game.write("DOOR.CFG", "HOST BBS\r\nx\r\ny\r\nDOOR.SYS\r\n38400\r\n100\r\n60\r\n");
    std::string drop = "COM0:SOCKET" + std::to_string(line.door_end) + "\r\n";
    for (int number = 2; number <= 20; ++number) {
        drop += number == 10 ? "Joe Caller\r\n" : number == 20 ? "GR\r\n" : "\r\n";
    }
    game.write("DOOR.SYS", drop);
    game.write("SCREEN1.ANS", "\xc9\xcd\xbb \xb0\xb1\xdb A\x82 \x81\x9b \xe1\xff.\r\n");
    PtyProgram door(door_program, {game.configuration(), "--raw-socket", "--utf8"}, game.path());
    ASSERT_TRUE(line.caller->wait_for("Press [", patience)) << line.caller->received();
    const std::string& received = line.caller->received();
    EXPECT_TRUE(is_utf8(received)) << received;
    EXPECT_NE(received.find("╔═╗ ░▒█ Aé ü¢ ß\u00a0.\r\n"), std::string::npos) << received;
    EXPECT_NE(received.find("\x1b[1;37;40m                         Press ["), std::string::npos);
    line.caller->hang_up();
    EXPECT_EQ(door.wait_for_exit(patience), 0);
}

struct BadLineCase {
    const char* name;
    std::string comm_type;
    std::string handle;
    std::vector<std::string> options;
    std::string error;   // its number and name
    std::string detail;  // what failed, in the log and on standard error
};

class BadLine : public ::testing::TestWithParam<BadLineCase> {};

const std::string past_end = "error 62 (Input past end of file)";
const std::string bad_number = "error 52 (Bad file name or number)";

TEST_P(BadLine, IsTheErrorTrapWithAClearMessageAndNothingStored) {
    HostGame game(0, "0");
    game.write("DOOR32.SYS",
               GetParam().comm_type + "\r\n" + GetParam().handle +
                   "\r\n38400\r\nHost\r\n1\r\nJoe Caller\r\nJOE\r\n20\r\n90\r\n0\r\n1\r\n");
    game.write_roster({roster_entry("DUSTY", "Joe Caller")});
    const std::string roster = game.read("USER.DAT");
    std::vector<std::string> arguments = {game.configuration()};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const ProgramRun run = run_program(door_program, arguments, game.path());
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "sandmyre: " + GetParam().error + ": " + GetParam().detail + "\n");
    EXPECT_NE(game.read("SANDMYRE.Err").find("\r\n    " + GetParam().detail + "\r\n"),
              std::string::npos)
        << game.read("SANDMYRE.Err");
    EXPECT_EQ(game.read("USER.DAT"), roster);
}

// Laid out by hand: clang-format 14 gives every field of a case a line of its own once the case
// holds a braced list.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Handles, BadLine,
    ::testing::Values(
        BadLineCase{"HandleInWords", "2", "abc", {}, past_end,
                    "DOOR32.SYS: line 2 (the comm handle) holds \"abc\", not the number of a "
                    "descriptor"},
        BadLineCase{"HandleNotAnOpenDescriptor", "2", "99", {}, bad_number,
                    "descriptor 99: Bad file descriptor"},
        BadLineCase{"CommTypeSeven", "7", "5", {}, past_end,
                    "DOOR32.SYS: line 1 (the comm type) holds \"7\", not 0 (local), 1 (serial) "
                    "or 2 (telnet)"},
        BadLineCase{"SerialHandleThatIsNoSerialDevice", "1", "2", {}, bad_number,
                    "descriptor 2: not a serial device"},
        BadLineCase{"SocketOptionOnStandardInputThatIsNoSocket", "0", "0", {"--socket", "0"},
                    bad_number, "descriptor 0: not a socket"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

TEST(DoorCommandLine, HelpGoesToStandardOutputWithEveryOption) {
    TemporaryDirectory directory;
    const ProgramRun run = run_program(door_program, {"DOOR.CFG", "--help"}, directory.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    for (const char* option : {"--stdio", "--socket N", "--raw-socket", "--utf8", "--dropfile PATH",
                               "--help", "--version", "LOCAL", "CONFIG-FILE"}) {
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(DoorCommandLine, AnUnknownOptionIsTheUsageOnStandardErrorStatusTwoAndNoFileTouched) {
    TemporaryDirectory directory;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus", "DOOR.CFG"},
          {"DOOR.CFG", "--socket"},
          {"LOCAL", "--stdio"}}) {
        const ProgramRun run = run_program(door_program, arguments, directory.path());
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.starts_with("sandmyre: ")) << run.errors;
        EXPECT_NE(run.errors.find("usage: sandmyre LOCAL\n"), std::string::npos) << run.errors;
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
}  // namespace sandmyre::testing
