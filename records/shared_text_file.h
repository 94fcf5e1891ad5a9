// SANDMYRE.NEW and MAIL.TXT as the programs sharing a game directory change them. Doors add
// events at the end; sandtool's trim replaces a file whole. Each file has a lock file beside it:
// an append holds it shared, so appends of two nodes never wait for each other and each still
// goes out in one write on a descriptor opened for appending; a rewrite holds it exclusively
// while it reads the file, writes the new one and renames it over the old, so that no event
// appended meanwhile can be left behind in the file it replaces. Readers need no lock: the file
// is only ever replaced whole by a rename.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/open_file.h"
#include "records/text_records.h"

namespace sandmyre {

struct SharedTextFile {
    std::string_view name;
    std::string_view lock_name;
};

inline constexpr SharedTextFile news_file{news_file_name, "NEWS.LCK"};
inline constexpr SharedTextFile message_file{message_file_name, "MAIL.LCK"};

// A news or message file's bytes as it stands; none when it does not exist yet, for the door
// creates it with its first record.
FileBytes text_file_bytes(const GameDirectory& files, std::string_view name);

// Adds the records at the end of the file, which is created when it does not exist yet.
void append_text_records(const GameDirectory& files, const SharedTextFile& file,
                         const std::vector<TextFileRecord>& records);

// Given the file as it is now (empty when there is none) and its name, its replacement
// (file_replacement.h), written but not committed; or nothing to leave it as it is.
using TextFileRewrite = std::function<std::optional<FileReplacement>(
    ByteSource& now, const std::filesystem::path& file)>;

void rewrite_text_file(const GameDirectory& files, const SharedTextFile& file,
                       const TextFileRewrite& rewrite);

// Error 70 unless the lock files of the news and the messages, where there are any, may be
// opened, so that no event of the call finds them unusable.
void check_text_file_locks(const GameDirectory& files);

}  // namespace sandmyre
