// FileReplacement and what it needs: the link's target, the new file beside it, the directory
// flush.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/door_error.h"
#include "platform/uninterrupted.h"

namespace sandmyre {

namespace {

// As the kernel counts them for a path.
constexpr int longest_link_chain = 40;

std::filesystem::path directory_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The temporaries of one target: beside it so that the rename stays in one file system.
std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}
constexpr std::string_view temporary_suffix = ".tmp";

// Named after the process, so that two programs never share one.
std::filesystem::path process_temporary(const std::filesystem::path& target) {
    return temporary_name(target, std::to_string(::getpid()));
}

// Opens a new file through the seam; -1 with errno set.
int open_new(FileSystem& file_system, const std::filesystem::path& path, int flags) {
    return uninterrupted([&] { return file_system.open(path, flags, 0666); });
}

// The new file, unnamed where the file system allows; its name when it has one. Its failures
// name the file being replaced, whatever the new one is called meanwhile.
OpenFile create_unnamed_file(FileSystem& file_system, const std::filesystem::path& target,
                             std::optional<std::filesystem::path>& name) {
    const std::filesystem::path directory = directory_of(target);
    int descriptor = open_new(file_system, directory, O_TMPFILE | O_WRONLY);
    if (descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        throw_errno_error(errno, directory.string());
    }
    if (descriptor < 0) {
        name = process_temporary(target);
        // Left by an earlier process that had our number and was killed before its rename.
        file_system.unlink(*name);
        descriptor = open_new(file_system, *name, O_WRONLY | O_CREAT | O_EXCL);
        if (descriptor < 0) {
            throw_errno_error(errno, name->string());
        }
    }
    return OpenFile(file_system, descriptor, target);
}

OpenFile create_named_file(FileSystem& file_system, const std::filesystem::path& target,
                           const std::filesystem::path& name) {
    // Left by a program that was killed before it could install or remove it.
    file_system.unlink(name);
    const int descriptor = open_new(file_system, name, O_WRONLY | O_CREAT | O_EXCL);
    if (descriptor < 0) {
        throw_errno_error(errno, name.string());
    }
    return OpenFile(file_system, descriptor, target);
}

// Gives an unnamed new file its temporary name.
void name_new_file(FileSystem& file_system, OpenFile& file,
                   std::optional<std::filesystem::path>& name) {
    if (name) {
        return;
    }
    const std::filesystem::path temporary = process_temporary(file.path());
    bool cleared = false;
    while (uninterrupted(
               [&] { return file_system.link_descriptor(file.descriptor(), temporary); }) != 0) {
        if (errno != EEXIST || cleared) {
            file.fail(errno);
        }
        // Left by an earlier process that had our number; once, lest a name that cannot be
        // removed keeps the door here.
        file_system.unlink(temporary);
        cleared = true;
    }
    name = temporary;
}

// The old file's status, when there is one. A file the sysop made read-only stays as it is.
std::optional<struct stat> writable_old_file(FileSystem& file_system,
                                             const std::filesystem::path& target) {
    struct stat old_file {};
    if (file_system.stat(target, old_file) != 0) {
        if (errno != ENOENT) {
            throw_errno_error(errno, target.string());
        }
        return std::nullopt;
    }
    OpenFile::open(file_system, target, O_WRONLY).close();
    return old_file;
}

OpenFile create_new_file(FileSystem& file_system, const std::filesystem::path& target,
                         const std::optional<std::string>& tag,
                         std::optional<std::filesystem::path>& name) {
    const std::optional<struct stat> old_file = writable_old_file(file_system, target);
    OpenFile file = tag ? create_named_file(file_system, target, temporary_name(target, *tag))
                        : create_unnamed_file(file_system, target, name);
    if (tag) {
        name = temporary_name(target, *tag);
    }
    if (old_file) {
        // Failing to keep them is not worth losing the new contents.
        file_system.fchmod(file.descriptor(), old_file->st_mode & 07777);
        file_system.fchown(file.descriptor(), old_file->st_uid, old_file->st_gid);
    }
    return file;
}

}  // namespace

std::filesystem::path link_target(FileSystem& file_system, const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int links = 0; links <= longest_link_chain; ++links) {
        std::string target;
        if (file_system.read_link(current, target) != 0) {
            if (errno == EINVAL || errno == ENOENT) {
                return current;
            }
            throw_errno_error(errno, current.string());
        }
        current = (directory_of(current) / target).lexically_normal();
    }
    throw_errno_error(ELOOP, path.string());
}

