// The game directory with its case-insensitive names, and whole-file reading, appending, replacing
// and flushing through the file seam.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/door_error.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre {

namespace {

char lower_ascii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

bool same_without_case(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return lower_ascii(a) == lower_ascii(b); });
}

}  // namespace

GameDirectory::GameDirectory(std::filesystem::path root, FileSystem& file_system)
    : root_(std::move(root)), file_system_(&file_system) {}

std::filesystem::path GameDirectory::locate(std::string_view name) const {
    std::filesystem::path wanted = root_ / std::filesystem::path(name);
    struct stat status {};
    std::string link;
    // A link that leads nowhere is still the file of that name.
    if (!wanted.has_filename() || file_system_->stat(wanted, status) == 0 ||
        file_system_->read_link(wanted, link) == 0) {
        return wanted;
    }
    const std::string leaf = wanted.filename().string();
    const std::filesystem::path directory = wanted.parent_path();
    std::vector<std::string> names;
    if (file_system_->list_directory(directory.empty() ? "." : directory, names) != 0) {
        return wanted;
    }
    // Several spellings of one name can exist side by side; the smallest in byte order wins, so
    // that every run picks the same one.
    std::string best;
    for (const std::string& candidate : names) {
        if (same_without_case(candidate, leaf) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    return best.empty() ? wanted : directory / best;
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
    replace_file(*file_system_, locate(name), bytes);
}

void GameDirectory::sync(std::string_view name) const {
    const std::filesystem::path path = locate(name);
    if (!file_exists(*file_system_, path)) {
        return;
    }
    OpenFile file = OpenFile::open(*file_system_, path, O_RDONLY);
    file.sync();
    file.close();
}

void GameDirectory::check_appendable(std::string_view name) const {
    const std::filesystem::path path = locate(name);
    try {
        if (file_exists(*file_system_, path)) {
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

LockedFilePaths locked_file_paths(const GameDirectory& files, std::string_view name,
                                  std::string_view lock_name) {
    FileSystem& file_system = files.file_system();
    LockedFilePaths paths;
    paths.file = link_target(file_system, files.locate(name));
    const std::filesystem::path directory =
        paths.file.has_parent_path() ? paths.file.parent_path() : std::filesystem::path(".");
    paths.lock = GameDirectory(directory, file_system).locate(lock_name);
    return paths;
}

}  // namespace sandmyre
