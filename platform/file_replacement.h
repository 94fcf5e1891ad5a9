// Replacing a file as a whole, so that a crash, a full disk or a killed process leaves either the
// old file or the new one and never a torn one. The new contents are written to a file beside the
// target (one with no name while it is written, O_TMPFILE, or a named temporary where the file
// system cannot; or a name the caller chose), flushed to the disk, named and renamed over the
// target; then the directory is flushed. A symbolic link is written through: the file it points
// at is replaced, beside itself, and the link stays. The new file keeps the old one's permission
// bits and, where this process may set it, its owner. A file this process may not write is not
// replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/open_file.h"

namespace sandmyre {

// The file a name stands for once its symbolic links are followed.
std::filesystem::path link_target(FileSystem& file_system, const std::filesystem::path& path);

// A new version of a file on its way to replacing it, written in as many pieces as its writer
// likes. commit() does the rest at once; a writer that must not wait for the disk at some moment
// (while it holds a lock) flushes and installs it in separate steps. A new file that was never
// installed is removed when the replacement is dropped.
class FileReplacement {
  public:
    // The new file beside the target `path` (its links followed), unnamed where it can be.
    FileReplacement(FileSystem& file_system, const std::filesystem::path& path);
    // The new file under the temporary name of `tag` (temporary_name), so that other programs
    // can find it before it is installed; a file of that name that a killed program left is
    // removed first.
    FileReplacement(FileSystem& file_system, const std::filesystem::path& path,
                    std::string_view tag);
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    const std::filesystem::path& target() const { return target_; }

    void write(std::string_view bytes);
    // Flushes the new file to the disk.
    void sync();
    // Renames the new file over the target (naming it first when it has no name yet). It is the
    // target from then on; once flushed, a crash leaves it or the old file.
    void install();
    // Flushes the target's directory, so that the rename stays after a crash.
    void flush_directory();
    // sync(), install() and flush_directory().
    void commit();
    // Removes the new file now, before the replacement is dropped.
    void discard();

  private:
    FileSystem* file_system_;
    std::filesystem::path target_;
    std::optional<std::filesystem::path> name_;  // set once the new file has one
    OpenFile file_;                              // failures name the target
    bool installed_ = false;
};

void replace_file(FileSystem& file_system, const std::filesystem::path& path,
                  std::string_view bytes);

// Flushes a directory's entries (a rename in it) to the disk.
void sync_directory(FileSystem& file_system, const std::filesystem::path& directory);

// Error 70 unless replace_file could replace `path` now: the file, when there is one, may be
// written, and its directory takes a new file. Nothing is left behind.
void check_replaceable(FileSystem& file_system, const std::filesystem::path& path);
// Error 70 unless a new file can be made beside `file` now; `failing` says what could then not be
// done with it ("cannot be created"), for the message.
void check_directory_takes(FileSystem& file_system, const std::filesystem::path& file,
                           std::string_view failing);

// The name of a new version of `target` (its links followed) beside it: hidden, marked by `tag`
// and ending in .tmp, as ".USER.DAT.1234.tmp".
std::filesystem::path temporary_name(const std::filesystem::path& target, std::string_view tag);

// Removes the temporaries that replacements of `target` leave when they are killed between
// naming their new file and renaming it, those whose tag `chosen` accepts (all without it). Only
// while no other process can be replacing the same file, that is, under the file's lock.
void remove_stale_temporaries(FileSystem& file_system, const std::filesystem::path& target,
                              const std::function<bool(std::string_view tag)>& chosen = {});

}  // namespace sandmyre
