// AliasHold: the byte of an alias in USER.LCK, locked without waiting.
#include "records/alias_hold.h"

#include <cstdint>
#include <utility>

#include "platform/file_lock.h"
#include "records/roster_file.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr off_t holds_start = off_t{1} << 40;
constexpr std::uint64_t holds_span = std::uint64_t{1} << 40;

}  // namespace

std::optional<AliasHold> AliasHold::take(const GameDirectory& files, std::string_view alias) {
    // Opened for writing, as the roster's saves open it: an exclusive lock needs that.
    OpenFile lock_file =
        open_lock_file(files.file_system(), roster_lock_path(files), LockFileUse::lock_and_notes);
    const auto offset =
        holds_start + static_cast<off_t>(claim_hash(alias_reading(alias)) % holds_span);
    if (!try_lock_range(lock_file, offset, 1, LockKind::exclusive)) {
        return std::nullopt;
    }
    return AliasHold(std::move(lock_file));
}

}  // namespace sandmyre
