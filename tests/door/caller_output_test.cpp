// The caller's output contract on the fake machine: a prompt's bytes arrive in one write when the
// door waits; a hang-up in the middle of output is noticed before the door waits again; output
// that cannot be sent is bounded and never waited for inside a handler or the closing.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "door/session_clock.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

TEST(CallerOutput, APromptAndWhatLedToItArriveInOneWriteWhenTheDoorWaits) {
    PlayingCall session;
    std::size_t writes_at_prompt = 0;
    session.meanwhile([&] { writes_at_prompt = session.platform.line.writes().size(); });
    session.type("?");
    std::vector<std::string> writes_at_next_prompt;
    session.meanwhile([&] { writes_at_next_prompt = session.platform.line.writes(); });
    session.quit();
    session.play();

    ASSERT_EQ(writes_at_next_prompt.size(), writes_at_prompt + 1);
    // The echo of the command, the help screen of many prints and the next prompt, together.
    const std::string& write = writes_at_next_prompt.back();
    EXPECT_EQ(write.rfind("?\r\n", 0), 0u) << write;
    EXPECT_NE(write.find(" Q - <Q>uit For the Day!\r\n"), std::string::npos) << write;
    EXPECT_TRUE(write.ends_with("Your Command (? for Help) => ")) << write;
}

struct HangUpCase {
    const char* name;
    const char* command;
    std::size_t long_screen;  // bytes of screen 3, 0 for the small one
};

class HangUpInOutput : public ::testing::TestWithParam<HangUpCase> {};

// Whether the output went out while it was shown (a long screen) or was still waiting for the
// next prompt, a line that hangs up in the middle of it ends the call before the door waits.
TEST_P(HangUpInOutput, IsNoticedBeforeTheNextPrompt) {
    PlayingCall session;
    if (GetParam().long_screen > 0) {
        session.game.write("screen3.asc", std::string(GetParam().long_screen, 'x'));
    }
    int waits_at_prompt = 0;
    std::size_t bytes_at_prompt = 0;
    session.meanwhile([&] {
        waits_at_prompt = session.platform.input.input_waits();
        bytes_at_prompt = session.platform.line.received().size();
        session.platform.line.hang_up_after(10);
    });
    session.type(GetParam().command);
    session.play();

    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    EXPECT_EQ(session.screen_row(2), "Carrier Dropped !!!");
    // The wait that brought the command was the last one.
    EXPECT_EQ(session.platform.input.input_waits(), waits_at_prompt + 1);
    EXPECT_EQ(session.platform.line.received().size(), bytes_at_prompt + 10);
}

INSTANTIATE_TEST_SUITE_P(Outputs, HangUpInOutput,
                         ::testing::Values(HangUpCase{"LongScreen", "F", 5 * output_send_size},
                                           HangUpCase{"ShortHelp", "?", 0}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct HeldOutputCase {
    const char* name;
    void (*set_up)(Call& call);
};

class OutputWhileHeld : public ::testing::TestWithParam<HeldOutputCase> {};

// Inside a handler and in the closing the door does not wait for a held line: the bytes wait for
// the next wait, and beyond the limit they are dropped.
TEST_P(OutputWhileHeld, IsKeptUpToTheLimitWithoutWaiting) {
    DoorSession session;
    session.remote_caller("JOE CALLER");
    session.call.line.serial = session.platform.serial_ports.open({.port = 1}).line;
    session.call.clock.minutes_left = 60;
    arm_handlers(session.call);
    session.platform.line.refuse_output(true);
    GetParam().set_up(session.call);
    transmit(session.call, std::string(output_size_limit + 1000, 'x'));
    EXPECT_EQ(session.call.line.caller_output.pending.size(), output_size_limit);
    // A wait for the held line would have let the virtual clock run.
    EXPECT_EQ(session.platform.clock.monotonic_time(), 0ms);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, OutputWhileHeld,
    ::testing::Values(HeldOutputCase{"InsideAHandler",
                                     [](Call& call) { call.clock.serving = true; }},
                      HeldOutputCase{"WhileClosing",
                                     [](Call& call) { call.progress.phase = CallPhase::closing; }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
