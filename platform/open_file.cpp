// OpenFile: the loops around read, write and their positioned forms, and the one place where a
// file's failure becomes a DoorError.
#include "platform/open_file.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/door_error.h"
#include "platform/uninterrupted.h"

namespace sandmyre {

// Owns one descriptor got through the file seam and turns the seam's return codes into exceptions.
// Reads and writes loop, since one call may move fewer bytes than asked. A failing member call
// hands errno to fail(), which adds the path, before another call can overwrite it. A descriptor_
// of -1 marks an object that owns nothing: being moved from, close() and release() all leave that
// value, so the destructor does not close the same number twice.
OpenFile OpenFile::open(FileSystem& file_system, const std::filesystem::path& path, int flags,
                        mode_t mode) {
    const int descriptor = uninterrupted([&] { return file_system.open(path, flags, mode); });
    if (descriptor < 0) {
        throw_errno_error(errno, path.string());
    }
    return OpenFile(file_system, descriptor, path);
}

OpenFile::OpenFile(FileSystem& file_system, int descriptor, std::filesystem::path path)
    : file_system_(&file_system), descriptor_(descriptor), path_(std::move(path)) {}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : file_system_(other.file_system_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then take over the -1 that
    // release() left.
    if (this != &other) {
        release();
        file_system_ = other.file_system_;
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

OpenFile::~OpenFile() {
    release();
}

// Runs in the destructor and in move assignment, where nothing may be thrown, so a failed close
// goes unseen here; a caller who needs that error must call close() first.
void OpenFile::release() noexcept {
    if (descriptor_ >= 0) {
        file_system_->close(std::exchange(descriptor_, -1));
    }
}

void OpenFile::fail(int errno_value) const {
    throw_errno_error(errno_value, path_.string());
}

std::string OpenFile::read_all(std::size_t size_limit) {
    std::string contents;
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t got = uninterrupted(
            [&] { return file_system_->read(descriptor_, chunk.data(), chunk.size()); });
        if (got < 0) {
            fail(errno);
        }
        if (got == 0) {
            return contents;
        }
        // The subtraction cannot wrap, as contents never grows past the limit. With a limit of
        // 100000, a first chunk of 65536 leaves 34464: a second read of 34464 bytes fits, one of
        // 34465 throws before it is appended.
        if (static_cast<std::size_t>(got) > size_limit - contents.size()) {
            throw DoorError(error_number::out_of_string_space, path_.string(),
                            "larger than " + std::to_string(size_limit) + " bytes");
        }
        contents.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

std::size_t OpenFile::read_at(std::span<std::uint8_t> bytes, off_t offset) {
    std::size_t done = 0;
    // With 10 bytes wanted at offset 100, a first pread of 4 makes the next one ask for 6 bytes at
    // offset 104.
    while (done < bytes.size()) {
        const ssize_t got = uninterrupted([&] {
            return file_system_->pread(descriptor_, bytes.data() + done, bytes.size() - done,
                                       offset + static_cast<off_t>(done));
        });
        if (got < 0) {
            fail(errno);
        }
        // End of file: the tail of the buffer is not filled, so the caller must go by the returned
        // count.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void OpenFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = uninterrupted(
            [&] { return file_system_->write(descriptor_, bytes.data(), bytes.size()); });
        if (written < 0) {
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OpenFile::write_at(std::span<const std::uint8_t> bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = uninterrupted([&] {
            return file_system_->pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                        offset + static_cast<off_t>(done));
        });
        if (written < 0) {
            fail(errno);
        }
        done += static_cast<std::size_t>(written);
    }
}

void OpenFile::sync() {
    if (uninterrupted([&] { return file_system_->fsync(descriptor_); }) != 0) {
        fail(errno);
    }
}

void OpenFile::truncate(off_t length) {
    if (uninterrupted([&] { return file_system_->ftruncate(descriptor_, length); }) != 0) {
        fail(errno);
    }
}

struct stat OpenFile::status() {
    struct stat status {};
    if (file_system_->fstat(descriptor_, status) != 0) {
        fail(errno);
    }
    return status;
}

// The member becomes -1 before the result is known, so when this throws, the destructor will not
// close a number the system may have given to another file by then.
void OpenFile::close() {
    // On Linux the descriptor is gone even when close reports EINTR.
    if (file_system_->close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) {
        fail(errno);
    }
}

FileIdentity identity_of(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

std::optional<OpenFile> open_if_present(FileSystem& file_system, const std::filesystem::path& path,
                                        int flags) {
    // The mode is 0, so flags with O_CREAT would make a file without permission bits.
    const int descriptor = uninterrupted([&] { return file_system.open(path, flags, 0); });
    if (descriptor >= 0) {
        return OpenFile(file_system, descriptor, path);
    }
    // ENOENT also covers a missing directory on the way and a link whose target is gone.
    if (errno == ENOENT) {
        return std::nullopt;
    }
    throw_errno_error(errno, path.string());
}

bool file_exists(FileSystem& file_system, const std::filesystem::path& path) {
    struct stat status {};
    if (file_system.stat(path, status) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        throw_errno_error(errno, path.string());
    }
    return false;
}

}  // namespace sandmyre
