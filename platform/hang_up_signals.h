// The signals that end a call the way a hang-up does: SIGHUP (the line or the host hung up),
// SIGTERM (the host ends the door, as hosts do with SIGHUP, SIGTERM and SIGKILL a few seconds
// apart) and SIGINT (Ctrl-C at the console). The door sees each of them as a lost carrier at its
// next polling point, so the day is stored and the soldier parked before it goes; and because
// every wait of the door watches the signals' descriptor, a signal wakes the door wherever it
// sleeps. SIGWINCH, the sysop's terminal resized, comes the same way and only asks for the
// console to be painted anew.
#pragma once

#include <signal.h>

#include <array>

namespace sandmyre {

class HangUpSignals {
  public:
    virtual ~HangUpSignals() = default;
    // True from the moment one of the signals has come; it stays true. No system call.
    virtual bool raised() const = 0;
    // Readable from the moment a signal has come, and from then on, so that every wait that
    // watches it ends at once; after a resize alone, until take_resize.
    virtual int poll_descriptor() const = 0;
    // True once for the resizes of the terminal since the last call, whose note it takes from
    // the descriptor (which stays readable after a hang-up).
    virtual bool take_resize() = 0;
};

// The signals of this process, through a pipe written by the handler (the handler does nothing
// but note the signal and write one byte, both async-signal-safe). While it lives SIGPIPE and
// SIGXFSZ are ignored as well: a write to a closed line fails with EPIPE, which is a hang-up, and
// a write past a file-size limit set by the host fails with EFBIG, which is a full disk, instead
// of either signal killing the door in the middle of a save. A signal the parent ignores stays
// ignored. One at a time; the earlier actions come back when it goes.
class HangUpSignalPipe final : public HangUpSignals {
  public:
    HangUpSignalPipe();
    ~HangUpSignalPipe() override;
    HangUpSignalPipe(const HangUpSignalPipe&) = delete;
    HangUpSignalPipe& operator=(const HangUpSignalPipe&) = delete;

    bool raised() const override;
    int poll_descriptor() const override { return read_end_; }
    bool take_resize() override;

  private:
    int read_end_ = -1;
    int write_end_ = -1;
    std::array<struct sigaction, 6> previous_actions_{};
};

// From here to the program's end SIGHUP, SIGTERM and SIGINT wait blocked, and go with the
// program: once the call has ended (its day stored), a second hang-up or the host's SIGTERM while
// the door puts the terminal back and says its last lines would end it by the signal, and the host
// would see a door killed in place of its exit status.
void hold_hang_up_signals();

// From here to the program's end a write past the file-size limit (ulimit -f) fails with EFBIG
// instead of SIGXFSZ killing the program: the last line on standard error, written after the
// HangUpSignalPipe has gone, comes to a host's log that has outgrown the limit too.
void ignore_file_size_signal();

}  // namespace sandmyre
