// The machine's files: each operation of the seam is its system call.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace sandmyre {

namespace {

// Hands each request straight to the kernel and returns its answer, so errno is still the call's
// own when the caller reads it right after a -1. Interrupted calls and short reads or writes are
// passed on too: retrying is left to the caller. The object keeps no state, so descriptors belong
// to whoever opened them and one instance serves the whole process. Where a request needs more
// than one step, as in listing a directory or reading a link, errno is set or restored last, so
// that the rule still holds.
class PosixFileSystem : public FileSystem {
  public:
    int open(const std::filesystem::path& path, int flags, mode_t mode) override {
        // Adding O_CLOEXEC here, whatever the caller asked for, keeps descriptors from leaking
        // into a program started by exec.
        return ::open(path.c_str(), flags | O_CLOEXEC, mode);
    }
    ssize_t read(int descriptor, void* buffer, std::size_t size) override {
        return ::read(descriptor, buffer, size);
    }
    ssize_t pread(int descriptor, void* buffer, std::size_t size, off_t offset) override {
        return ::pread(descriptor, buffer, size, offset);
    }
    ssize_t write(int descriptor, const void* bytes, std::size_t size) override {
        return ::write(descriptor, bytes, size);
    }
    ssize_t pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) override {
        return ::pwrite(descriptor, bytes, size, offset);
    }
    int fsync(int descriptor) override { return ::fsync(descriptor); }
    int ftruncate(int descriptor, off_t length) override { return ::ftruncate(descriptor, length); }
    int close(int descriptor) override { return ::close(descriptor); }
    int fstat(int descriptor, struct stat& status) override { return ::fstat(descriptor, &status); }
    int stat(const std::filesystem::path& path, struct stat& status) override {
        return ::stat(path.c_str(), &status);
    }
    int fchmod(int descriptor, mode_t mode) override { return ::fchmod(descriptor, mode); }
    int fchown(int descriptor, uid_t owner, gid_t group) override {
        return ::fchown(descriptor, owner, group);
    }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str());
    }
    int unlink(const std::filesystem::path& path) override { return ::unlink(path.c_str()); }
    int make_directory(const std::filesystem::path& path, mode_t mode) override {
        return ::mkdir(path.c_str(), mode);
    }
    int link_descriptor(int descriptor, const std::filesystem::path& path) override {
        // AT_EMPTY_PATH would need a privilege; the descriptor's name in /proc does not.
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
        // AT_SYMLINK_FOLLOW leads through the /proc link to the open file; without it linkat would
        // try to link the /proc entry itself. An existing `path` is not overwritten: the call
        // fails with EEXIST.
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    }
    int lock_file(int descriptor, LockKind kind, LockWait wait) override {
        const int operation = kind == LockKind::unlock   ? LOCK_UN
                              : kind == LockKind::shared ? LOCK_SH
                                                         : LOCK_EX;
        return ::flock(descriptor, wait == LockWait::none ? operation | LOCK_NB : operation);
    }
    int lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                   LockWait wait) override {
        // The braces also zero l_pid, which the F_OFD_ commands require; any other value there
        // fails with EINVAL.
        struct flock range {};
        range.l_type = static_cast<short>(kind == LockKind::unlock   ? F_UNLCK
                                          : kind == LockKind::shared ? F_RDLCK
                                                                     : F_WRLCK);
        range.l_whence = SEEK_SET;
        range.l_start = start;
        // A length of 0 reaches to the end of the file, however far it grows.
        range.l_len = length;
        return ::fcntl(descriptor, wait == LockWait::none ? F_OFD_SETLK : F_OFD_SETLKW, &range);
    }
    int list_directory(const std::filesystem::path& path,
                       std::vector<std::string>& names) override {
        DIR* directory = ::opendir(path.c_str());
        if (directory == nullptr) {
            return -1;
        }
        // readdir returns null both at the end and on failure, and leaves errno alone at the end;
        // clearing it first is what tells the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        // Saved because closedir may change errno. On failure the names read so far stay in
        // `names`.
        const int error = errno;
        ::closedir(directory);
        errno = error;
        return error == 0 ? 0 : -1;
    }
    int read_link(const std::filesystem::path& path, std::string& target) override {
        std::array<char, 4096> buffer;
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return -1;
        }
        // readlink cuts a long target short without an error, so a full buffer may hold only part
        // of one. 4095 bytes is therefore the longest target accepted.
        if (static_cast<std::size_t>(length) == buffer.size()) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // readlink writes no terminating NUL; the length alone marks the end.
        target.assign(buffer.data(), static_cast<std::size_t>(length));
        return 0;
    }
    int statvfs(const std::filesystem::path& path, struct statvfs& status) override {
        return ::statvfs(path.c_str(), &status);
    }
    int getrlimit(int resource, struct rlimit& limit) override {
        return ::getrlimit(static_cast<__rlimit_resource_t>(resource), &limit);
    }
};

}  // namespace

FileSystem& posix_file_system() {
    // Made on the first call, which the language keeps to one even between threads, and alive
    // until the program exits.
    static PosixFileSystem machine;
    return machine;
}

}  // namespace sandmyre
