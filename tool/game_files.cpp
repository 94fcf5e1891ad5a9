// sandtool's reads and writes of USER.DAT, SANDMYRE.DAT, SANDMYRE.NEW and MAIL.TXT.
#include "tool/game_files.h"

#include <algorithm>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

// True when the bytes hold exactly the entries [first, end) of the roster.
bool holds_exactly(std::string_view bytes, const std::vector<RosterFileEntry>& entries,
                   std::size_t first, std::size_t end) {
    try {
        const std::vector<RosterFileEntry> parsed = read_roster_file(bytes);
        return std::equal(parsed.begin(), parsed.end(), entries.begin() + first,
                          entries.begin() + end,
                          [](const RosterFileEntry& read, const RosterFileEntry& held) {
                              return read.entry == held.entry;
                          });
    } catch (const DoorError&) {
        return false;
    }
}

// The file without one entry. Entries are taken in groups whose bytes hold just them: normally
// one line each, but a hand-edited file may run entries into one line. Groups without the deleted
// entry are kept byte for byte; the rest of the deleted entry's group is written anew, line by
// line, so that no field of it is lost or left behind.
std::string roster_without(const RosterText& roster, std::size_t deleted) {
    const std::vector<RosterFileEntry>& entries = roster.entries;
    std::string bytes;
    std::size_t first = 0;
    while (first < entries.size()) {
        std::string group;
        std::size_t end = first;
        do {
            group += entries[end++].source;
        } while (end < entries.size() && !holds_exactly(group, entries, first, end));
        if (deleted < first || deleted >= end) {
            bytes += group;
        } else {
            for (std::size_t index = first; index < end; ++index) {
                if (index != deleted) {
                    bytes += roster_line(entries[index].entry);
                }
            }
        }
        first = end;
    }
    return bytes + roster.tail;
}

}  // namespace

RosterText load_roster_text(const GameDirectory& directory) {
    RosterText roster;
    roster.path = directory.locate(roster_file_name);
    const std::string bytes = read_file(roster.path, roster_size_limit);
    roster.entries = read_roster_file(bytes);
    std::size_t entry_bytes = 0;
    for (const RosterFileEntry& entry : roster.entries) {
        entry_bytes += entry.source.size();
    }
    roster.tail = bytes.substr(entry_bytes);
    return roster;
}

PlayerRoster player_roster_of(const RosterText& roster) {
    PlayerRoster players;
    for (const RosterFileEntry& read : roster.entries) {
        players.entries.push_back(read.entry);
    }
    return players;
}

void remove_soldier(const RosterText& roster, std::size_t place) {
    replace_file(roster.path, roster_without(roster, place - 1));
}

DesertFile open_desert(const GameDirectory& directory) {
    return DesertFile::open(directory.locate(desert_file_name));
}

bool update_sector(DesertFile& desert, int number,
                   const std::function<bool(SectorRecord& record)>& change) {
    SectorRecord record = desert.read(number);
    if (!change(record)) {
        return false;
    }
    desert.write(number, record);
    return true;
}

std::string read_text_file_bytes(const GameDirectory& directory, std::string_view name) {
    const std::filesystem::path path = directory.locate(name);
    // Only a file that plainly is not there is empty; one that cannot be looked at is an error.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        return {};
    }
    return read_file(path, text_file_size_limit);
}

TextRecordsFile read_text_file(const GameDirectory& directory, std::string_view name) {
    return read_sourced_text_records(read_text_file_bytes(directory, name));
}

void replace_text_file(const GameDirectory& directory, std::string_view name,
                       std::string_view bytes) {
    replace_file(directory.locate(name), bytes);
}

}  // namespace sandmyre
