// SoldierPresence: a soldier's bytes in USER.LCK, locked without waiting.
#include "records/soldier_presence.h"

#include <cstdint>
#include <utility>

#include "platform/file_lock.h"
#include "records/roster_file.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr off_t presences_start = off_t{1} << 41;
constexpr std::uint64_t presence_places = std::uint64_t{1} << 39;
// A soldier's two bytes: the first locked while he is not asleep, the second by a hold on him.
constexpr off_t hold_bytes = 2;
constexpr off_t hold_byte = 1;

off_t place_of(std::string_view real_name) {
    return presences_start +
           2 * static_cast<off_t>(claim_hash(upper_case(real_name)) % presence_places);
}

// Opened for writing, as the roster's saves open it: an exclusive lock needs that.
OpenFile roster_lock_file(const GameDirectory& files) {
    return open_lock_file(files.file_system(), roster_lock_path(files),
                          LockFileUse::lock_and_notes);
}

}  // namespace

std::optional<SoldierPresence> SoldierPresence::wake(const GameDirectory& files,
                                                     std::string_view real_name) {
    return take(files, real_name, 1);
}

std::optional<SoldierPresence> SoldierPresence::hold(const GameDirectory& files,
                                                     std::string_view real_name) {
    // Both bytes in one lock: a hold is taken whole or not at all.
    return take(files, real_name, hold_bytes);
}

std::optional<SoldierPresence> SoldierPresence::take(const GameDirectory& files,
                                                     std::string_view real_name, off_t bytes) {
    OpenFile lock_file = roster_lock_file(files);
    if (!try_lock_range(lock_file, place_of(real_name), bytes, LockKind::exclusive)) {
        return std::nullopt;
    }
    return SoldierPresence(std::move(lock_file));
}

Wakefulness SoldierPresence::of(const GameDirectory& files, std::string_view real_name) {
    // The probe's locks go when it is closed.
    OpenFile probe = roster_lock_file(files);
    const off_t place = place_of(real_name);
    if (try_lock_range(probe, place, hold_bytes, LockKind::exclusive)) {
        return Wakefulness::asleep;
    }
    return try_lock_range(probe, place + hold_byte, 1, LockKind::exclusive) ? Wakefulness::awake
                                                                            : Wakefulness::held;
}

}  // namespace sandmyre
