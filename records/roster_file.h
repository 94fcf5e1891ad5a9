// USER.DAT as the programs sharing a game directory change it. Every writer takes an exclusive
// lock on USER.LCK beside the roster (a lock on USER.DAT itself would not outlive the rename),
// reads the file as it is now, decides and replaces the file atomically, then lets go. A roster
// that is a symbolic link is locked and replaced where it lives. Readers need no lock: every
// writer replaces the file whole by a rename, so a reader sees the old roster or the new one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace sandmyre {

inline constexpr std::string_view roster_lock_file_name = "USER.LCK";

// Given the file as it is now, the new contents, or nothing to leave it as it is.
using RosterRewrite = std::function<std::optional<std::string>(std::string_view now)>;

void rewrite_roster(const GameDirectory& files, const RosterRewrite& rewrite);

// Error 70 unless rewrite_roster could replace USER.DAT now: the roster may be written, its
// directory takes a new file and the lock file, when there is one, may be opened.
void check_roster_rewritable(const GameDirectory& files);

}  // namespace sandmyre
