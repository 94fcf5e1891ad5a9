// The signals that end a program at the console: Ctrl-C, kill, a hang-up and Ctrl-\. While a
// FatalSignalGuard lives, each of them first runs a last word that puts the terminal right, then
// ends the program by that same signal, as it would have ended without the guard. A signal the
// parent ignores (nohup, a BBS shielding its doors) stays ignored. One guard at a time.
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
    std::array<struct sigaction, 4> previous_actions_{};
};

}  // namespace sandmyre
