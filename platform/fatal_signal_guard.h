// The signals that end a program at the console: Ctrl-C, kill, a hang-up and Ctrl-\, and those of
// a program that breaks: abort (an exception nobody caught), a bad memory access, a bad
// instruction or arithmetic. While a FatalSignalGuard lives, each of them first runs a last word
// that puts the terminal right, then ends the program by that same signal, as it would have ended
// without the guard. A signal the parent ignores (nohup, a BBS shielding its doors) stays ignored.
// One guard at a time; the door takes SIGHUP, SIGTERM and SIGINT over while it serves a call
// (hang_up_signals.h).
#pragma once

#include <signal.h>

#include <array>

namespace sandmyre {

class FatalSignalGuard {
  public:
    // `last_word` runs inside the signal handler: async-signal-safe calls only.
    explicit FatalSignalGuard(void (*last_word)());
    // Puts the signals' actions back as they were.
    ~FatalSignalGuard();
    FatalSignalGuard(const FatalSignalGuard&) = delete;
    FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

  private:
    std::array<struct sigaction, 9> previous_actions_{};
};

}  // namespace sandmyre
