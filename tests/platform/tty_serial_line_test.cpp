// The caller's line over a real pseudo-terminal pair: raw bytes both ways, buffering, flushing,
// a full or held line that takes nothing without waiting, the carrier at hang-up, the line's
// settings, and finding a port by base address.
#include "platform/tty_serial_line.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/door_error.h"
#include "platform/system_serial_ports.h"
#include "tests/platform/line_reading.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

namespace fs = std::filesystem;

// Opens serial lines through SystemSerialPorts and checks them against a pseudo-terminal whose
// master end plays the caller. The base fixture points SANDMYRE_COM1 at the slave end, so port 1
// leads to the pair: what the test sends at the master comes out of the line, and the reverse.
// Device descriptions and nodes are looked up in "sys" and "dev" under a temporary directory,
// which the derived fixture fills for lookups by base address. Refused opens arrive as DoorError
// and are compared by number.
SerialSettings port_settings(int port, int irq = 0) {
    SerialSettings settings;
    settings.port = port;
    settings.irq = irq;
    return settings;
}

// Gives 0 when the action throws nothing, so a missing error shows up as a mismatch. Exceptions of
// other types pass through and fail the test.
int error_number_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const DoorError& error) {
        return error.number();
    }
    return 0;
}

// ports_ takes its paths from directory_, so it must stay declared after it. It is also built
// before SetUp sets the variable, so these tests rely on the environment being read at open().
class LineOnPseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::setenv("SANDMYRE_COM1", pty_.slave_name().c_str(), 1), 0); }
    void TearDown() override { ::unsetenv("SANDMYRE_COM1"); }
    // A notice fails the test but does not stop it; a test that expects one calls ports_.open
    // itself.
    std::unique_ptr<SerialLine> open_line(SerialSettings settings = port_settings(1)) {
        OpenedLine opened = ports_.open(settings);
        EXPECT_EQ(opened.notice, "");
        return std::move(opened.line);
    }

    testing::PseudoTerminal pty_;
    testing::TemporaryDirectory directory_;
    SystemSerialPorts ports_{directory_.path() / "sys", directory_.path() / "dev"};
};

TEST(SerialPortZero, IsALineThatDoesNothingAndNeverLosesItsCarrier) {
    SystemSerialPorts ports;
    OpenedLine opened = ports.open(port_settings(0));
    // All 14 bytes count as taken, so a loop that sends until nothing is left ends here too.
    EXPECT_EQ(opened.line->send("nobody listens"), 14u);
    EXPECT_FALSE(opened.line->character_waiting());
    EXPECT_FALSE(opened.line->carrier_lost());
    // poll() ignores a negative descriptor, so -1 can stand in a poll set without effect.
    EXPECT_EQ(opened.line->input_descriptor(), -1);
    EXPECT_EQ(opened.line->output_descriptor(), -1);
}

TEST_F(LineOnPseudoTerminal, ReceivesTheCallersBytesRawAndWithoutEcho) {
    auto line = open_line();
    // The length is given because the text holds a zero byte: without it the string would stop
    // after 5 characters. In a terminal's usual cooked mode \r would turn into \n, \x03 would
    // raise an interrupt and \x7f would erase.
    pty_.send(std::string("hi\r\x03\x7f\x00\xff", 7));
    EXPECT_EQ(testing::receive_on(*line, 7), std::string("hi\r\x03\x7f\x00\xff", 7));
    EXPECT_EQ(pty_.receive(), "");
    EXPECT_FALSE(line->carrier_lost());
}

TEST_F(LineOnPseudoTerminal, SendsBytesUnchanged) {
    auto line = open_line();
    // 17 bytes, counting the zero. Output processing would turn \n into \r\n and make 18 of them.
    const std::string bytes("line\n\x00\xff\x1b[1;33;40m", 17);
    EXPECT_EQ(line->send(bytes), bytes.size());
    EXPECT_EQ(pty_.receive(bytes.size()), bytes);
}

