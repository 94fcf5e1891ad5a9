// A directory of its own for a test, made fresh under the temporary directory and removed with
// everything in it when the test ends.
//
// The game flushes its files to the disk at every save, and whole calls save many times: on a
// disk that is what the slowest tests wait for. So the tests' files go to the machine's memory
// (the tmpfs of /dev/shm) where it has one with room, unless TMPDIR names a place of its own.
#pragma once

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace sandmyre::testing {

inline std::filesystem::path temporary_base() {
    if (getenv("TMPDIR") == nullptr) {
        constexpr std::uint64_t room_needed = std::uint64_t{256} * 1024 * 1024;
        const char* const memory = "/dev/shm";
        struct statfs file_system {};
        if (statfs(memory, &file_system) == 0 && file_system.f_type == TMPFS_MAGIC &&
            static_cast<std::uint64_t>(file_system.f_bavail) * file_system.f_bsize >= room_needed &&
            access(memory, W_OK) == 0) {
            return memory;
        }
    }
    return std::filesystem::temp_directory_path();
}

class TemporaryDirectory {
  public:
    TemporaryDirectory() : TemporaryDirectory(temporary_base()) {}
    // Under `base` rather than where the tests keep theirs (the bench measures a disk so).
    explicit TemporaryDirectory(const std::filesystem::path& base) {
        std::string pattern = (base / "sandmyre-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace sandmyre::testing
