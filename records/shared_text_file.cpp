// The news and the messages appended to and rewritten under their locks.
#include "records/shared_text_file.h"

#include <fcntl.h>

#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre {

namespace {

// Appends and rewrites both get their paths here, so they meet on the same lock file.
LockedFilePaths text_file_paths(const GameDirectory& files, const SharedTextFile& file) {
    return locked_file_paths(files, file.name, file.lock_name);
}

}  // namespace

FileBytes text_file_bytes(const GameDirectory& files, std::string_view name) {
    // Only a file that plainly is not there is empty; one that cannot be opened is an error.
    return FileBytes(open_if_present(files.file_system(), files.locate(name), O_RDONLY));
}

void append_text_records(const GameDirectory& files, const SharedTextFile& file,
                         const std::vector<TextFileRecord>& records) {
    const LockedFilePaths paths = text_file_paths(files, file);
    // Held until the function returns, so it covers the append. The records are joined into one
    // text first and go out in a single call.
    const FileLock lock(files.file_system(), paths.lock, LockKind::shared, files.lock_patience());
    files.append(file.name, text_records_file_text(records));
}

void rewrite_text_file(const GameDirectory& files, const SharedTextFile& file,
                       const TextFileRewrite& rewrite) {
    FileSystem& file_system = files.file_system();
    const LockedFilePaths paths = text_file_paths(files, file);
    const FileLock lock(file_system, paths.lock, LockKind::exclusive, files.lock_patience());
    // Done under the exclusive lock, when no other rewrite can be at work on a temporary of its
    // own, and before `rewrite` creates this one's.
    remove_stale_temporaries(file_system, paths.file);
    // Opened only once the lock is held: opened earlier, it could miss an event appended while
    // this call waited.
    FileBytes now(open_if_present(file_system, paths.file, O_RDONLY));
    if (std::optional<FileReplacement> next = rewrite(now, paths.file)) {
        // The commit has to happen while `lock` is in scope, or an append could slip in between
        // the reading and the rename.
        next->commit();
    }
}

void check_text_file_locks(const GameDirectory& files) {
    for (const SharedTextFile& file : {news_file, message_file}) {
        check_lock_file(files.file_system(), text_file_paths(files, file).lock);
    }
}

}  // namespace sandmyre
