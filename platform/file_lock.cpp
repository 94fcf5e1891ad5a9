// FileLock and RangeLock: one bounded wait for both.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

constexpr std::chrono::milliseconds first_pause{1};
constexpr std::chrono::milliseconds longest_pause{50};

void pause_for(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec pause{static_cast<time_t>(seconds.count()),
                   static_cast<long>(std::chrono::nanoseconds(duration - seconds).count())};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Tries `attempt` until it succeeds, sleeping a little longer each time another holds the lock.
template <typename Attempt>
void wait_for_lock(const OpenFile& file, std::chrono::milliseconds patience, Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::chrono::milliseconds pause = first_pause;
    while (attempt() != 0) {
        const int error = errno;
        const bool held = error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
        if (!held && error != EINTR) {
            file.fail(error);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            throw DoorError(error_number::permission_denied, file.path().string(),
                            "still locked by another program after " +
                                std::to_string(patience.count()) + " ms");
        }
        if (held) {
            pause_for(
                std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
            pause = std::min(pause * 2, longest_pause);
        }
    }
}

OpenFile open_lock_file(FileSystem& file_system, const std::filesystem::path& path) {
    try {
        return OpenFile::open(file_system, path, O_RDONLY | O_CREAT, 0666);
    } catch (const DoorError& error) {
        // Whatever keeps the lock from being taken keeps its file from being written.
        throw DoorError(error_number::permission_denied, error.file(),
                        "cannot be used as a lock file: " + error.reason());
    }
}

}  // namespace

void check_lock_file(FileSystem& file_system, const std::filesystem::path& path) {
    if (file_exists(file_system, path)) {
        open_lock_file(file_system, path);
    }
}

FileLock::FileLock(FileSystem& file_system, const std::filesystem::path& path, LockKind kind,
                   std::chrono::milliseconds patience)
    : file_(open_lock_file(file_system, path)) {
    wait_for_lock(file_, patience,
                  [&] { return file_.file_system().lock_file(file_.descriptor(), kind); });
}

// Closing the lock file releases the lock.
FileLock::~FileLock() = default;

RangeLock::RangeLock(OpenFile& file, off_t start, off_t length, LockKind kind,
                     std::chrono::milliseconds patience)
    : file_(file), start_(start), length_(length) {
    wait_for_lock(file_, patience, [&] {
        return file_.file_system().lock_range(file_.descriptor(), start_, length_, kind);
    });
}

RangeLock::~RangeLock() {
    file_.file_system().lock_range(file_.descriptor(), start_, length_, LockKind::unlock);
}

}  // namespace sandmyre
