// A file opened through the file seam. It is closed on every way out, its operations carry on
// after an interrupted call and a short count, and every failure becomes the DoorError that names
// the file. And the question whether a file is there at all, asked the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sandmyre {

class OpenFile {
  public:
    // Throws the DoorError of the failed open.
    static OpenFile open(FileSystem& file_system, const std::filesystem::path& path, int flags,
                         mode_t mode = 0);
    // Takes over a descriptor the seam has opened.
    OpenFile(FileSystem& file_system, int descriptor, std::filesystem::path path);
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }
    FileSystem& file_system() const { return *file_system_; }

    // Everything from the current position to the end; more than `size_limit` bytes is error 14.
    std::string read_all(std::size_t size_limit);
    // Fills `bytes` from `offset` on; fewer bytes when the file ends first. The count read.
    std::size_t read_at(std::span<std::uint8_t> bytes, off_t offset);
    void write_all(std::string_view bytes);
    void write_at(std::span<const std::uint8_t> bytes, off_t offset);
    void sync();
    // Cuts the file (or lengthens it with zeros) to `length` bytes.
    void truncate(off_t length);
    struct stat status();
    // Closes now and reports the error, which a write-back file system may only give here.
    void close();

    // Throws the DoorError for a failure of this file with that errno value.
    [[noreturn]] void fail(int errno_value) const;

  private:
    void release() noexcept;

    FileSystem* file_system_;
    int descriptor_ = -1;
    std::filesystem::path path_;
};

// What tells one version of a file from another: the programs replace a file by renaming a new
// one over it, which is another file, and a file edited in place has a new change time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changed_seconds = 0;
    long changed_nanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity identity_of(const struct stat& status);

// The file opened, or nothing when there is no file of that name; any other failure throws.
std::optional<OpenFile> open_if_present(FileSystem& file_system, const std::filesystem::path& path,
                                        int flags);

// Whether a file is there (its links followed). Not being able to tell is an error, so that a
// failing disk is never taken for a missing file.
bool file_exists(FileSystem& file_system, const std::filesystem::path& path);

}  // namespace sandmyre
