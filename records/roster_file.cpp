// rewrite_roster and its check.
#include "records/roster_file.h"

#include <fcntl.h>

#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"
#include "records/roster.h"

namespace sandmyre {

namespace {

LockedFilePaths roster_paths(const GameDirectory& files) {
    return locked_file_paths(files, roster_file_name, roster_lock_file_name);
}

}  // namespace

void rewrite_roster(const GameDirectory& files, const RosterRewrite& rewrite) {
    FileSystem& file_system = files.file_system();
    const LockedFilePaths paths = roster_paths(files);
    const FileLock lock(file_system, paths.lock, LockKind::exclusive, files.lock_patience());
    remove_stale_temporaries(file_system, paths.file);
    const std::string now =
        OpenFile::open(file_system, paths.file, O_RDONLY).read_all(roster_size_limit);
    if (const std::optional<std::string> next = rewrite(now)) {
        replace_file(file_system, paths.file, *next);
    }
}

void check_roster_rewritable(const GameDirectory& files) {
    FileSystem& file_system = files.file_system();
    check_replaceable(file_system, files.locate(roster_file_name));
    check_lock_file(file_system, roster_paths(files).lock);
}

}  // namespace sandmyre
