// The self-pipe that carries SIGHUP, SIGTERM and SIGINT into the door's waits.
#include "platform/hang_up_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstddef>
#include <tuple>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

constexpr std::array<int, 3> hang_up_signals = {SIGHUP, SIGTERM, SIGINT};
constexpr std::array<int, 2> ignored_signals = {SIGPIPE, SIGXFSZ};

// Read by the handler: the pipe's write end, or -1 while no pipe exists.
volatile sig_atomic_t signal_write_end = -1;
volatile sig_atomic_t hang_up_raised = 0;

void note_hang_up(int) {
    const int saved_errno = errno;
    hang_up_raised = 1;
    const char byte = 1;
    // A full pipe is readable already; the byte is not needed then.
    [[maybe_unused]] const ssize_t written = ::write(signal_write_end, &byte, 1);
    errno = saved_errno;
}

}  // namespace

HangUpSignalPipe::HangUpSignalPipe() {
    assert(signal_write_end == -1 && "one hang-up signal pipe at a time");
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw_errno_error(errno, "the signal pipe");
    }
    read_end_ = ends[0];
    write_end_ = ends[1];
    hang_up_raised = 0;
    signal_write_end = write_end_;

    static_assert(hang_up_signals.size() + ignored_signals.size() ==
                  std::tuple_size_v<decltype(previous_actions_)>);
    std::size_t place = 0;
    for (const int signal_number : hang_up_signals) {
        struct sigaction action {};
        action.sa_handler = note_hang_up;
        ::sigfillset(&action.sa_mask);
        // Slow system calls carry on; the door's poll() ends anyway, with the pipe readable.
        action.sa_flags = SA_RESTART;
        struct sigaction& previous = previous_actions_[place++];
        ::sigaction(signal_number, &action, &previous);
        if (previous.sa_handler == SIG_IGN) {
            ::sigaction(signal_number, &previous, nullptr);
        }
    }
    for (const int signal_number : ignored_signals) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(signal_number, &ignore, &previous_actions_[place++]);
    }
}

HangUpSignalPipe::~HangUpSignalPipe() {
    std::size_t place = 0;
    for (const int signal_number : hang_up_signals) {
        ::sigaction(signal_number, &previous_actions_[place++], nullptr);
    }
    for (const int signal_number : ignored_signals) {
        ::sigaction(signal_number, &previous_actions_[place++], nullptr);
    }
    signal_write_end = -1;
    ::close(read_end_);
    ::close(write_end_);
}

bool HangUpSignalPipe::raised() const {
    return hang_up_raised != 0;
}

}  // namespace sandmyre
