// Locks between the programs that share a game directory: a whole lock file (flock) and a range
// of bytes of an open file (open-file-description locks). The kernel releases both when their
// holder dies, so a crashed node never leaves the others waiting. A lock held by another is
// waited for asleep in the kernel, which wakes the waiter as soon as the holder lets go; after
// `patience` a timer's signal (SIGALRM, for the waiting thread) ends the wait in error 70.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/open_file.h"

namespace sandmyre {

inline constexpr std::chrono::milliseconds default_lock_patience{10000};

// What a lock file is opened for: the lock alone, or also a few bytes its holders keep in it.
enum class LockFileUse { lock, lock_and_notes };

// A lock file opened as `use` needs, created when missing; one that cannot be (a directory, no
// permission) is error 70.
OpenFile open_lock_file(FileSystem& file_system, const std::filesystem::path& path,
                        LockFileUse use);

// The lock on a lock file, held while it lives. The file is created when missing; one that cannot
// be opened as `use` needs (a directory, no permission) is error 70.
class FileLock {
  public:
    FileLock(FileSystem& file_system, const std::filesystem::path& path, LockKind kind,
             std::chrono::milliseconds patience, LockFileUse use = LockFileUse::lock);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file, for what its holders note in it.
    OpenFile& file() { return file_; }

  private:
    OpenFile file_;
};

// A lock on bytes [start, start + length) of an open file, held while it lives.
class RangeLock {
  public:
    RangeLock(OpenFile& file, off_t start, off_t length, LockKind kind,
              std::chrono::milliseconds patience);
    ~RangeLock();
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;

  private:
    OpenFile& file_;
    off_t start_;
    off_t length_;
};

// Takes a lock on bytes [start, start + length) of an open file unless another holds one there
// that conflicts, without waiting: false then. The lock is held until the file is closed, for a
// claim that lasts as long as its holder lives.
bool try_lock_range(OpenFile& file, off_t start, off_t length, LockKind kind);

// Error 70 unless the lock file at `path`, when there is one, opens as FileLock opens it for
// `use`, so that a check at start-up finds what the lock would.
void check_lock_file(FileSystem& file_system, const std::filesystem::path& path,
                     LockFileUse use = LockFileUse::lock);

}  // namespace sandmyre
