// replace_file and what it needs: the link's target, the new file beside it, the directory flush.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/door_error.h"
#include "platform/open_file.h"

namespace sandmyre {

namespace {

// As the kernel counts them for a path.
constexpr int longest_link_chain = 40;

std::filesystem::path directory_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The temporaries of one target: beside it so that the rename stays in one file system, named
// after the process so that two programs never share one.
std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}
constexpr std::string_view temporary_suffix = ".tmp";

std::filesystem::path temporary_name(const std::filesystem::path& target) {
    return directory_of(target) /
           (temporary_prefix(target) + std::to_string(::getpid()) + std::string(temporary_suffix));
}

// The file that will take the target's place: unnamed while it is written where it can be.
struct NewFile {
    OpenFile file;
    std::optional<std::filesystem::path> name;  // set once it has one
};

NewFile create_new_file(FileSystem& file_system, const std::filesystem::path& target) {
    const std::filesystem::path directory = directory_of(target);
    bool unnamed = true;
    const std::filesystem::path name = temporary_name(target);
    for (;;) {
        const int descriptor = unnamed ? file_system.open(directory, O_TMPFILE | O_WRONLY, 0666)
                                       : file_system.open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (descriptor >= 0) {
            // Failures name the file being replaced, whatever the new one is called meanwhile.
            return {OpenFile(file_system, descriptor, target),
                    unnamed ? std::nullopt : std::optional(name)};
        }
        if (unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            unnamed = false;
            // Left by an earlier process that had our number and was killed before its rename.
            file_system.unlink(name);
        } else if (errno != EINTR) {
            throw_errno_error(errno, (unnamed ? directory : name).string());
        }
    }
}

// Gives an unnamed new file its temporary name.
void name_new_file(FileSystem& file_system, NewFile& new_file) {
    if (new_file.name) {
        return;
    }
    const std::filesystem::path name = temporary_name(new_file.file.path());
    bool cleared = false;
    while (file_system.link_descriptor(new_file.file.descriptor(), name) != 0) {
        if (errno == EEXIST && !cleared) {
            // Left by an earlier process that had our number; once, lest a name that cannot be
            // removed keeps the door here.
            file_system.unlink(name);
            cleared = true;
        } else if (errno != EINTR) {
            new_file.file.fail(errno);
        }
    }
    new_file.name = name;
}

void sync_directory(FileSystem& file_system, const std::filesystem::path& directory) {
    OpenFile opened = OpenFile::open(file_system, directory, O_RDONLY | O_DIRECTORY);
    // Some file systems cannot flush a directory; the rename is then as durable as they allow.
    while (file_system.fsync(opened.descriptor()) != 0) {
        if (errno == EINVAL || errno == EROFS) {
            break;
        }
        if (errno != EINTR) {
            opened.fail(errno);
        }
    }
    opened.close();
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

void replace_file(FileSystem& file_system, const std::filesystem::path& path,
                  std::string_view bytes) {
    const std::filesystem::path target = link_target(file_system, path);
    struct stat old_file {};
    const bool replacing = file_system.stat(target, old_file) == 0;
    if (!replacing && errno != ENOENT) {
        throw_errno_error(errno, target.string());
    }
    if (replacing) {
        // A file the sysop made read-only stays as it is.
        OpenFile::open(file_system, target, O_WRONLY).close();
    }
    NewFile new_file = create_new_file(file_system, target);
    try {
        new_file.file.write_all(bytes);
        if (replacing) {
            // Failing to keep them is not worth losing the new contents.
            file_system.fchmod(new_file.file.descriptor(), old_file.st_mode & 07777);
            file_system.fchown(new_file.file.descriptor(), old_file.st_uid, old_file.st_gid);
        }
        new_file.file.sync();
        name_new_file(file_system, new_file);
        new_file.file.close();
        if (file_system.rename(*new_file.name, target) != 0) {
            throw_errno_error(errno, target.string());
        }
    } catch (...) {
        if (new_file.name) {
            file_system.unlink(*new_file.name);
        }
        throw;
    }
    sync_directory(file_system, directory_of(target));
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
        NewFile trial = create_new_file(file_system, file);
        if (trial.name) {
            file_system.unlink(*trial.name);
        }
    } catch (const DoorError& error) {
        throw DoorError(
            error_number::permission_denied, file.string(),
            std::string(failing) + ", its directory takes no new file: " + error.reason());
    }
}

void remove_stale_temporaries(FileSystem& file_system, const std::filesystem::path& target) {
    const std::filesystem::path directory = directory_of(target);
    std::vector<std::string> names;
    if (file_system.list_directory(directory, names) != 0) {
        throw_errno_error(errno, directory.string());
    }
    const std::string prefix = temporary_prefix(target);
    for (const std::string& name : names) {
        if (name.size() > prefix.size() + temporary_suffix.size() && name.starts_with(prefix) &&
            name.ends_with(temporary_suffix)) {
            file_system.unlink(directory / name);
        }
    }
}

}  // namespace sandmyre
