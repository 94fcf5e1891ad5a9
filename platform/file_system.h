// The one seam through which the door, the tool and sandinit touch files. Each operation is the
// POSIX call of its name and answers as that call does: -1 (or a negative count) with errno set
// when it fails. The machine's own implementation passes straight through; tests hand in a twin
// that fails a chosen operation, so that every failure path can be walked.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sandmyre {

enum class LockKind { shared, exclusive, unlock };
// Whether taking a lock another program holds fails at once or sleeps in the kernel until the
// holder lets go (or a signal interrupts the sleep: EINTR).
enum class LockWait { none, blocking };

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int open(const std::filesystem::path& path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int descriptor, void* buffer, std::size_t size) = 0;
    virtual ssize_t pread(int descriptor, void* buffer, std::size_t size, off_t offset) = 0;
    virtual ssize_t write(int descriptor, const void* bytes, std::size_t size) = 0;
    virtual ssize_t pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) = 0;
    virtual int fsync(int descriptor) = 0;
    virtual int ftruncate(int descriptor, off_t length) = 0;
    virtual int close(int descriptor) = 0;
    virtual int fstat(int descriptor, struct stat& status) = 0;
    // Follows symbolic links, as stat(2) does.
    virtual int stat(const std::filesystem::path& path, struct stat& status) = 0;
    virtual int fchmod(int descriptor, mode_t mode) = 0;
    virtual int fchown(int descriptor, uid_t owner, gid_t group) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int unlink(const std::filesystem::path& path) = 0;
    virtual int make_directory(const std::filesystem::path& path, mode_t mode) = 0;
    // Gives a file opened with O_TMPFILE, which has no name yet, the name `path` (linkat(2)).
    virtual int link_descriptor(int descriptor, const std::filesystem::path& path) = 0;
    // Takes or drops a lock on the whole file (flock(2)); without waiting, EWOULDBLOCK while
    // another holds it. The kernel drops it when the last descriptor of its opening closes.
    virtual int lock_file(int descriptor, LockKind kind, LockWait wait) = 0;
    // The same for bytes [start, start + length) with an open-file-description lock
    // (F_OFD_SETLK, F_OFD_SETLKW); without waiting, EAGAIN while another holds a conflicting one.
    virtual int lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                           LockWait wait) = 0;
    // The names in a directory, "." and ".." left out.
    virtual int list_directory(const std::filesystem::path& path,
                               std::vector<std::string>& names) = 0;
    // What a symbolic link points at; EINVAL when `path` is no symbolic link.
    virtual int read_link(const std::filesystem::path& path, std::string& target) = 0;
    // The room on the file system that holds `path` (statvfs(3)).
    virtual int statvfs(const std::filesystem::path& path, struct statvfs& status) = 0;
    // A limit of this process (getrlimit(2)): how many descriptors it may open, RLIMIT_NOFILE.
    virtual int getrlimit(int resource, struct rlimit& limit) = 0;
};

// This machine's files.
FileSystem& posix_file_system();

}  // namespace sandmyre
