// The league's folder on the file seam.
#include "league/league_folder.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "league/league_text.h"
#include "platform/door_error.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre::league {

namespace {

// Names, reads, replaces and moves the files of the league/ folder, with each disk call going
// through the FileSystem of the GameDirectory that LeagueFolder holds. LeagueFolder turns a name
// such as packets/NAME into a path, and FileBatch and remove_unfinished_files build on that. They
// share one convention: a leading dot marks a file not yet finished, and a rename takes the dot
// away. make has to run before files are put into the subfolders, and a batch shows nothing under
// its final names until commit. table_text and read_table turn rows into lines of tokens and back.
constexpr std::string_view subfolders[] = {"packets",    "outbox", "attached",
                                           "quarantine", "later",  "dropped"};

// A file the folder moves between file systems is a packet or a member list.
constexpr std::size_t largest_moved_file = std::size_t{64} * 1024 * 1024;

// Creates one level, so the parent must already exist. EEXIST counts as success, which lets make
// run again over a folder that is complete.
void make_directory(FileSystem& file_system, const std::filesystem::path& path) {
    if (file_system.make_directory(path, 0777) != 0 && errno != EEXIST) {
        throw_errno_error(errno, path.string());
    }
}

}  // namespace

LeagueFolder::LeagueFolder(const GameDirectory& game)
    : game_(game), root_(game.root() / "league") {}

std::filesystem::path LeagueFolder::path(std::string_view name) const {
    return root_ / std::filesystem::path(name);
}

void LeagueFolder::make() const {
    // The root comes first, since a subfolder cannot be created before its parent.
    make_directory(file_system(), root_);
    for (const std::string_view folder : subfolders) {
        make_directory(file_system(), path(folder));
    }
}

bool LeagueFolder::exists(std::string_view name) const {
    return file_exists(file_system(), path(name));
}

std::optional<std::string> LeagueFolder::read(std::string_view name, std::size_t size_limit) const {
    const int descriptor = file_system().open(path(name), O_RDONLY, 0);
    if (descriptor < 0) {
        // A missing file is an ordinary answer and gives nothing; any other failure to open
        // throws, so that an unreadable file is not taken for an absent one.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw_errno_error(errno, path(name).string());
    }
    OpenFile file(file_system(), descriptor, path(name));
    return file.read_all(size_limit);
}

void LeagueFolder::write(std::string_view name, std::string_view bytes) const {
    replace_file(file_system(), path(name), bytes);
}

std::vector<std::string> LeagueFolder::names_in(std::string_view folder) const {
    std::vector<std::string> names;
    if (file_system().list_directory(path(folder), names) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        throw_errno_error(errno, path(folder).string());
    }
    // Dotted names are left out here, so callers do not see the unfinished files of a FileBatch.
    std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
    std::sort(names.begin(), names.end());
    return names;
}

void LeagueFolder::remove(std::string_view name) const {
    if (file_system().unlink(path(name)) != 0 && errno != ENOENT) {
        throw_errno_error(errno, path(name).string());
    }
}

// Both arguments are full paths, unlike the names below the root that read, write and remove take.
void LeagueFolder::move(const std::filesystem::path& from, const std::filesystem::path& to) const {
    if (file_system().rename(from, to) == 0) {
        return;
    }
    // EXDEV means that the two paths lie on different file systems, where rename cannot work; only
    // then is the file copied.
    if (errno != EXDEV) {
        throw_errno_error(errno, from.string());
    }
    OpenFile source = OpenFile::open(file_system(), from, O_RDONLY);
    // The copy stands under its new name before the old file is unlinked, so a run that stops in
    // between leaves two files and not none.
    replace_file(file_system(), to, source.read_all(largest_moved_file));
    source.close();
    if (file_system().unlink(from) != 0) {
        throw_errno_error(errno, from.string());
    }
}

FileBatch::FileBatch(const LeagueFolder& folder, std::string_view subfolder)
    : folder_(folder), subfolder_(subfolder) {}

