// The fatal signals' handler: the last word, then the signal's own default action.
#include "platform/fatal_signal_guard.h"

#include <atomic>
#include <cassert>
#include <cstddef>
#include <tuple>

namespace sandmyre {

namespace {

constexpr std::array<int, 9> fatal_signals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                              SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
// The signals by which the world asks the program to end, as against those of a program that
// breaks.
constexpr std::size_t ending_signal_count = 4;

// Read inside the signal handler, which lock-free atomics are safe in.
std::atomic<void (*)()> active_last_word{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);

void speak_last_word_and_die(int signal_number) {
    if (void (*last_word)() = active_last_word.load()) {
        last_word();
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    // Blocked until the handler returns; then the default action ends the program with it.
    ::raise(signal_number);
}

}  // namespace

FatalSignalGuard::FatalSignalGuard(void (*last_word)()) {
    [[maybe_unused]] void (*earlier)() = active_last_word.exchange(last_word);
    assert(earlier == nullptr && "one fatal signal guard at a time");
    static_assert(fatal_signals.size() == std::tuple_size_v<decltype(previous_actions_)>);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = speak_last_word_and_die;
        ::sigfillset(&action.sa_mask);
        ::sigaction(fatal_signals[i], &action, &previous_actions_[i]);
        const struct sigaction& previous = previous_actions_[i];
        const bool handled =
            (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL;
        if (previous.sa_handler == SIG_IGN || (i < ending_signal_count && handled)) {
            ::sigaction(fatal_signals[i], &previous, nullptr);
        }
    }
}

FatalSignalGuard::~FatalSignalGuard() {
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        ::sigaction(fatal_signals[i], &previous_actions_[i], nullptr);
    }
    active_last_word = nullptr;
}

}  // namespace sandmyre
