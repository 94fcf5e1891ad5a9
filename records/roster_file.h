// USER.DAT as the programs sharing a game directory change it. Every writer holds an exclusive
// lock on USER.LCK beside the roster (a lock on USER.DAT itself would not outlive the rename)
// while it reads the roster as it is now and decides, and the file is replaced whole by a rename,
// so that a reader needs no lock: it sees one version or the next. A roster that is a symbolic
// link is locked and replaced where it lives.
//
// No writer waits for the disk while it holds the lock, so a node never waits for another's
// flush. A save is made in two short holds of the lock:
//
//   1. Under the lock: the newest roster is read (USER.DAT, or a newer version that another save
//      has staged and not yet put in place), the writer decides, and what it decided is written
//      beside the roster as a staged version, ".USER.DAT.v<n>.tmp", noted in USER.LCK.
//   2. The staged version is flushed to the disk, without the lock.
//   3. Under the lock: unless a later version was put in place already (which holds this one,
//      for it was made from it), the staged version is renamed over USER.DAT, and the versions
//      staged before it, which it holds, are removed.
//   4. The directory is flushed, without the lock; then the save is done.
//
// So USER.DAT is only ever a version that was on the disk before it got its name, and a save that
// returns is in USER.DAT on the disk, itself or in a later version. USER.LCK notes the versions
// staged and not yet in place, oldest first, after the id of the machine's boot:
//
//   a8f2a6f3-fa24-4199-8bdf-a282e9074c6d 72261088731 72261093544 +72261095012
//
// (the last, marked +, being written); it is empty when none is. The notes of another boot are
// not trusted, for a power cut may have torn what was not flushed: those versions are removed
// unread, and USER.DAT is the newest roster.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace sandmyre {

inline constexpr std::string_view roster_lock_file_name = "USER.LCK";

// Given the newest roster, the new contents, or nothing to leave it as it is. Called once, under
// the lock.
using RosterRewrite = std::function<std::optional<std::string>(std::string_view now)>;

void rewrite_roster(const GameDirectory& files, const RosterRewrite& rewrite);

// Hands the newest roster to `inspect` under the lock and leaves it as it is: for a decision that
// no save may change while it is made.
void inspect_roster(const GameDirectory& files,
                    const std::function<void(std::string_view now)>& inspect);

// USER.LCK, where its links are followed: the lock of the roster.
std::filesystem::path roster_lock_path(const GameDirectory& files);

// Beyond its notes, USER.LCK holds the calls' claims on names, each a lock of a few bytes at a
// place drawn from the name (records/alias_hold.h, records/soldier_presence.h); never written.
// The draw: FNV-1a, 64 bits, the same on every node and in every build, as the places must be.
std::uint64_t claim_hash(std::string_view name);

// Error 70 unless rewrite_roster could replace USER.DAT now: the roster may be written, its
// directory takes a new file and the lock file, when there is one, may be opened for its notes.
void check_roster_rewritable(const GameDirectory& files);

}  // namespace sandmyre