TEST_F(LineOnPseudoTerminal, SendTakesWhatAFullLineHasRoomForWithoutWaitingAndMoreOnceItDrains) {
    auto line = open_line();
    std::string bytes;
    // The repeating alphabet makes lost or reordered bytes show, which a run of one letter would
    // not.
    for (int i = 0; i < 300000; ++i) {
        bytes.push_back(static_cast<char>('a' + i % 26));
    }
    // Nobody reads yet: the line takes what it has room for and returns at once.
    const auto before = std::chrono::steady_clock::now();
    std::size_t sent = line->send(bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    // Both bounds matter: with nothing taken, or everything, the loop below would not test
    // resuming after a partial send.
    ASSERT_GT(sent, 0u);
    ASSERT_LT(sent, bytes.size()) << "a pseudo-terminal holds less than this";
    EXPECT_FALSE(line->carrier_lost());

    // The door's way: wait in poll() for room, then send the rest.
    std::string received;
    // The caller must read while this thread sends, or the line would never drain and poll() would
    // time out.
    std::thread caller([&] { received = pty_.receive(bytes.size(), 5000); });
    while (sent < bytes.size()) {
        pollfd writable{line->output_descriptor(), POLLOUT, 0};
        ASSERT_EQ(::poll(&writable, 1, 5000), 1);
        // Only the tail from sent onwards is offered, so a partial send neither repeats nor skips
        // bytes.
        sent += line->send(std::string_view(bytes).substr(sent));
    }
    // received belongs to the other thread until this join.
    caller.join();
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

// True when the line can take output now.
bool writable_now(const SerialLine& line) {
    // With a timeout of 0, poll() only looks and never waits.
    pollfd writable{line.output_descriptor(), POLLOUT, 0};
    return ::poll(&writable, 1, 0) == 1;
}

TEST_F(LineOnPseudoTerminal, ACallerHoldingXoffMakesSendTakeNothing) {
    auto line = open_line();
    // \x13 is XOFF. The terminal acts on it as flow control, and output stays stopped until the
    // XON, \x11, below.
    pty_.send("\x13");
    // The pseudo-terminal handles the XOFF a moment after it was sent.
    for (int tries = 0; tries < 200 && writable_now(*line); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(writable_now(*line));
    EXPECT_EQ(line->send("held"), 0u);
    EXPECT_FALSE(line->carrier_lost());
    pty_.send("\x11");
    pollfd writable{line->output_descriptor(), POLLOUT, 0};
    ASSERT_EQ(::poll(&writable, 1, 2000), 1);
    EXPECT_EQ(line->send("held"), 4u);
    EXPECT_EQ(pty_.receive(4), "held");
}

TEST_F(LineOnPseudoTerminal, FlushInputDropsWhatWasReceivedInTheDeviceAndInTheLine) {
    auto line = open_line();
    pty_.send("old");
    // Without this wait the flush could run before "old" arrives, and the bytes would turn up
    // afterwards.
    ASSERT_TRUE(testing::wait_readable(line->input_descriptor()));
    line->flush_input();
    EXPECT_FALSE(line->character_waiting());

    pty_.send("abc");
    // Reading one byte may bring in all three, leaving "bc" in the line's own buffer; the next
    // flush has to drop those as well.
    EXPECT_EQ(testing::receive_on(*line, 1).substr(0, 1), "a");
    line->flush_input();
    EXPECT_FALSE(line->character_waiting());

    pty_.send("new");
    EXPECT_EQ(testing::receive_on(*line, 3), "new");
}

TEST_F(LineOnPseudoTerminal, TheCarrierIsLostWhenTheCallerHangsUp) {
    auto line = open_line();
    EXPECT_FALSE(line->carrier_lost());
    pty_.close_master();
    EXPECT_TRUE(line->carrier_lost());
    EXPECT_EQ(line->send(std::string(100000, 'x')), 0u);  // at once, and nothing taken
    EXPECT_TRUE(line->carrier_lost());
}

TEST_F(LineOnPseudoTerminal, AHangUpSeenByAReadCountsAsCarrierLost) {
    auto line = open_line();
    pty_.close_master();
    // Here a read meets the hang-up first, whereas the test above asks for the carrier first.
    EXPECT_FALSE(line->character_waiting());
    EXPECT_TRUE(line->carrier_lost());
}

TEST_F(LineOnPseudoTerminal, KeepsTheLinesSpeedTurnsOnFlowControlAndGivesTheLineBack) {
    // Terminal settings belong to the device, not to a descriptor, so this second one sees what
    // the line changes and what it puts back.
    const int probe = pty_.open_slave();
    ASSERT_GE(probe, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(probe, &before), 0);
    cfsetispeed(&before, B2400);
    cfsetospeed(&before, B2400);
    ASSERT_EQ(::tcsetattr(probe, TCSANOW, &before), 0);
    // Read back because the driver may store something other than what was asked; the comparison
    // after close() needs the stored values.
    ASSERT_EQ(::tcgetattr(probe, &before), 0);

    auto line = open_line();
    termios during{};
    ASSERT_EQ(::tcgetattr(probe, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B2400));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
    EXPECT_EQ(during.c_iflag & ICRNL, 0u);
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_NE(during.c_cflag & CRTSCTS, 0u);

    line->close();
    termios after{};
    ASSERT_EQ(::tcgetattr(probe, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    ::close(probe);
}

TEST_F(LineOnPseudoTerminal, ASpeedOfItsOwnIsSetAndAnUnknownOneRefused) {
    const int probe = pty_.open_slave();
    ASSERT_GE(probe, 0);
    SerialSettings settings = port_settings(1);
    settings.speed = 19200;
    auto line = open_line(settings);
    termios during{};
    ASSERT_EQ(::tcgetattr(probe, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));
    line->close();

    // 12345 has no termios speed constant.
    settings.speed = 12345;
    EXPECT_EQ(error_number_of([&] { ports_.open(settings); }), error_number::illegal_function_call);
    ::close(probe);
}

TEST_F(LineOnPseudoTerminal, DevicesThatCannotBeOpenedAreDoorErrors) {
    std::ofstream(directory_.path() / "plain file") << "not a tty";
    fs::create_directory(directory_.path() / "a directory");
    // A missing path is told apart from one that exists but is no terminal.
    const struct {
        fs::path device;
        int expected;
    } cases[] = {
        {directory_.path() / "no such device", error_number::file_not_found},
        {directory_.path() / "plain file", error_number::device_io_error},
        {directory_.path() / "a directory", error_number::device_io_error},
    };
    for (const auto& test : cases) {
        ::setenv("SANDMYRE_COM2", test.device.c_str(), 1);
        EXPECT_EQ(error_number_of([&] { ports_.open(port_settings(2)); }), test.expected)
            << test.device;
    }
    ::unsetenv("SANDMYRE_COM2");
}

TEST_F(LineOnPseudoTerminal, WithoutItsVariableAStandardPortIsItsTtySDevice) {
    ::unsetenv("SANDMYRE_COM2");
    fs::create_directories(directory_.path() / "dev");
    // COM ports count from 1 and ttyS devices from 0, so port 2 is ttyS1.
    fs::create_symlink(pty_.slave_name(), directory_.path() / "dev" / "ttyS1");
    auto line = open_line(port_settings(2));
    EXPECT_EQ(line->send("COM2"), 4u);
    EXPECT_EQ(pty_.receive(4), "COM2");
}

class BaseAddressLookup : public LineOnPseudoTerminal {
  protected:
    void SetUp() override {
        // This override replaces the base SetUp, so it has to call it to get SANDMYRE_COM1 set.
        LineOnPseudoTerminal::SetUp();
        describe("ttyS0", "0x3F8", "4");
        describe("ttyS2", "0x3E8", "4");
        describe("tty0", "0x2E8", "0");  // not a serial chip, whatever it claims
        fs::create_directories(directory_.path() / "dev");
        // Only ttyS2 gets a node, so a lookup that settled on ttyS0 would find nothing to open.
        fs::create_symlink(pty_.slave_name(), directory_.path() / "dev" / "ttyS2");
    }
    // Each device is a directory holding one value per file, "port" in hexadecimal and "irq" in
    // decimal.
    void describe(const std::string& name, const std::string& port, const std::string& irq) {
        const fs::path device = directory_.path() / "sys" / name;
        fs::create_directories(device);
        std::ofstream(device / "port") << port << "\n";
        std::ofstream(device / "irq") << irq << "\n";
    }
};

TEST_F(BaseAddressLookup, FindsTheTtySDeviceWithThatAddress) {
    // 1000 is 0x3E8 (768 + 224 + 8), the address described for ttyS2.
    OpenedLine opened = ports_.open(port_settings(1000, 4));
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(opened.line->send("at 3E8"), 6u);
    EXPECT_EQ(pty_.receive(6), "at 3E8");
    // An IRQ of 0 is not compared, so it brings no notice although the device says 4.
    EXPECT_EQ(ports_.open(port_settings(1000, 0)).notice, "");
}

TEST_F(BaseAddressLookup, ReportsAnIrqThatDiffersFromTheDevicesAsANotice) {
    OpenedLine opened = ports_.open(port_settings(1000, 5));
    // A differing IRQ is only reported: the line is still opened and usable.
    EXPECT_EQ(opened.notice, "port 1000 is ttyS2, whose IRQ is 4, not 5");
    ASSERT_TRUE(opened.line);
    EXPECT_FALSE(opened.line->carrier_lost());
}

TEST_F(BaseAddressLookup, AnAddressNoDeviceHasIsFileNotFoundNamingIt) {
    try {
        // Only tty0 claims 0x2E8, so this also shows that names other than ttyS are passed over.
        ports_.open(port_settings(0x2E8, 3));
        FAIL() << "opened a port that does not exist";
    } catch (const DoorError& error) {
        EXPECT_EQ(error.number(), error_number::file_not_found);
        EXPECT_NE(std::string(error.what()).find("0x2E8"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace sandmyre