// Leaves the bytes under the dotted name without flushing them; commit does that. Write a name
// once per batch, because commit renames the dotted file away and a second entry would find none;
// holds tells whether a name is already waiting.
void FileBatch::write(const std::string& name, std::string_view bytes) {
    const std::filesystem::path hidden = folder_.path(subfolder_ + "/." + name);
    OpenFile file =
        OpenFile::open(folder_.file_system(), hidden, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    file.write_all(bytes);
    file.close();
    names_.push_back(name);
}

bool FileBatch::holds(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void FileBatch::commit() {
    FileSystem& file_system = folder_.file_system();
    for (const std::string& name : names_) {
        const std::filesystem::path hidden = folder_.path(subfolder_ + "/." + name);
        OpenFile file = OpenFile::open(file_system, hidden, O_RDONLY);
        // Flushed before the rename, so that the final name does not come to stand for bytes that
        // have not reached the disk.
        file.sync();
        file.close();
        if (file_system.rename(hidden, folder_.path(subfolder_ + "/" + name)) != 0) {
            throw_errno_error(errno, hidden.string());
        }
    }
    // The renames are changes to the directory, so it is flushed after the last of them, once for
    // the whole batch. An empty batch touches nothing.
    if (!names_.empty()) {
        OpenFile directory = OpenFile::open(file_system, folder_.path(subfolder_), O_RDONLY);
        directory.sync();
        directory.close();
    }
    names_.clear();
}

void remove_unfinished_files(const LeagueFolder& folder, std::string_view subfolder) {
    std::vector<std::string> names;
    // Lists the folder itself because names_in hides the very names wanted here. A folder that
    // cannot be listed is passed over without an error.
    if (folder.file_system().list_directory(folder.path(subfolder), names) != 0) {
        return;
    }
    for (const std::string& name : names) {
        if (name.starts_with('.')) {
            folder.remove(std::string(subfolder) + "/" + name);
        }
    }
}

LeagueLock::LeagueLock(const GameDirectory& game)
    : lock_(game.file_system(), game.locate(league_lock_name), LockKind::exclusive,
            game.lock_patience()) {}

// Each field becomes a token, so blanks and line ends inside it cannot split a row: the fields "a
// b" and "" are written as the line "a%20b %".
std::string table_text(const Table& table) {
    std::string text;
    for (const std::vector<std::string>& row : table) {
        for (std::size_t at = 0; at < row.size(); ++at) {
            text += (at == 0 ? "" : " ") + token_of(row[at]);
        }
        text += "\n";
    }
    return text;
}

// One bad line refuses the whole table. That includes an empty line, for line_fields accepts no
// empty field.
std::optional<Table> read_table(std::string_view text) {
    Table table;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::optional<std::vector<std::string_view>> fields =
            line_fields(text.substr(start, end - start));
        if (!fields) {
            return std::nullopt;
        }
        std::vector<std::string> row;
        for (const std::string_view field : *fields) {
            std::optional<std::string> value = text_of_token(field);
            if (!value) {
                return std::nullopt;
            }
            row.push_back(std::move(*value));
        }
        table.push_back(std::move(row));
        start = end + 1;
    }
    return table;
}

void write_whole_file(FileSystem& file_system, const std::filesystem::path& directory,
                      std::string_view name, std::string_view bytes) {
    make_directory(file_system, directory);
    const std::filesystem::path hidden = directory / ("." + std::string(name));
    OpenFile file = OpenFile::open(file_system, hidden, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    file.write_all(bytes);
    file.sync();
    file.close();
    if (file_system.rename(hidden, directory / std::string(name)) != 0) {
        // Kept before the unlink, which may overwrite errno; the error thrown is then the one the
        // rename met.
        const int error = errno;
        file_system.unlink(hidden);
        throw_errno_error(error, (directory / std::string(name)).string());
    }
}

}  // namespace sandmyre::league
