// The signals that end a program at the console: Ctrl-C, kill, a hang-up and Ctrl-\, and those of
// a program that breaks: abort (an exception nobody caught), a bad memory access, a bad
// instruction or arithmetic. While a FatalSignalGuard lives, each of them first runs a last word
// that puts the terminal right, then ends the program by that same signal, as it would have ended
// without the guard. A signal the parent ignores (nohup, a BBS shielding its doors) stays ignored,
// and a signal that asks the program to end (all but those of a program that breaks) stays with a
// handler already in place, which ends the program its own way: the door's, which turns SIGHUP,
// SIGTERM and SIGINT into a lost carrier (hang_up_signals.h), whenever the guard comes.
// One guard at a time.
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
