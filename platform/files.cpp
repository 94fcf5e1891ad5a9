// The game directory with its case-insensitive names, and whole-file reading, appending, replacing
// and flushing through the file seam.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/door_error.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre {

namespace {

// Turns the names the game uses into real paths and works on the files found there. A name passes
// through locate() to located(), which tries the spelling as given and then the listings from
// names_in(); copies of a GameDirectory share these, and a stored one is not refreshed.
// lower_ascii makes the key on both sides of that match, changing only A to Z, so the locale has
// no say and other bytes pass as they are. The check functions ask ahead whether later work could
// succeed, and their answer holds only for that moment.
std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

// Only the address of `file_system` is kept, so it must outlive this object and its copies.
GameDirectory::GameDirectory(std::filesystem::path root, FileSystem& file_system)
    : root_(std::move(root)),
      file_system_(&file_system),
      listings_(std::make_shared<std::map<std::filesystem::path, Names>>()) {}

// The pointer stays good while the listings live, since a std::map does not move its entries when
// others are added.
const GameDirectory::Names* GameDirectory::names_in(const std::filesystem::path& directory) const {
    if (const auto listed = listings_->find(directory); listed != listings_->end()) {
        return &listed->second;
    }
    std::vector<std::string> names;
    // A directory that cannot be looked at now may be looked at later.
    if (file_system_->list_directory(directory, names) != 0) {
        return nullptr;
    }
    // The entry is made only after a successful look, so an empty directory is remembered as empty
    // while a failed look leaves no trace.
    Names& by_lower_case = (*listings_)[directory];
    for (std::string& name : names) {
        std::string& spelling = by_lower_case[lower_ascii(name)];
        // An empty spelling means the key is new, as no directory entry has an empty name. With
        // User.dat and USER.DAT both under user.dat, USER.DAT wins in either listing order,
        // because 'S' sorts before 's'.
        if (spelling.empty() || name < spelling) {
            spelling = std::move(name);
        }
    }
    return &by_lower_case;
}

// An absolute `name` replaces root_ altogether, as the path operator / does.
std::filesystem::path GameDirectory::locate(std::string_view name) const {
    return located(root_ / std::filesystem::path(name));
}

std::filesystem::path GameDirectory::locate_beside(const std::filesystem::path& file,
                                                   std::string_view name) const {
    return located((file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")) /
                   std::filesystem::path(name));
}

// When stat fails for whatever reason, the listing gets its turn; without a match there the wanted
// path comes back unchanged, ready for creating the file. If /g/screen2.ans is wanted and /g holds
// SCREEN2.ANS, the result is /g/SCREEN2.ANS.
std::filesystem::path GameDirectory::located(std::filesystem::path wanted) const {
    struct stat status {};
    std::string link;
    // A link that leads nowhere is still the file of that name.
    if (!wanted.has_filename() || file_system_->stat(wanted, status) == 0 ||
        file_system_->read_link(wanted, link) == 0) {
        return wanted;
    }
    const std::filesystem::path directory = wanted.parent_path();
    // A bare file name has an empty parent, which cannot be opened as a directory; "." stands in
    // for the listing only, and the result stays a bare name.
    const Names* names = names_in(directory.empty() ? "." : directory);
    if (names == nullptr) {
        return wanted;
    }
    const auto found = names->find(lower_ascii(wanted.filename().string()));
    return found == names->end() ? wanted : directory / found->second;
}

bool GameDirectory::exists(std::string_view name) const {
    // A disk that fails is not an absent file: only "not found" says no.
    return file_exists(*file_system_, locate(name));
}

std::string GameDirectory::read(std::string_view name, std::size_t size_limit) const {
    OpenFile file = OpenFile::open(*file_system_, locate(name), O_RDONLY);
    return file.read_all(size_limit);
}

void GameDirectory::append(std::string_view name, std::string_view bytes) const {
    OpenFile file =
        OpenFile::open(*file_system_, locate(name), O_WRONLY | O_APPEND | O_CREAT, 0666);
    file.write_all(bytes);
    file.close();
}

void GameDirectory::replace(std::string_view name, std::string_view bytes) const {
    // Going through locate() replaces the file under the spelling it already has, rather than
    // making a second one that differs in case.
    replace_file(*file_system_, locate(name), bytes);
}

void GameDirectory::sync(std::string_view name) const {
    const std::filesystem::path path = locate(name);
    if (!file_exists(*file_system_, path)) {
        return;
    }
    // Reading rights are enough: fsync flushes the file's data whichever descriptor wrote it.
    OpenFile file = OpenFile::open(*file_system_, path, O_RDONLY);
    file.sync();
    file.close();
}

void GameDirectory::check_appendable(std::string_view name) const {
    const std::filesystem::path path = locate(name);
    try {
        // Inside the try, so that a failure to look at the file is reported with the same error
        // number as a failure to open it.
        if (file_exists(*file_system_, path)) {
            // Neither O_CREAT nor O_TRUNC: the open tests the permission and leaves the contents
            // alone.
            OpenFile::open(*file_system_, path, O_WRONLY | O_APPEND).close();
            return;
        }
    } catch (const DoorError& error) {
        throw DoorError(error_number::permission_denied, error.file(),
                        "cannot be appended to: " + error.reason());
    }
    // Not there yet: its directory must take it.
    check_directory_takes(*file_system_, path, "cannot be created");
}

void GameDirectory::check_room(std::uint64_t bytes, std::uint64_t files) const {
    struct statvfs room {};
    if (file_system_->statvfs(root_, room) != 0) {
        throw_errno_error(errno, root_.string());
    }
    // f_bavail counts in units of f_frsize; f_bsize is used where that is reported as 0.
    const std::uint64_t block = room.f_frsize != 0 ? room.f_frsize : room.f_bsize;
    // f_bavail leaves out blocks reserved for privileged processes, which f_bfree would include.
    // 1000 blocks of 4096 bytes make 4096000 bytes, or 4000 KiB.
    const std::uint64_t free_bytes = std::uint64_t{room.f_bavail} * block;
    constexpr std::uint64_t kib = 1024;
    if (free_bytes < bytes) {
        // Free space is rounded down and the need up, so the message cannot show two equal
        // figures: 4096 bytes free against 4097 needed reads 4 KiB and 5 KiB.
        throw DoorError(error_number::disk_full, root_.string(),
                        "only " + std::to_string(free_bytes / kib) + " KiB free on its disk, " +
                            std::to_string((bytes + kib - 1) / kib) +
                            " KiB needed to store the day");
    }
    // A file system that counts no files (btrfs) has no limit of them.
    if (room.f_files != 0 && room.f_favail < files) {
        throw DoorError(error_number::disk_full, root_.string(),
                        "only " + std::to_string(room.f_favail) + " new files free on its disk, " +
                            std::to_string(files) + " needed to store the day");
    }
}

void check_free_descriptors(FileSystem& file_system, int count) {
    struct rlimit limit {};
    std::vector<std::string> open;
    // If either call fails or there is no limit, the check passes in silence.
    if (file_system.getrlimit(RLIMIT_NOFILE, limit) != 0 ||
        file_system.list_directory("/proc/self/fd", open) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return;  // nothing to tell by
    }
    // The listing's own descriptor is closed again.
    const rlim_t in_use = open.size() - 1;
    // The limit can be lowered below what is already open, and the unsigned subtraction would then
    // wrap to a huge number. With a limit of 1024 and 21 names listed, 20 are in use and 1004
    // free.
    const rlim_t free = limit.rlim_cur > in_use ? limit.rlim_cur - in_use : 0;
    // `count` must not be negative, as the cast would turn it into an enormous demand.
    if (free < static_cast<rlim_t>(count)) {
        throw DoorError(error_number::too_many_files, "",
                        "only " + std::to_string(free) + " descriptors free of the " +
                            std::to_string(limit.rlim_cur) +
                            " this process may open, a call needs " + std::to_string(count));
    }
}

LockedFilePaths locked_file_paths(const GameDirectory& files, std::string_view name,
                                  std::string_view lock_name) {
    FileSystem& file_system = files.file_system();
    LockedFilePaths paths;
    paths.file = link_target(file_system, files.locate(name));
    // Needs paths.file from the step before: the lock is looked for in the directory of the
    // resolved file, not in that of the link.
    paths.lock = files.locate_beside(paths.file, lock_name);
    return paths;
}

}  // namespace sandmyre
