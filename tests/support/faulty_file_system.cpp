// The fault-injecting file seam.
#include "tests/support/faulty_file_system.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace sandmyre::testing {

// Passes file operations on to the real machine, numbering each from 1 and making a chosen one
// fail or write short. Nearly all go through attempt: begin records the operation and picks its
// outcome, the machine performs it unless it is to fail, and finish calls the test's hook. Close
// takes the same steps by itself. The record of operations is also the counter, so a fault set by
// number strikes the intended operation only if the run before it repeats exactly.
void FaultyFileSystem::fail_at(std::size_t at, int errno_value, bool from_then_on) {
    // With `at` 3, only operation 3 fails, or 3 and all later ones when from_then_on is set.
    fail_at_ = at;
    errno_value_ = errno_value;
    from_then_on_ = from_then_on;
}

void FaultyFileSystem::shorten_at(std::size_t at) {
    // Takes effect only if that operation is a write or pwrite; any other passes whole and does
    // not count as struck.
    shorten_at_ = at;
}

std::optional<std::size_t> FaultyFileSystem::number_of(std::string_view name,
                                                       std::string_view path) const {
    // The first match wins, so later operations of the same name on the same path are not found.
    // The name is the recorded one, such as "mkdir" or "flock", not the method's.
    for (std::size_t index = 0; index < operations_.size(); ++index) {
        if (operations_[index].name == name && operations_[index].path == path) {
            // One more than the index, to match the numbers that begin gives and fail_at takes.
            return index + 1;
        }
    }
    return std::nullopt;
}

FaultyFileSystem::Outcome FaultyFileSystem::begin(FileOperation operation) {
    // Read before the move below gives the operation away.
    const bool writes = operation.writes;
    // Recorded before the outcome is chosen, so failed operations take a number too.
    operations_.push_back(std::move(operation));
    const std::size_t number = operations_.size();
    // Failure is tested first: an operation set both to fail and to be shortened fails.
    if (fail_at_ && (number == *fail_at_ || (from_then_on_ && number > *fail_at_))) {
        struck_ = true;
        return Outcome::fail;
    }
    if (shorten_at_ && number == *shorten_at_ && writes) {
        struck_ = true;
        return Outcome::shorten;
    }
    return Outcome::pass;
}

namespace {

template <typename Result>
Result failure(int errno_value) {
    errno = errno_value;
    return static_cast<Result>(-1);
}

std::size_t shortened(std::size_t size) {
    // 9 bytes become 4. A single byte stays whole, since half of it would be a write of nothing.
    return size > 1 ? size / 2 : size;
}

}  // namespace

template <typename Result>
Result FaultyFileSystem::finish(Result result) {
    // The hook may do file work of its own, so errno is put back for the door to read the
    // operation's error.
    const int error = errno;
    if (after_each_) {
        after_each_(operations_.size());
    }
    errno = error;
    return result;
}

template <typename Result, typename Perform>
Result FaultyFileSystem::attempt(FileOperation operation, Perform perform) {
    const Outcome outcome = begin(std::move(operation));
    // A failing operation never reaches the machine, so the files stay as they were. The hook runs
    // after the operation either way.
    return finish(outcome == Outcome::fail ? failure<Result>(errno_value_)
                                           : perform(outcome == Outcome::shorten));
}

std::string FaultyFileSystem::name_of(int descriptor) const {
    // A descriptor not opened through here, or already closed, goes by its number, as "descriptor
    // 7".
    const auto found = open_files_.find(descriptor);
    return found == open_files_.end() ? "descriptor " + std::to_string(descriptor) : found->second;
}

int FaultyFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
    return attempt<int>({"open", path.string(), true, false}, [&](bool) {
        // With a cap of 3 and three files open, the fourth open gives EMFILE. It still takes a
        // number, but does not count as a struck fault.
        if (open_files_cap_ && open_files_.size() >= *open_files_cap_) {
            errno = EMFILE;
            return -1;
        }
        const int descriptor = machine_.open(path, flags, mode);
        if (descriptor >= 0) {
            // The name is the path at opening and stays so after a rename; later reads, writes and
            // locks are recorded under it.
            open_files_[descriptor] = path.string();
            most_open_files_ = std::max(most_open_files_, open_files_.size());
        }
        return descriptor;
    });
}

ssize_t FaultyFileSystem::read(int descriptor, void* buffer, std::size_t size) {
    return attempt<ssize_t>({"read", name_of(descriptor), true, false, size},
                            [&](bool) { return machine_.read(descriptor, buffer, size); });
}

ssize_t FaultyFileSystem::pread(int descriptor, void* buffer, std::size_t size, off_t offset) {
    return attempt<ssize_t>({"pread", name_of(descriptor), true, false, size},
                            [&](bool) { return machine_.pread(descriptor, buffer, size, offset); });
}

ssize_t FaultyFileSystem::write(int descriptor, const void* bytes, std::size_t size) {
    return attempt<ssize_t>({"write", name_of(descriptor), true, true, size}, [&](bool shorten) {
        // The machine really writes the shorter piece and its count is returned, so of 100 bytes
        // at most 50 go out and the caller must write the rest. The record keeps the full size.
        return machine_.write(descriptor, bytes, shorten ? shortened(size) : size);
    });
}

