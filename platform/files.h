// Files of the game: the game directory, where names are matched without regard to case, and the
// ways the programs read, append to, replace and flush whole files, all through the file seam.
// Every failure throws a DoorError.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"

namespace sandmyre {

// The directory a game lives in. The programs spell file names as DOS did (USER.DAT, screen2.ans);
// here a name is found by its exact spelling first, then by a case-insensitive match in its
// directory, and a file that does not exist yet keeps the game's own spelling.
//
// A directory's names are looked at once, at the first name not found as spelt, and kept for as
// long as the GameDirectory and its copies live (a call, a command of the tool), so that a
// crowded directory costs a call one look. Files the programs make get the game's own spelling,
// which the exact look finds; only a file another spelling gives after that look is not seen.
class GameDirectory {
  public:
    GameDirectory(std::filesystem::path root, FileSystem& file_system);

    const std::filesystem::path& root() const { return root_; }
    FileSystem& file_system() const { return *file_system_; }
    // How long a lock held by another program is waited for.
    std::chrono::milliseconds lock_patience() const { return lock_patience_; }
    void set_lock_patience(std::chrono::milliseconds patience) { lock_patience_ = patience; }

    // `name` may hold directories (a drop-file path from the door configuration); a relative name
    // is taken from the game directory. Only the last component is matched without regard to case.
    std::filesystem::path locate(std::string_view name) const;
    // A name in the directory of `file` (one the game located, its links followed), found so.
    std::filesystem::path locate_beside(const std::filesystem::path& file,
                                        std::string_view name) const;
    bool exists(std::string_view name) const;

    // A whole file; one larger than `size_limit` bytes is error 14 (out of string space).
    std::string read(std::string_view name, std::size_t size_limit) const;
    // Adds bytes at the end in one write on a descriptor opened for appending, so that what two
    // programs append at once never interleaves; the file is created when it does not exist.
    void append(std::string_view name, std::string_view bytes) const;
    // Replaces a file as a whole (platform/file_replacement.h).
    void replace(std::string_view name, std::string_view bytes) const;
    // Flushes a file to the disk, when it exists.
    void sync(std::string_view name) const;
    // Error 70 unless bytes could be appended to the file now; nothing is created or changed.
    void check_appendable(std::string_view name) const;
    // Error 61 (disk full) unless the disk of the game directory has `bytes` free for the program
    // and room for `files` new files, where it counts them.
    void check_room(std::uint64_t bytes, std::uint64_t files) const;

  private:
    // A directory's names by their spelling in small letters, each the smallest spelling in byte
    // order, so that every run picks the same one.
    using Names = std::map<std::string, std::string>;
    // Nothing when the directory could not be looked at.
    const Names* names_in(const std::filesystem::path& directory) const;
    std::filesystem::path located(std::filesystem::path wanted) const;

    std::filesystem::path root_;
    FileSystem* file_system_;
    std::chrono::milliseconds lock_patience_ = default_lock_patience;
    std::shared_ptr<std::map<std::filesystem::path, Names>> listings_;
};

// Error 67 (too many files) unless the process may open `count` more descriptors, where the
// machine tells how many it has open.
void check_free_descriptors(FileSystem& file_system, int count);

// A file shared by the programs and the lock file its writers take: beside the file the name
// stands for once its symbolic links are followed (a lock on the file itself would not outlive its
// replacement), so that every program locks the same one.
struct LockedFilePaths {
    std::filesystem::path file;  // its links followed
    std::filesystem::path lock;
};
LockedFilePaths locked_file_paths(const GameDirectory& files, std::string_view name,
                                  std::string_view lock_name);

}  // namespace sandmyre
