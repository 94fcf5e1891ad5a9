// A file seam for tests: every operation goes to the machine's own, is counted and logged, and one
// chosen operation (or every one from it on) fails with a chosen errno value instead, or, for a
// write, writes only part of its bytes. A test runs a scripted call once to count and name its
// operations, then again and again failing each in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace sandmyre::testing {

struct FileOperation {
    std::string name;            // the seam's name for it: "open", "write", "rename", ...
    std::string path;            // the file it acts on, as the program named it
    bool interruptible = false;  // the system call may fail with EINTR
    bool writes = false;         // write or pwrite: may write fewer bytes than asked
    std::size_t size = 0;        // the bytes a read or a write asked for
};

class FaultyFileSystem : public FileSystem {
  public:
    explicit FaultyFileSystem(FileSystem& machine = posix_file_system()) : machine_(machine) {}

    // Operation number `at` (counted from 1) fails with `errno_value`; with `from_then_on`, so
    // does every operation after it.
    void fail_at(std::size_t at, int errno_value, bool from_then_on = false);
    // Operation number `at`, a write, writes only half of its bytes (one at least).
    void shorten_at(std::size_t at);
    // Runs after every operation, faulty or not, with its number.
    void after_each(std::function<void(std::size_t)> action) { after_each_ = std::move(action); }

    const std::vector<FileOperation>& operations() const { return operations_; }
    // The number of the first operation so far of that name on that path, if there was one.
    std::optional<std::size_t> number_of(std::string_view name, std::string_view path) const;
    // Whether the chosen fault has struck.
    bool struck() const { return struck_; }

    int open(const std::filesystem::path& path, int flags, mode_t mode) override;
    ssize_t read(int descriptor, void* buffer, std::size_t size) override;
    ssize_t pread(int descriptor, void* buffer, std::size_t size, off_t offset) override;
    ssize_t write(int descriptor, const void* bytes, std::size_t size) override;
    ssize_t pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) override;
    int fsync(int descriptor) override;
    int ftruncate(int descriptor, off_t length) override;
    int close(int descriptor) override;
    int fstat(int descriptor, struct stat& status) override;
    int stat(const std::filesystem::path& path, struct stat& status) override;
    int fchmod(int descriptor, mode_t mode) override;
    int fchown(int descriptor, uid_t owner, gid_t group) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int unlink(const std::filesystem::path& path) override;
    int make_directory(const std::filesystem::path& path, mode_t mode) override;
    int link_descriptor(int descriptor, const std::filesystem::path& path) override;
    int lock_file(int descriptor, LockKind kind, LockWait wait) override;
    int lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                   LockWait wait) override;
    int list_directory(const std::filesystem::path& path, std::vector<std::string>& names) override;
    int read_link(const std::filesystem::path& path, std::string& target) override;
    int statvfs(const std::filesystem::path& path, struct statvfs& status) override;
    int getrlimit(int resource, struct rlimit& limit) override;

    // The file system has no more than this many bytes free for the program, and files; the
    // process no more than this many descriptors free (its limit so many above those it has open).
    void report_room(std::uint64_t bytes, std::uint64_t files) { room_ = {bytes, files}; }
    void leave_free_descriptors(rlim_t free) { free_descriptors_ = free; }
    // An open fails with EMFILE while this many files opened through the seam are open.
    void cap_open_files(std::size_t most) { open_files_cap_ = most; }
    // The most files open through the seam at once so far.
    std::size_t most_open_files() const { return most_open_files_; }

  private:
    enum class Outcome { pass, fail, shorten };
    // Counts and logs an operation; what to do with it.
    Outcome begin(FileOperation operation);
    template <typename Result>
    Result finish(Result result);
    // One operation: counted, then failed or performed (`perform` is told to shorten a write).
    template <typename Result, typename Perform>
    Result attempt(FileOperation operation, Perform perform);
    std::string name_of(int descriptor) const;

    FileSystem& machine_;
    std::vector<FileOperation> operations_;
    std::map<int, std::string> open_files_;
    std::optional<std::size_t> fail_at_;
    int errno_value_ = 0;
    bool from_then_on_ = false;
    std::optional<std::size_t> shorten_at_;
    bool struck_ = false;
    std::function<void(std::size_t)> after_each_;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> room_;
    std::optional<rlim_t> free_descriptors_;
    std::optional<std::size_t> open_files_cap_;
    std::size_t most_open_files_ = 0;
};

}  // namespace sandmyre::testing
