// The temporary game directory of a test.
#include "tests/support/test_game.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "records/number_text.h"

namespace sandmyre::testing {

// Builds records and entries with neutral values and lays them out as a game's files in a
// temporary directory. The constructor writes the desert, the roster, the screens and the
// instructions, so a test changes just what it needs. TestGame holds nothing but the directory:
// its methods read a file afresh and rewrite it whole, so they see what a program wrote in
// between, and const methods can change files.
SectorRecord blank_sector(int sector_no) {
    SectorRecord record;
    record.sector_no = static_cast<std::int16_t>(sector_no);
    record.hazard = "NONE";
    record.depot = "NO";
    record.landmine = "NO";
    record.industry = "NONE";
    return record;
}

SectorRecord sector_with_roads(int sector_no, std::array<std::int16_t, 4> roads) {
    SectorRecord record = blank_sector(sector_no);
    record.paths = roads;
    return record;
}

RosterEntry roster_entry(std::string_view alias, std::string_view real_name, double money,
                         int sector, std::string_view last_played) {
    RosterEntry entry;
    entry.alias = alias;
    entry.last_played = last_played;
    entry.money = number_text(money);
    entry.sector = number_text(sector);
    // The blank before the digit belongs to the number_text form these fields keep.
    entry.bank = " 0";
    entry.landmines = " 0";
    entry.mercenaries = " 0";
    entry.weapon = " 0";
    entry.army = " 1";
    entry.industries = " 0";
    entry.real_name = real_name;
    entry.patriots = " 0";
    entry.gas_masks = " 0";
    return entry;
}

RosterEntry unfinished_entry(std::string_view real_name) {
    RosterEntry entry;
    entry.real_name = real_name;
    return entry;
}

std::string door_sys_text(std::string_view caller_name, std::string_view graphics_mode) {
    std::string drop;
    for (int line = 1; line <= 52; ++line) {
        if (line == 1) {
            drop += "COM1:";
        } else if (line == 10) {
            drop += caller_name;
        } else if (line == 20) {
            drop += graphics_mode == "COLOR" ? "GR" : "NG";
        }
        drop += "\r\n";
    }
    return drop;
}

TestGame::TestGame() : TestGame(temporary_base()) {}

TestGame::TestGame(const std::filesystem::path& base) : directory_(base) {
    std::string desert;
    // The records go in by number, so sector n starts at (n - 1) * sector_record_size; sector and
    // put_sector count on that.
    for (int number = 1; number <= desert_sectors; ++number) {
        const SectorBytes bytes = encode_sector(blank_sector(number));
        desert.append(bytes.begin(), bytes.end());
    }
    write(desert_file_name, desert);
    write(roster_file_name, "");
    for (const ScreenFile& screen : screen_files) {
        for (const std::string_view name : {screen.ansi, screen.plain}) {
            write(name, "<" + std::string(name) + ">");
        }
    }
    write(instructions_file_name,
          text_records_file_text({{"BASIC TRAINING", "12"}, {"Move with M.", "15"}}));
}

// A missing file reads as an empty string, like an empty one; exists tells them apart.
std::string TestGame::read(std::string_view name) const {
    std::ifstream file(this->file(name), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void TestGame::write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(this->file(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool TestGame::exists(std::string_view name) const {
    return std::filesystem::exists(file(name));
}

SectorRecord TestGame::sector(int number) const {
    const std::string desert = read("SANDMYRE.DAT");
    SectorBytes bytes{};
    // Sector 1 is at offset 0 and sector 3 at two record sizes. The file must reach to the end of
    // the record, since copy_n does not check.
    const std::size_t offset = static_cast<std::size_t>(number - 1) * sector_record_size;
    std::copy_n(desert.begin() + static_cast<std::ptrdiff_t>(offset), sector_record_size,
                bytes.begin());
    return decode_sector(bytes);
}

// Replaces one record in place: the sector number in the record picks the spot, and the bytes
// around it go back as they were read.
void TestGame::put_sector(const SectorRecord& record) const {
    std::string desert = read("SANDMYRE.DAT");
    const SectorBytes bytes = encode_sector(record);
    const std::size_t offset = static_cast<std::size_t>(record.sector_no - 1) * sector_record_size;
    std::copy(bytes.begin(), bytes.end(), desert.begin() + static_cast<std::ptrdiff_t>(offset));
    write("SANDMYRE.DAT", desert);
}

// Replaces the whole roster; an empty list leaves an empty file.
void TestGame::write_roster(const std::vector<RosterEntry>& entries) const {
    std::string text;
    for (const RosterEntry& entry : entries) {
        text += roster_line(entry);
    }
    write("USER.DAT", text);
}

std::vector<RosterEntry> TestGame::roster() const {
    std::vector<RosterEntry> entries;
    for (RosterFileEntry& read_entry : read_roster_file(read("USER.DAT"))) {
        entries.push_back(std::move(read_entry.entry));
    }
    return entries;
}

std::vector<TextFileRecord> TestGame::text_records(std::string_view name) const {
    return read_text_records(read(name));
}

}  // namespace sandmyre::testing
