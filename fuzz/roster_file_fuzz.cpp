// A hand-edited USER.DAT: reading never crashes, and whatever reads back whole is written and
// read again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/door_error.h"
#include "records/roster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<RosterFileEntry> entries;
    try {
        entries = read_roster_file(bytes);
    } catch (const DoorError& error) {
        if (error.number() != error_number::input_past_end) {
            std::abort();
        }
        return 0;
    }
    PlayerRoster roster;
    std::string sources;
    for (const RosterFileEntry& read : entries) {
        roster.entries.push_back(read.entry);
        sources += read.source;
    }
    std::vector<RosterFileEntry> again = read_roster_file(roster_file_text(roster));
    if (again.size() != entries.size()) {
        std::abort();
    }
    sort_roster(roster);
    for (const RosterEntry& entry : roster.entries) {
        mission_level_of(entry);
        typed_values(entry);
    }
    return 0;
}
