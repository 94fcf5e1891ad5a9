// FileLock and RangeLock: one bounded wait for both, asleep in the kernel.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

// Once the patience has run out the timer fires again this often, so that a wait which began
// just after the first firing is still ended.
constexpr std::chrono::milliseconds refiring{10};
constexpr int deadline_signal = SIGALRM;

// Interrupting the wait is all the signal is for.
void note_deadline(int /*signal_number*/) {}

// A deadline for a sleep in the kernel: from `patience` on, the thread that made it is sent a
// signal whose handler lets the sleeping call fail with EINTR. The signal's handling and the
// thread's mask are as they were once it is gone.
class LockDeadline {
  public:
    explicit LockDeadline(std::chrono::milliseconds patience)
        : deadline_(std::chrono::steady_clock::now() + patience) {
        struct sigaction action {};
        action.sa_handler = note_deadline;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the sleep must end
        ::sigaction(deadline_signal, &action, &previous_action_);
        sigset_t deadline_only;
        ::sigemptyset(&deadline_only);
        ::sigaddset(&deadline_only, deadline_signal);
        ::pthread_sigmask(SIG_UNBLOCK, &deadline_only, &previous_mask_);
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = deadline_signal;
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));  // glibc has no name
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            restore();
            throw_errno_error(errno, "the lock's timer");
        }
        itimerspec firing{};
        firing.it_value = timespec_of(std::max(patience, std::chrono::milliseconds{1}));
        firing.it_interval = timespec_of(refiring);
        ::timer_settime(timer_, 0, &firing, nullptr);
    }
    ~LockDeadline() {
        ::timer_delete(timer_);
        restore();
    }
    LockDeadline(const LockDeadline&) = delete;
    LockDeadline& operator=(const LockDeadline&) = delete;

    bool passed() const { return std::chrono::steady_clock::now() >= deadline_; }

  private:
    static timespec timespec_of(std::chrono::milliseconds duration) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
        return {static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(duration - seconds).count())};
    }
    void restore() {
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        ::sigaction(deadline_signal, &previous_action_, nullptr);
    }

    std::chrono::steady_clock::time_point deadline_;
    struct sigaction previous_action_ {};
    sigset_t previous_mask_{};
    timer_t timer_{};
};

bool held_by_another(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// Takes the lock with `attempt`: at once when nobody holds it, else asleep in the kernel, which
// wakes the sleeper the moment the holder lets go, until the patience has run out.
template <typename Attempt>
void wait_for_lock(const OpenFile& file, std::chrono::milliseconds patience, Attempt attempt) {
    int error = 0;
    do {
        if (attempt(LockWait::none) == 0) {
            return;
        }
        error = errno;
    } while (error == EINTR);
    if (!held_by_another(error)) {
        file.fail(error);
    }
    const LockDeadline deadline(patience);
    while (attempt(LockWait::blocking) != 0) {
        if (errno != EINTR) {
            file.fail(errno);
        }
        if (deadline.passed()) {
            throw DoorError(error_number::permission_denied, file.path().string(),
                            "still locked by another program after " +
                                std::to_string(patience.count()) + " ms");
        }
    }
}

}  // namespace

bool try_lock_range(OpenFile& file, off_t start, off_t length, LockKind kind) {
    for (;;) {
        if (file.file_system().lock_range(file.descriptor(), start, length, kind, LockWait::none) ==
            0) {
            return true;
        }
        const int error = errno;
        if (held_by_another(error)) {
            return false;
        }
        if (error != EINTR) {
            file.fail(error);
        }
    }
}

OpenFile open_lock_file(FileSystem& file_system, const std::filesystem::path& path,
                        LockFileUse use) {
    try {
        const int access = use == LockFileUse::lock ? O_RDONLY : O_RDWR;
        return OpenFile::open(file_system, path, access | O_CREAT, 0666);
    } catch (const DoorError& error) {
        // Whatever keeps the lock from being taken keeps its file from being written.
        throw DoorError(error_number::permission_denied, error.file(),
                        "cannot be used as a lock file: " + error.reason());
    }
}

void check_lock_file(FileSystem& file_system, const std::filesystem::path& path, LockFileUse use) {
    if (file_exists(file_system, path)) {
        open_lock_file(file_system, path, use);
    }
}

FileLock::FileLock(FileSystem& file_system, const std::filesystem::path& path, LockKind kind,
                   std::chrono::milliseconds patience, LockFileUse use)
    : file_(open_lock_file(file_system, path, use)) {
    wait_for_lock(file_, patience, [&](LockWait wait) {
        return file_.file_system().lock_file(file_.descriptor(), kind, wait);
    });
}

// Closing the lock file releases the lock.
FileLock::~FileLock() = default;

RangeLock::RangeLock(OpenFile& file, off_t start, off_t length, LockKind kind,
                     std::chrono::milliseconds patience)
    : file_(file), start_(start), length_(length) {
    wait_for_lock(file_, patience, [&](LockWait wait) {
        return file_.file_system().lock_range(file_.descriptor(), start_, length_, kind, wait);
    });
}

RangeLock::~RangeLock() {
    file_.file_system().lock_range(file_.descriptor(), start_, length_, LockKind::unlock,
                                   LockWait::none);
}

}  // namespace sandmyre
