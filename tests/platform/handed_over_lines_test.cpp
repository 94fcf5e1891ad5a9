// The lines a host opens itself and hands over, on real descriptors: a socket (bytes both ways, a
// close or a reset as a hang-up, what came before a hang-up still read, output that never
// blocks, the descriptor given back as it was), the door's standard input and output (a terminal
// made raw and put back, pipes), a serial device on a descriptor, and the descriptors that are
// none of these. Then when a serial line's CD counts at all.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/door_error.h"
#include "platform/socket_line.h"
#include "platform/standard_io_line.h"
#include "platform/tty_serial_line.h"
#include "tests/platform/line_reading.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/replaced_stream.h"

namespace sandmyre {
namespace {

std::string read_all_now(int descriptor) {
    std::string bytes;
    char chunk[4096];
    ssize_t got;
    while (testing::wait_readable(descriptor, 200) &&
           (got = ::read(descriptor, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool non_blocking(int descriptor) {
    return (::fcntl(descriptor, F_GETFL) & O_NONBLOCK) != 0;
}

// The door's end and the caller's end of a connected socket.
class SocketLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        door_end_ = ends[0];
        caller_ = ends[1];
    }
    void TearDown() override {
        ::close(caller_);
        if (door_end_ >= 0 && ::fcntl(door_end_, F_GETFD) >= 0) {
            ::close(door_end_);
        }
    }
    void caller_sends(std::string_view bytes) const {
        ASSERT_EQ(::write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void caller_hangs_up() {
        ::close(caller_);
        caller_ = -1;
    }

    int door_end_ = -1;
    int caller_ = -1;
};

TEST_F(SocketLineTest, CarriesBytesBothWaysAsTheyAre) {
    auto line = open_socket_line(door_end_);
    const std::string bytes("hi\r\n\x00\xff\x7f\x1b[A", 10);
    caller_sends(bytes);
    EXPECT_EQ(testing::receive_on(*line, bytes.size()), bytes);
    EXPECT_EQ(line->send(bytes), bytes.size());
    EXPECT_EQ(read_all_now(caller_), bytes);
    EXPECT_EQ(line->input_descriptor(), door_end_);
    EXPECT_EQ(line->output_descriptor(), door_end_);
    EXPECT_FALSE(line->carrier_lost());
}

TEST_F(SocketLineTest, WhatCameBeforeTheCallerClosedIsReadBeforeTheCarrierIsLost) {
    auto line = open_socket_line(door_end_);
    caller_sends("q\r");
    caller_hangs_up();
    EXPECT_FALSE(line->carrier_lost());
    EXPECT_EQ(testing::receive_on(*line, 2), "q\r");
    EXPECT_FALSE(line->character_waiting());
    EXPECT_TRUE(line->carrier_lost());
    EXPECT_EQ(line->send("gone"), 0u);
    EXPECT_TRUE(line->carrier_lost());
}

// A flushed line, or one whose wait found nothing, reads nothing until a wait finds more, though
// bytes came since: the next wait finds them, and not a read that finds nothing.
TEST_F(SocketLineTest, ALineReadsOnlyOnceAWaitHasFoundSomething) {
    auto line = open_socket_line(door_end_);
    caller_sends("x");
    ASSERT_TRUE(testing::wait_readable(door_end_));
    line->flush_input();
    caller_sends("late");
    EXPECT_FALSE(line->character_waiting());
    line->note_wait(0);
    EXPECT_FALSE(line->character_waiting());
    EXPECT_EQ(testing::receive_on(*line, 4), "late");
}

TEST_F(SocketLineTest, OutputToAFullSocketNeverBlocks) {
    auto line = open_socket_line(door_end_);
    const std::string bytes(std::size_t{4} * 1024 * 1024, 'x');
    const auto before = std::chrono::steady_clock::now();
    const std::size_t sent = line->send(bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, bytes.size());
    EXPECT_FALSE(line->carrier_lost());
}

TEST_F(SocketLineTest, FlushingDropsWhatHasArrived) {
    auto line = open_socket_line(door_end_);
    caller_sends("type-ahead");
    ASSERT_TRUE(testing::wait_readable(door_end_));
    line->flush_input();
    EXPECT_FALSE(line->character_waiting());
    caller_sends("new");
    EXPECT_EQ(testing::receive_on(*line, 3), "new");
}

TEST_F(SocketLineTest, ClosingGivesTheConnectionBackToTheHostAsItWas) {
    const int hosts_copy = ::dup(door_end_);
    auto line = open_socket_line(door_end_);
    EXPECT_TRUE(non_blocking(hosts_copy));  // one open file: the flags are the host's too
    line->close();
    EXPECT_EQ(::fcntl(door_end_, F_GETFD), -1) << "the door's own descriptor is closed";
    EXPECT_FALSE(non_blocking(hosts_copy));
    ASSERT_EQ(::write(hosts_copy, "back", 4), 4);
    EXPECT_EQ(read_all_now(caller_), "back");
    ::close(hosts_copy);
}

TEST(SocketLine, AResetConnectionIsALostCarrier) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto line = open_socket_line(::accept(listener, nullptr, nullptr));
    // A close with a zero linger resets the connection.
    const linger reset{1, 0};
    ::setsockopt(caller, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(caller);
    ASSERT_TRUE(testing::wait_readable(line->input_descriptor()));
    EXPECT_FALSE(line->character_waiting());
    EXPECT_TRUE(line->carrier_lost());
    ::close(listener);
}

// The error a line that cannot be opened throws, by its number and reason.
struct Refusal {
    int number = 0;
    std::string reason;
};

Refusal refusal_of(const std::function<void()>& open) {
    try {
        open();
    } catch (const DoorError& error) {
        return {error.number(), error.what()};
    }
    return {};
}

TEST(HandedOverDescriptors, ThatAreNotWhatTheHostSaidAreErrorFiftyTwoNamingThem) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    const int closed = ::dup(pipe_ends[0]);
    ::close(closed);
    const struct {
        const char* name;
        std::function<void()> open;
        std::string reason;
    } cases[] = {
        {"a socket that is not open", [&] { open_socket_line(closed); },
         "descriptor " + std::to_string(closed) + ": Bad file descriptor"},
        {"a socket of no number", [] { open_socket_line(-1); },
         "descriptor -1: no descriptor has a negative number"},
        {"a pipe for a socket", [&] { open_socket_line(pipe_ends[0]); },
         "descriptor " + std::to_string(pipe_ends[0]) + ": not a socket"},
        {"a serial device that is not open", [&] { open_tty_descriptor(closed, {}); },
         "descriptor " + std::to_string(closed) + ": Bad file descriptor"},
        {"a pipe for a serial device", [&] { open_tty_descriptor(pipe_ends[0], {}); },
         "descriptor " + std::to_string(pipe_ends[0]) + ": not a serial device"},
    };
    for (const auto& test : cases) {
        const Refusal refusal = refusal_of(test.open);
        EXPECT_EQ(refusal.number, error_number::bad_file_name_or_number) << test.name;
        EXPECT_EQ(refusal.reason, test.reason) << test.name;
    }
    EXPECT_FALSE(non_blocking(pipe_ends[0])) << "a refused descriptor keeps its flags";
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

TEST(HandedOverSerialDevice, IsRawForTheCallAndGivenBackAsItWas) {
    testing::PseudoTerminal pty;
    const int device = testing::above_standard_streams(pty.open_slave());
    ASSERT_GE(device, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(device, &before), 0);
    const int hosts_copy = ::dup(device);
    OpenedLine opened = open_tty_descriptor(device, {});
    termios during{};
    ASSERT_EQ(::tcgetattr(hosts_copy, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
    pty.send("a\x7f\r");
    EXPECT_EQ(testing::receive_on(*opened.line, 3), "a\x7f\r");
    EXPECT_EQ(opened.line->send("ok\r\n"), 4u);
    EXPECT_EQ(pty.receive(4), "ok\r\n");
    opened.line->close();
    termios after{};
    ASSERT_EQ(::tcgetattr(hosts_copy, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_FALSE(non_blocking(hosts_copy));
    ::close(hosts_copy);
}

// What the standard-I/O line did, seen from outside while standard input and output were
// replaced (nothing may be asserted meanwhile: the test's own output is replaced too).
struct StandardIoCall {
    termios during{};
    bool input_non_blocking = false;
    bool output_non_blocking = false;
    std::string received;
    std::size_t sent = 0;
    bool carrier_lost_before_reading = false;
    bool carrier_lost_at_the_end = false;
    bool descriptors_open_after = false;
};

TEST(StandardIoLine, OnATerminalIsRawBothWaysForTheCallAndPutBack) {
    testing::PseudoTerminal pty;
    const int slave = testing::above_standard_streams(pty.open_slave());
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    ASSERT_NE(before.c_lflag & ICANON, 0u) << "a new pseudo-terminal is cooked";
    StandardIoCall call;
    {
        const testing::ReplacedStream input(STDIN_FILENO, slave);
        const testing::ReplacedStream output(STDOUT_FILENO, slave);
        auto line = open_standard_io_line();
        ::tcgetattr(slave, &call.during);
        call.input_non_blocking = non_blocking(STDIN_FILENO);
        pty.send("q\x7f\r\x03");
        call.received = testing::receive_on(*line, 4);
        call.sent = line->send("x\r\n");
        line->close();
        call.descriptors_open_after =
            ::fcntl(STDIN_FILENO, F_GETFD) >= 0 && ::fcntl(STDOUT_FILENO, F_GETFD) >= 0;
    }
    EXPECT_EQ(call.during.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(call.during.c_oflag & OPOST, 0u);
    EXPECT_EQ(call.during.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_TRUE(call.input_non_blocking);
    EXPECT_EQ(call.received, "q\x7f\r\x03");
    EXPECT_EQ(call.sent, 3u);
    // Exactly what the door sent: nothing of the session's own, no CR added before the LF.
    EXPECT_EQ(pty.receive(), "x\r\n");
    EXPECT_TRUE(call.descriptors_open_after);
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_FALSE(non_blocking(slave));
    ::close(slave);
}

// Pipes for standard input and output, as a host that pipes its doors has them.
class StandardIoOnPipes : public ::testing::Test {
  protected:
    void SetUp() override {
        int input[2];
        int output[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        host_writes_ = input[1];
        door_reads_ = testing::above_standard_streams(input[0]);
        door_writes_ = testing::above_standard_streams(output[1]);
        host_reads_ = output[0];
    }
    void TearDown() override {
        for (const int end : {host_writes_, door_reads_, door_writes_, host_reads_}) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
    static void close_end(int& end) {
        ::close(end);
        end = -1;
    }
    // What `call` saw of the line opened on the pipes as standard input and output.
    StandardIoCall seen_by(const std::function<void(SerialLine&, StandardIoCall&)>& call) const {
        StandardIoCall seen;
        const testing::ReplacedStream input(STDIN_FILENO, door_reads_);
        const testing::ReplacedStream output(STDOUT_FILENO, door_writes_);
        auto line = open_standard_io_line();
        seen.output_non_blocking = non_blocking(STDOUT_FILENO);
        call(*line, seen);
        return seen;
    }

    int host_writes_ = -1;
    int door_reads_ = -1;
    int door_writes_ = -1;
    int host_reads_ = -1;
};

TEST_F(StandardIoOnPipes, EndOfInputIsAHangUpOnceWhatCameBeforeIsRead) {
    ASSERT_EQ(::write(host_writes_, "n\n", 2), 2);
    close_end(host_writes_);
    const StandardIoCall call = seen_by([](SerialLine& line, StandardIoCall& seen) {
        seen.carrier_lost_before_reading = line.carrier_lost();
        seen.received = testing::receive_on(line, 2);
        line.character_waiting();
        seen.carrier_lost_at_the_end = line.carrier_lost();
        seen.sent = line.send("bye\r\n");
    });
    EXPECT_TRUE(call.output_non_blocking);
    EXPECT_FALSE(call.carrier_lost_before_reading);
    EXPECT_EQ(call.received, "n\n");
    EXPECT_TRUE(call.carrier_lost_at_the_end);
    EXPECT_EQ(call.sent, 0u);
    EXPECT_FALSE(non_blocking(door_writes_));
}

TEST_F(StandardIoOnPipes, TheHostNoLongerReadingStandardOutputIsAHangUp) {
    close_end(host_reads_);
    const StandardIoCall call = seen_by([](SerialLine& line, StandardIoCall& seen) {
        seen.carrier_lost_at_the_end = line.carrier_lost();
    });
    EXPECT_TRUE(call.carrier_lost_at_the_end);
}

// Right after the door's wait the line takes the wait's answer for its carrier and polls
// nothing; a look without a wait before it polls and sees the host gone.
TEST_F(StandardIoOnPipes, ALookAtTheCarrierRightAfterAWaitTakesTheWaitsAnswer) {
    close_end(host_reads_);
    const StandardIoCall call = seen_by([](SerialLine& line, StandardIoCall& seen) {
        line.note_wait(0);
        seen.carrier_lost_before_reading = line.carrier_lost();
        seen.carrier_lost_at_the_end = line.carrier_lost();
    });
    EXPECT_FALSE(call.carrier_lost_before_reading);
    EXPECT_TRUE(call.carrier_lost_at_the_end);
}

TEST(CarrierDetect, CountsOnlyOnALineThatWatchesItsModemAndHasModemLines) {
    const struct {
        bool clocal;
        std::optional<int> lines;
        bool watched;
    } cases[] = {
        {false, TIOCM_CAR | TIOCM_DSR, true},   // a modem with its carrier
        {false, TIOCM_DSR | TIOCM_CTS, true},   // a modem whose carrier is gone
        {true, TIOCM_CAR | TIOCM_DSR, false},   // CLOCAL: the line ignores its modem
        {false, 0, false},                      // no line up at all: nothing wired
        {false, TIOCM_RTS | TIOCM_DTR, false},  // only the lines the door drives itself
        {false, std::nullopt, false},           // no modem lines (a pseudo-terminal)
    };
    for (const auto& test : cases) {
        EXPECT_EQ(watches_carrier_detect(test.clocal, test.lines), test.watched)
            << test.clocal << " " << test.lines.value_or(-1);
    }
}

}  // namespace
}  // namespace sandmyre
