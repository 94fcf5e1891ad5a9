// The self-pipe that carries SIGHUP, SIGTERM, SIGINT and SIGWINCH into the door's waits.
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

constexpr std::array<int, 4> noted_signals = {SIGHUP, SIGTERM, SIGINT, SIGWINCH};
constexpr std::array<int, 2> ignored_signals = {SIGPIPE, SIGXFSZ};

// Read by the handler: the pipe's write end, or -1 while no pipe exists.
volatile sig_atomic_t signal_write_end = -1;
volatile sig_atomic_t hang_up_raised = 0;
volatile sig_atomic_t terminal_resized = 0;

void write_note() {
    const char byte = 1;
    // A full pipe is readable already; the byte is not needed then.
    [[maybe_unused]] const ssize_t written = ::write(signal_write_end, &byte, 1);
}

// The flag before the byte: whoever finds the byte finds the flag set.
void note_signal(int signal_number) {
    const int saved_errno = errno;
    if (signal_number == SIGWINCH) {
        terminal_resized = 1;
    } else {
        hang_up_raised = 1;
    }
    write_note();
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
    terminal_resized = 0;
    signal_write_end = write_end_;

    static_assert(noted_signals.size() + ignored_signals.size() ==
                  std::tuple_size_v<decltype(previous_actions_)>);
    std::size_t place = 0;
    for (const int signal_number : noted_signals) {
        struct sigaction action {};
        action.sa_handler = note_signal;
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
    for (const int signal_number : noted_signals) {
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

bool HangUpSignalPipe::take_resize() {
    if (terminal_resized == 0) {
        return false;
    }
    terminal_resized = 0;
    char notes[64];
    while (::read(read_end_, notes, sizeof notes) > 0) {
    }
    // A hang-up keeps the descriptor readable for every wait after it, whenever it came.
    if (raised()) {
        write_note();
    }
    return true;
}

void hold_hang_up_signals() {
    sigset_t held;
    ::sigemptyset(&held);
    for (const int signal_number : noted_signals) {
        if (signal_number != SIGWINCH) {
            ::sigaddset(&held, signal_number);
        }
    }
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

void ignore_file_size_signal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace sandmyre