std::filesystem::path temporary_name(const std::filesystem::path& target, std::string_view tag) {
    return directory_of(target) /
           (temporary_prefix(target) + std::string(tag) + std::string(temporary_suffix));
}

FileReplacement::FileReplacement(FileSystem& file_system, const std::filesystem::path& path)
    : file_system_(&file_system),
      target_(link_target(file_system, path)),
      file_(create_new_file(file_system, target_, std::nullopt, name_)) {}

FileReplacement::FileReplacement(FileSystem& file_system, const std::filesystem::path& path,
                                 std::string_view tag)
    : file_system_(&file_system),
      target_(link_target(file_system, path)),
      file_(create_new_file(file_system, target_, std::string(tag), name_)) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_system_(other.file_system_),
      target_(std::move(other.target_)),
      name_(std::exchange(other.name_, std::nullopt)),
      file_(std::move(other.file_)),
      installed_(std::exchange(other.installed_, true)) {}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::write(std::string_view bytes) {
    file_.write_all(bytes);
}

void FileReplacement::sync() {
    file_.sync();
}

void FileReplacement::install() {
    name_new_file(*file_system_, file_, name_);
    file_.close();
    if (file_system_->rename(*name_, target_) != 0) {
        throw_errno_error(errno, target_.string());
    }
    installed_ = true;
}

void FileReplacement::flush_directory() {
    sync_directory(*file_system_, directory_of(target_));
}

void FileReplacement::commit() {
    sync();
    install();
    flush_directory();
}

void FileReplacement::discard() {
    if (!installed_ && name_) {
        file_system_->unlink(*std::exchange(name_, std::nullopt));
    }
}

void replace_file(FileSystem& file_system, const std::filesystem::path& path,
                  std::string_view bytes) {
    FileReplacement replacement(file_system, path);
    replacement.write(bytes);
    replacement.commit();
}

void sync_directory(FileSystem& file_system, const std::filesystem::path& directory) {
    OpenFile opened = OpenFile::open(file_system, directory, O_RDONLY | O_DIRECTORY);
    // Some file systems cannot flush a directory; the rename is then as durable as they allow.
    if (uninterrupted([&] { return file_system.fsync(opened.descriptor()); }) != 0 &&
        errno != EINVAL && errno != EROFS) {
        opened.fail(errno);
    }
    opened.close();
}

void check_replaceable(FileSystem& file_system, const std::filesystem::path& path) {
    std::filesystem::path target;
    try {
        target = link_target(file_system, path);
        if (file_exists(file_system, target)) {
            OpenFile::open(file_system, target, O_WRONLY).close();
        }
    } catch (const DoorError& error) {
        throw DoorError(error_number::permission_denied, error.file(),
                        "cannot be written: " + error.reason());
    }
    check_directory_takes(file_system, target, "cannot be replaced");
}

void check_directory_takes(FileSystem& file_system, const std::filesystem::path& file,
                           std::string_view failing) {
    try {
        std::optional<std::filesystem::path> name;
        const OpenFile trial = create_unnamed_file(file_system, file, name);
        if (name) {
            file_system.unlink(*name);
        }
    } catch (const DoorError& error) {
        throw DoorError(
            error_number::permission_denied, file.string(),
            std::string(failing) + ", its directory takes no new file: " + error.reason());
    }
}

void remove_stale_temporaries(FileSystem& file_system, const std::filesystem::path& target,
                              const std::function<bool(std::string_view tag)>& chosen) {
    const std::filesystem::path directory = directory_of(target);
    std::vector<std::string> names;
    if (file_system.list_directory(directory, names) != 0) {
        throw_errno_error(errno, directory.string());
    }
    const std::string prefix = temporary_prefix(target);
    for (const std::string& name : names) {
        if (name.size() <= prefix.size() + temporary_suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(temporary_suffix)) {
            continue;
        }
        const std::string_view tag = std::string_view(name).substr(
            prefix.size(), name.size() - prefix.size() - temporary_suffix.size());
        if (!chosen || chosen(tag)) {
            file_system.unlink(directory / name);
        }
    }
}

}  // namespace sandmyre
