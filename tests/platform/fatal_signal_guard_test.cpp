// The fatal signal guard in child processes: the last word before each signal ends the program
// by that signal, an ignored signal stays ignored, an ending signal stays with a handler already
// in place, and the earlier actions come back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fatal_signal_guard.h"

namespace sandmyre {
namespace {

volatile sig_atomic_t last_word_spoken = 0;

void say_last_word() {
    last_word_spoken = 1;
    constexpr char word[] = "last word\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, word, sizeof word - 1);
}

class FatalSignal : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignal, SpeaksTheLastWordThenEndsTheProgramByTheSameSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The ends of SIGQUIT, SIGABRT and SIGSEGV leave a core file, which a test has no
            // business writing.
            const rlimit no_core{};
            ::setrlimit(RLIMIT_CORE, &no_core);
            const FatalSignalGuard guard(say_last_word);
            ::raise(GetParam());
            std::_Exit(0);
        },
        ::testing::KilledBySignal(GetParam()), "last word");
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV),
                         [](const auto& test_case) {
                             return std::string("SIG") + sigabbrev_np(test_case.param);
                         });

TEST(FatalSignalGuard, ASignalThatTheParentIgnoresStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            const FatalSignalGuard guard(say_last_word);
            ::raise(SIGHUP);
            std::_Exit(last_word_spoken ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void exit_with_three(int /*signal_number*/) {
    std::_Exit(3);
}

// The door turns SIGHUP, SIGTERM and SIGINT into a lost carrier before its terminal is taken; the
// guard that comes with the terminal leaves them to it, and still takes a breaking program's.
TEST(FatalSignalGuard, AnEndingSignalStaysWithTheHandlerInPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, exit_with_three);
            const FatalSignalGuard guard(say_last_word);
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            const rlimit no_core{};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::signal(SIGSEGV, exit_with_three);
            const FatalSignalGuard guard(say_last_word);
            ::raise(SIGSEGV);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "last word");
}

void earlier_handler(int /*signal_number*/) {}

TEST(FatalSignalGuard, PutsTheEarlierActionsBack) {
    struct sigaction earlier {};
    earlier.sa_handler = earlier_handler;
    ::sigemptyset(&earlier.sa_mask);
    struct sigaction saved {};
    ::sigaction(SIGTERM, &earlier, &saved);
    { const FatalSignalGuard guard(say_last_word); }
    struct sigaction after {};
    ::sigaction(SIGTERM, &saved, &after);
    EXPECT_EQ(after.sa_handler, earlier_handler);
}

}  // namespace
}  // namespace sandmyre
