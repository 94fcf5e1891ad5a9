// merged_sector: field by field; the occupant slots as they are when only one side changed them,
// as a set when both did.
#include "records/sector_merge.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sandmyre {

namespace {

using Occupants = decltype(SectorRecord::occupants);

template <typename Field>
void take_change(Field SectorRecord::*field, const SectorRecord& loaded,
                 const SectorRecord& changed, SectorRecord& merged) {
    if (changed.*field != loaded.*field) {
        merged.*field = changed.*field;
    }
}

// The names of `from` that `to` no longer holds, each as often as it went.
std::vector<FixedText<30>> names_gone(const Occupants& from, const Occupants& to) {
    std::vector<FixedText<30>> remaining(to.begin(), to.end());
    std::vector<FixedText<30>> gone;
    for (const auto& name : from) {
        if (name.blank()) {
            continue;
        }
        const auto kept = std::find(remaining.begin(), remaining.end(), name);
        if (kept == remaining.end()) {
            gone.push_back(name);
        } else {
            *kept = FixedText<30>();
        }
    }
    return gone;
}

void merge_occupants(const Occupants& loaded, const Occupants& changed, SectorRecord& merged) {
    Occupants& slots = merged.occupants;
    // Changed on one side only: as that side left them, each name in its slot.
    if (slots == loaded || changed == loaded) {
        slots = changed == loaded ? slots : changed;
        return;
    }
    for (const auto& name : names_gone(loaded, changed)) {
        auto* const slot = std::find(slots.begin(), slots.end(), name);
        if (slot != slots.end()) {
            *slot = FixedText<30>();
        }
    }
    for (const auto& name : names_gone(changed, loaded)) {
        // Another program may have parked the same soldier meanwhile: one slot is enough.
        if (std::find(slots.begin(), slots.end(), name) == slots.end()) {
            place_occupant(merged, name.padded());
        }
    }
}

}  // namespace

SectorRecord merged_sector(const SectorRecord& loaded, const SectorRecord& changed,
                           const SectorRecord& now) {
    SectorRecord merged = now;
    take_change(&SectorRecord::sector_no, loaded, changed, merged);
    take_change(&SectorRecord::last_soldier, loaded, changed, merged);
    for (std::size_t path = 0; path < merged.paths.size(); ++path) {
        if (changed.paths[path] != loaded.paths[path]) {
            merged.paths[path] = changed.paths[path];
        }
    }
    take_change(&SectorRecord::weapon_here, loaded, changed, merged);
    take_change(&SectorRecord::hazard, loaded, changed, merged);
    take_change(&SectorRecord::money_here, loaded, changed, merged);
    take_change(&SectorRecord::depot, loaded, changed, merged);
    merge_occupants(loaded.occupants, changed.occupants, merged);
    take_change(&SectorRecord::landmine, loaded, changed, merged);
    take_change(&SectorRecord::landmine_owner, loaded, changed, merged);
    take_change(&SectorRecord::industry, loaded, changed, merged);
    take_change(&SectorRecord::industry_owner, loaded, changed, merged);
    take_change(&SectorRecord::guards, loaded, changed, merged);
    take_change(&SectorRecord::guard_owner, loaded, changed, merged);
    take_change(&SectorRecord::guard_army, loaded, changed, merged);
    return merged;
}

}  // namespace sandmyre