ssize_t FaultyFileSystem::pwrite(int descriptor, const void* bytes, std::size_t size,
                                 off_t offset) {
    return attempt<ssize_t>({"pwrite", name_of(descriptor), true, true, size}, [&](bool shorten) {
        return machine_.pwrite(descriptor, bytes, shorten ? shortened(size) : size, offset);
    });
}

int FaultyFileSystem::fsync(int descriptor) {
    return attempt<int>({"fsync", name_of(descriptor), true, false},
                        [&](bool) { return machine_.fsync(descriptor); });
}

int FaultyFileSystem::ftruncate(int descriptor, off_t length) {
    return attempt<int>({"ftruncate", name_of(descriptor), true, false},
                        [&](bool) { return machine_.ftruncate(descriptor, length); });
}

int FaultyFileSystem::close(int descriptor) {
    // Taken before the erase, after which only the number would be left.
    const std::string name = name_of(descriptor);
    open_files_.erase(descriptor);
    const bool fails = begin({"close", name, true, false}) == Outcome::fail;
    // As on Linux, the descriptor is gone whatever close reports.
    const int result = machine_.close(descriptor);
    // The failure is made after the real close, so that its errno is the one that stands. Using
    // attempt would skip the real close and leak the descriptor.
    return finish(fails ? failure<int>(errno_value_) : result);
}

int FaultyFileSystem::fstat(int descriptor, struct stat& status) {
    return attempt<int>({"fstat", name_of(descriptor), false, false},
                        [&](bool) { return machine_.fstat(descriptor, status); });
}

int FaultyFileSystem::stat(const std::filesystem::path& path, struct stat& status) {
    return attempt<int>({"stat", path.string(), false, false},
                        [&](bool) { return machine_.stat(path, status); });
}

int FaultyFileSystem::fchmod(int descriptor, mode_t mode) {
    return attempt<int>({"fchmod", name_of(descriptor), false, false},
                        [&](bool) { return machine_.fchmod(descriptor, mode); });
}

int FaultyFileSystem::fchown(int descriptor, uid_t owner, gid_t group) {
    return attempt<int>({"fchown", name_of(descriptor), false, false},
                        [&](bool) { return machine_.fchown(descriptor, owner, group); });
}

int FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Recorded under the new path only; look it up by the target, not the source.
    return attempt<int>({"rename", to.string(), false, false},
                        [&](bool) { return machine_.rename(from, to); });
}

int FaultyFileSystem::unlink(const std::filesystem::path& path) {
    return attempt<int>({"unlink", path.string(), false, false},
                        [&](bool) { return machine_.unlink(path); });
}

int FaultyFileSystem::make_directory(const std::filesystem::path& path, mode_t mode) {
    return attempt<int>({"mkdir", path.string(), false, false},
                        [&](bool) { return machine_.make_directory(path, mode); });
}

int FaultyFileSystem::link_descriptor(int descriptor, const std::filesystem::path& path) {
    return attempt<int>({"link", path.string(), false, false},
                        [&](bool) { return machine_.link_descriptor(descriptor, path); });
}

int FaultyFileSystem::lock_file(int descriptor, LockKind kind, LockWait wait) {
    return attempt<int>({"flock", name_of(descriptor), true, false},
                        [&](bool) { return machine_.lock_file(descriptor, kind, wait); });
}

int FaultyFileSystem::lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                                 LockWait wait) {
    // The recorded name has a space in it, and the range itself is not recorded.
    return attempt<int>({"lock range", name_of(descriptor), true, false}, [&](bool) {
        return machine_.lock_range(descriptor, start, length, kind, wait);
    });
}

int FaultyFileSystem::list_directory(const std::filesystem::path& path,
                                     std::vector<std::string>& names) {
    return attempt<int>({"list", path.string(), false, false},
                        [&](bool) { return machine_.list_directory(path, names); });
}

int FaultyFileSystem::read_link(const std::filesystem::path& path, std::string& target) {
    return attempt<int>({"readlink", path.string(), false, false},
                        [&](bool) { return machine_.read_link(path, target); });
}

int FaultyFileSystem::statvfs(const std::filesystem::path& path, struct statvfs& status) {
    return attempt<int>({"statvfs", path.string(), false, false}, [&](bool) {
        const int result = machine_.statvfs(path, status);
        if (result == 0 && room_) {
            status.f_frsize = 1024;
            // Whole blocks only: room for 10000 bytes is reported as 9 blocks, 9216 bytes.
            status.f_bavail = static_cast<fsblkcnt_t>(room_->first / 1024);
            // Some file systems report a total of 0 files; at least 1 keeps the free count below
            // from standing beside a total of none.
            status.f_files = std::max<fsfilcnt_t>(status.f_files, 1);
            status.f_favail = static_cast<fsfilcnt_t>(room_->second);
        }
        return result;
    });
}

int FaultyFileSystem::getrlimit(int resource, struct rlimit& limit) {
    return attempt<int>({"getrlimit", "", false, false}, [&](bool) {
        const int result = machine_.getrlimit(resource, limit);
        if (result == 0 && free_descriptors_) {
            std::vector<std::string> open;
            // Asked of the machine directly, so this listing takes no number and cannot be made to
            // fail.
            machine_.list_directory("/proc/self/fd", open);
            // The listing's own descriptor is closed again.
            limit.rlim_cur = static_cast<rlim_t>(open.size() - 1) + *free_descriptors_;
        }
        return result;
    });
}

}  // namespace sandmyre::testing
