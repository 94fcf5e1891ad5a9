// rewrite_roster and its check.
#include "records/roster_file.h"

#include <fcntl.h>

#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"
#include "records/roster.h"

namespace sandmyre {

namespace {

struct RosterPaths {
    std::filesystem::path roster;  // the file itself, its links followed
    std::filesystem::path lock;
};

RosterPaths roster_paths(const GameDirectory& files) {
    FileSystem& file_system = files.file_system();
    RosterPaths paths;
    paths.roster = link_target(file_system, files.locate(roster_file_name));
    const std::filesystem::path directory =
        paths.roster.has_parent_path() ? paths.roster.parent_path() : std::filesystem::path(".");
    paths.lock = GameDirectory(directory, file_system).locate(roster_lock_file_name);
    return paths;
}

}  // namespace

void rewrite_roster(const GameDirectory& files, const RosterRewrite& rewrite) {
    FileSystem& file_system = files.file_system();
    const RosterPaths paths = roster_paths(files);
    const FileLock lock(file_system, paths.lock, LockKind::exclusive, files.lock_patience());
    remove_stale_temporaries(file_system, paths.roster);
    const std::string now =
        OpenFile::open(file_system, paths.roster, O_RDONLY).read_all(roster_size_limit);
    if (const std::optional<std::string> next = rewrite(now)) {
        replace_file(file_system, paths.roster, *next);
    }
}

void check_roster_rewritable(const GameDirectory& files) {
    FileSystem& file_system = files.file_system();
    check_replaceable(file_system, files.locate(roster_file_name));
    const RosterPaths paths = roster_paths(files);
    if (file_exists(file_system, paths.lock)) {
        open_lock_file(file_system, paths.lock);
    }
}

}  // namespace sandmyre
