// The reliability tests' game.
#include "tests/reliability/war_room.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/files.h"
#include "records/desert.h"

namespace sandmyre::testing {

Node node(int number) {
    return {number, "CALLER " + std::to_string(number)};
}

std::string soldier_alias(int node) {
    return "NODE" + std::to_string(node);
}

std::string sleeper_alias(int sleeper) {
    return "SLEEPER" + std::to_string(sleeper);
}

int home_sector(int node) {
    return 10 + node;
}

int shared_sector(int node) {
    return node < 4 ? 1 : 2;
}

std::vector<RosterEntry> sleeper_entries() {
    std::vector<RosterEntry> entries;
    for (int sleeper = 0; sleeper < sleepers; ++sleeper) {
        RosterEntry entry = roster_entry(
            sleeper_alias(sleeper), "SLEEPER " + std::to_string(sleeper), 50, home_sector(sleeper));
        entry.army = " 2";
        entries.push_back(entry);
    }
    return entries;
}

void lay_out_war_room(TestGame& game, int nodes) {
    RosterEntry doomed = roster_entry(doomed_alias, "DOOMED CALLER", 1e9, 1);
    doomed.army = " 2";
    std::vector<RosterEntry> roster = {doomed};
    for (const RosterEntry& sleeper : sleeper_entries()) {
        roster.push_back(sleeper);
    }
    for (int number = 0; number < nodes; ++number) {
        lay_out_node(game.path(), node(number));
        roster.push_back(roster_entry(soldier_alias(number), node(number).caller, starting_money,
                                      home_sector(number)));
        SectorRecord home = blank_sector(home_sector(number));
        home.paths[0] = static_cast<std::int16_t>(shared_sector(number));
        home.occupants[0] = sleeper_alias(number % sleepers);
        game.put_sector(home);
    }
    for (const int shared : {1, 2}) {
        SectorRecord record = blank_sector(shared);
        for (int road = 0; road < 4; ++road) {
            record.paths[road] = static_cast<std::int16_t>(home_sector((shared - 1) * 4 + road));
        }
        game.put_sector(record);
    }
    game.write_roster(roster);
}

std::vector<TypedLine> day_of(int node) {
    using std::chrono::microseconds;
    // Time spent in the shared sector, while other nodes drop money there and pick it up.
    const microseconds lingering{500};
    return {{""},
            {""},
            {"N"},
            {"F"},
            {""},
            {"Y"},
            {"3"},
            {"M"},
            {std::to_string(shared_sector(node))},
            {"P", lingering},
            {"M", lingering},
            {std::to_string(home_sector(node))},
            {"Q"},
            {""},
            {"N"}};
}

int money_picked_up(const std::string& received) {
    static const std::regex grabbed(" YOU GRAB \\$ (\\d+)!!!!");
    std::smatch found;
    return std::regex_search(received, found, grabbed) ? std::stoi(found[1].str()) : 0;
}

void drop_money(const std::filesystem::path& game, int node, int dollars) {
    DesertFile desert = DesertFile::open(GameDirectory(game, posix_file_system()));
    desert.update(shared_sector(node), [&](SectorRecord& record) {
        record.money_here = static_cast<std::int16_t>(record.money_here + dollars);
        return true;
    });
}

std::string desert_problems(const std::filesystem::path& game) {
    std::ifstream file(game / desert_file_name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string bytes = contents.str();
    if (bytes.size() != sector_record_size * desert_sectors) {
        return "the desert is " + std::to_string(bytes.size()) + " bytes long";
    }
    for (int number = 1; number <= desert_sectors; ++number) {
        SectorBytes record{};
        const auto start = static_cast<std::size_t>(number - 1) * sector_record_size;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), sector_record_size,
                    record.begin());
        const SectorRecord sector = decode_sector(record);
        // Every text the game writes is printable; a torn or shifted record is not.
        const std::string texts = std::string(sector.last_soldier.padded()) +
                                  std::string(sector.hazard.padded()) +
                                  std::string(sector.landmine.padded());
        if (sector.sector_no != number ||
            texts.find_first_not_of(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
            return "sector " + std::to_string(number) + " is not a valid record";
        }
    }
    return {};
}

std::vector<std::string> temporaries_in(const std::filesystem::path& game) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(game)) {
        if (entry.path().filename().string().starts_with(".")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

}  // namespace sandmyre::testing
