// read_line and its companions: what is accepted, echoed and dropped, type-ahead, the bound of
// the input line, and the inactivity limit that counts minute ticks.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "door/input.h"
#include "door/output.h"
#include "door/session_clock.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A remote call ready to read lines: the line open, the minute clock running.
struct ReadingCall : DoorSession {
    ReadingCall() {
        remote_caller("JOE CALLER");
        call.line.serial = platform.serial_ports.open({.port = 1}).line;
        call.clock.minutes_left = 60;
        arm_handlers(call);
    }
    // The line read; what the caller has seen of it is sent as the door next waits, here at once.
    std::string read() {
        read_line(call);
        send_pending_output(call);
        return call.line.input_line;
    }
};

struct TypedCase {
    const char* name;
    std::string typed;
    std::string line;  // what read_line delivers
    std::string echo;  // what the caller sees of his own typing, the CR LF of Enter included
};

class ReadLine : public ::testing::TestWithParam<TypedCase> {};

TEST_P(ReadLine, DeliversAndEchoes) {
    ReadingCall session;
    session.type_bytes(GetParam().typed);
    EXPECT_EQ(session.read(), GetParam().line);
    EXPECT_EQ(session.received(), GetParam().echo);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadLine,
    ::testing::Values(TypedCase{"LowerCaseBecomesCapitals", "quit\r", "QUIT", "QUIT\r\n"},
                      TypedCase{"BackspaceOnEmptyLineDoesNothing", "\b\bA\r", "A", "A\r\n"},
                      TypedCase{"BackspaceErasesOnBothScreens", "AB\bC\r", "AC", "AB\b \bC\r\n"},
                      TypedCase{"ControlAndHighBytesIgnored",
                                "\x01"
                                "A\x1b\xe9"
                                "B\t\r",
                                "AB", "AB\r\n"},
                      TypedCase{"DeleteErasesLikeBackspace",
                                "AB\x7f\x7f\x7f"
                                "C\r",
                                "C", "AB\b \b\b \bC\r\n"},
                      TypedCase{"ArrowAndFunctionKeysAreSwallowedWhole",
                                "\x1b[AN\x1bOP\x1b[1;5DE\x1b[21~W\r", "NEW", "NEW\r\n"},
                      TypedCase{"BlanksAreKept", " M \r", " M ", " M \r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ReadLineLimits, InputLineHoldsAtMost255Characters) {
    ReadingCall session;
    session.type_bytes(std::string(300, 'x') + "\r");
    EXPECT_EQ(session.read(), std::string(255, 'X'));
    EXPECT_EQ(session.received(), std::string(255, 'X') + "\r\n");
}

TEST(ReadLineLimits, TypeAheadBeforeThePromptIsDropped) {
    ReadingCall session;
    session.type_bytes("Y\rJUNK");
    session.type("N");
    EXPECT_EQ(session.read(), "Y");
    EXPECT_EQ(session.read(), "N");
}

TEST(ReadLineLimits, ASequenceSplitAcrossReadsIsSwallowedWhole) {
    ReadingCall session;
    session.type_bytes("N\x1b");
    session.type_bytes("[");
    session.type_bytes("BO\x7f\x1bO");
    session.type_bytes("SO\r");
    EXPECT_EQ(session.read(), "NO");
    EXPECT_EQ(session.received(), "NO\b \bO\r\n");
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

TEST(ReadLineLimits, LocalKeyboardWorksInARemoteCallAndSpecialKeysAreIgnored) {
    ReadingCall session;
    session.sysop_types("\x1b[Ahi\r");
    EXPECT_EQ(session.read(), "HI");
    EXPECT_EQ(session.received(), "HI\r\n");
}

TEST(Inactivity, CallerWhoNeverPressesEnterIsTimedOutAfterThreeTicks) {
    ReadingCall session;
    for (int i = 0; i < 20; ++i) {
        session.type_bytes("A", 20s);
    }
    EXPECT_THROW(session.read(), CallEnded);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::no_input);
    EXPECT_EQ(session.call.clock.minutes_left, 57);
    const std::string text = session.received_text();
    EXPECT_NE(text.find("No input in 3 minutes!\r\n\r\nExiting the game...\r\n"),
              std::string::npos);
    // The typing of the first minutes was echoed: the keys were taken, only Enter was missing.
    EXPECT_EQ(text.substr(0, 3), "AAA");
    // The records are stored for this ending.
    EXPECT_NE(text.find("Updating Records..."), std::string::npos);
}

TEST(Inactivity, TimeOutComesBetweenTwoAndThreeMinutesAfterTheRead) {
    ReadingCall session;
    session.platform.clock.advance(30s);  // the read begins 30 seconds before the next tick
    EXPECT_THROW(session.read(), CallEnded);
    EXPECT_EQ(session.platform.clock.monotonic_time(), 180s);
}

TEST(Carrier, LocalCallNeverConsultsTheLine) {
    DoorSession session;
    session.call.setup.local_mode = true;
    session.call.line.serial = session.platform.serial_ports.open({.port = 1}).line;
    session.platform.line.hang_up();
    EXPECT_NO_THROW(check_carrier(session.call));
    EXPECT_FALSE(session.platform.line.closed());
}

}  // namespace
}  // namespace sandmyre::testing
