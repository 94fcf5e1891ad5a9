// Replacing a file as a whole, so that a crash, a full disk or a killed process leaves either the
// old file or the new one and never a torn one. The new contents are written to a file beside the
// target that has no name while it is written (O_TMPFILE; a named temporary where the file system
// cannot), flushed to the disk, named and renamed over the target; then the directory is flushed.
// A symbolic link is written through: the file it points at is replaced, beside itself, and the
// link stays. The new file keeps the old one's permission bits and, where this process may set
// it, its owner. A file this process may not write is not replaced.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_system.h"

namespace sandmyre {

// The file a name stands for once its symbolic links are followed.
std::filesystem::path link_target(FileSystem& file_system, const std::filesystem::path& path);

void replace_file(FileSystem& file_system, const std::filesystem::path& path,
                  std::string_view bytes);

// Error 70 unless replace_file could replace `path` now: the file, when there is one, may be
// written, and its directory takes a new file. Nothing is left behind.
void check_replaceable(FileSystem& file_system, const std::filesystem::path& path);
// Error 70 unless a new file can be made beside `file` now; `failing` says what could then not be
// done with it ("cannot be created"), for the message.
void check_directory_takes(FileSystem& file_system, const std::filesystem::path& file,
                           std::string_view failing);

// Removes the named temporaries that replace_file leaves when it is killed between naming its
// new file and renaming it. Only while no other process can be replacing the same file, that is,
// under the file's lock.
void remove_stale_temporaries(FileSystem& file_system, const std::filesystem::path& target);

}  // namespace sandmyre
