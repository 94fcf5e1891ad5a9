// The hang-up signal pipe, in child processes: SIGHUP, SIGTERM and SIGINT are noted and wake a
// poll() instead of ending the program, SIGWINCH wakes it until the resize is taken, SIGPIPE and
// SIGXFSZ no longer kill it, a signal the parent ignores stays ignored, and the earlier actions
// come back.
#include "platform/hang_up_signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sandmyre {
namespace {

// Raises real signals at a process that holds a signal pipe and checks the hang-up flag, the
// resize that can be taken once, and whether poll() finds the descriptor readable. Each signal is
// raised in a child that folds its checks into one exit status, so a signal that kills the child
// fails the test as a wrong answer does. The last test raises nothing and compares signal actions
// in the test process itself.
bool readable_now(int descriptor) {
    pollfd readable{descriptor, POLLIN, 0};
    // The zero timeout makes poll() answer at once: a quiet descriptor gives 0, hence false, not a
    // hang.
    return ::poll(&readable, 1, 0) == 1;
}

class HangUpSignal : public ::testing::TestWithParam<int> {};

TEST_P(HangUpSignal, IsNotedAndMakesThePipeReadableInsteadOfEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const HangUpSignalPipe signals;
            const bool quiet_before = !signals.raised() && !readable_now(signals.poll_descriptor());
            ::raise(GetParam());
            // Raised stays raised, and the pipe stays readable for every wait after.
            const bool noted = signals.raised() && readable_now(signals.poll_descriptor()) &&
                               readable_now(signals.poll_descriptor());
            std::_Exit(quiet_before && noted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUpSignal, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const auto& test_case) {
                             // sigabbrev_np() leaves out the prefix: SIGTERM gives "TERM", and the
                             // test's suffix reads SIGTERM again.
                             return std::string("SIG") + sigabbrev_np(test_case.param);
                         });

// take_resize() clears what it reports, so the order in `taken` counts: true, then a quiet pipe,
// then false.
TEST(HangUpSignalPipe, AResizeWakesAWaitUntilItIsTakenAndIsNoHangUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HangUpSignalPipe signals;
            const bool nothing_to_take = !signals.take_resize();
            ::raise(SIGWINCH);
            const bool noted = !signals.raised() && readable_now(signals.poll_descriptor());
            const bool taken = signals.take_resize() && !readable_now(signals.poll_descriptor()) &&
                               !signals.take_resize();
            std::_Exit(nothing_to_take && noted && taken ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// One descriptor serves both signals, so taking the resize must not swallow the hang-up's wake-up.
TEST(HangUpSignalPipe, TakingAResizeLeavesAHangUpReadable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HangUpSignalPipe signals;
            ::raise(SIGHUP);
            ::raise(SIGWINCH);
            const bool taken = signals.take_resize();
            std::_Exit(taken && signals.raised() && readable_now(signals.poll_descriptor()) ? 0
                                                                                            : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// By default either signal ends the process, so reaching _Exit() at all is half of the check.
TEST(HangUpSignalPipe, PipeAndFileSizeSignalsNoLongerKillAndAreNoHangUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const HangUpSignalPipe signals;
            ::raise(SIGPIPE);
            ::raise(SIGXFSZ);
            std::_Exit(signals.raised() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// SIGHUP is ignored before the pipe exists, so the constructor finds it that way; a handler put
// over it would make raised() true.
TEST(HangUpSignalPipe, ASignalTheParentIgnoresStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            const HangUpSignalPipe signals;
            ::raise(SIGHUP);
            std::_Exit(signals.raised() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Does nothing when run; its address tells an action put back from one merely reset to SIG_DFL.
void earlier_handler(int /*signal_number*/) {}

// The second pair of sigaction() calls both restores the test process's own actions and fetches
// those the pipe's destructor left, which are compared afterwards.
TEST(HangUpSignalPipe, PutsTheEarlierActionsBack) {
    struct sigaction earlier {};
    earlier.sa_handler = earlier_handler;
    ::sigemptyset(&earlier.sa_mask);
    struct sigaction saved_term {};
    struct sigaction saved_pipe {};
    ::sigaction(SIGTERM, &earlier, &saved_term);
    ::sigaction(SIGPIPE, &earlier, &saved_pipe);
    { const HangUpSignalPipe signals; }
    struct sigaction after_term {};
    struct sigaction after_pipe {};
    ::sigaction(SIGTERM, &saved_term, &after_term);
    ::sigaction(SIGPIPE, &saved_pipe, &after_pipe);
    EXPECT_EQ(after_term.sa_handler, earlier_handler);
    EXPECT_EQ(after_pipe.sa_handler, earlier_handler);
}

}  // namespace
}  // namespace sandmyre
