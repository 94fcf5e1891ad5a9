// A hand-edited USER.DAT: reading never crashes; what reads whole is written and read again to
// the same entries (a double quote, which the format cannot hold, stored as an apostrophe), the
// text written once is written the same way again, and the bytes each entry was read from add up
// to the file, so that a deletion keeps every other entry's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/door_error.h"
#include "records/roster.h"

namespace {

using sandmyre::RosterEntry;

// The entry as the game stores it.
RosterEntry as_stored(RosterEntry entry) {
    for (const auto& field : sandmyre::roster_fields) {
        std::string& text = entry.*field.text;
        std::replace(text.begin(), text.end(), '"', '\'');
    }
    return entry;
}

}  // namespace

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
    if (bytes.substr(0, sources.size()) != sources ||
        !read_roster_file(bytes.substr(sources.size())).empty()) {
        std::abort();
    }
    const std::string written = roster_file_text(roster);
    PlayerRoster again;
    for (RosterFileEntry& read : read_roster_file(written)) {
        again.entries.push_back(std::move(read.entry));
    }
    if (again.count() != roster.count() || roster_file_text(again) != written) {
        std::abort();
    }
    for (int place = 0; place < roster.count(); ++place) {
        if (again.entries[place] != as_stored(roster.entries[place])) {
            std::abort();
        }
    }
    sort_roster(roster);
    for (const RosterEntry& entry : roster.entries) {
        mission_level_of(entry);
        typed_values(entry);
    }
    return 0;
}
