// The news and the messages appended to and rewritten under their locks.
#include "records/shared_text_file.h"

#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre {

namespace {

LockedFilePaths text_file_paths(const GameDirectory& files, const SharedTextFile& file) {
    return locked_file_paths(files, file.name, file.lock_name);
}

}  // namespace

std::string read_text_file_bytes(const GameDirectory& files, std::string_view name) {
    // Only a file that plainly is not there is empty; one that cannot be looked at is an error.
    if (!file_exists(files.file_system(), files.locate(name))) {
        return {};
    }
    return files.read(name, text_file_size_limit);
}

void append_text_records(const GameDirectory& files, const SharedTextFile& file,
                         const std::vector<TextFileRecord>& records) {
    const LockedFilePaths paths = text_file_paths(files, file);
    const FileLock lock(files.file_system(), paths.lock, LockKind::shared, files.lock_patience());
    files.append(file.name, text_records_file_text(records));
}

void rewrite_text_file(const GameDirectory& files, const SharedTextFile& file,
                       const TextFileRewrite& rewrite) {
    FileSystem& file_system = files.file_system();
    const LockedFilePaths paths = text_file_paths(files, file);
    const FileLock lock(file_system, paths.lock, LockKind::exclusive, files.lock_patience());
    remove_stale_temporaries(file_system, paths.file);
    if (const std::optional<std::string> next = rewrite(read_text_file_bytes(files, file.name))) {
        replace_file(file_system, paths.file, *next);
    }
}

void check_text_file_locks(const GameDirectory& files) {
    for (const SharedTextFile& file : {news_file, message_file}) {
        check_lock_file(files.file_system(), text_file_paths(files, file).lock);
    }
}

}  // namespace sandmyre
