// A game directory for one test: a temporary directory with a complete desert of blank sectors,
// an empty roster, small screen files that name themselves and a short instructions file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/desert.h"
#include "records/roster.h"
#include "records/text_records.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {

// A sector with no roads and nothing in it.
SectorRecord blank_sector(int sector_no);
// A sector with these roads and nothing in it.
SectorRecord sector_with_roads(int sector_no, std::array<std::int16_t, 4> roads);

// A roster entry with the values a test cares about; numbers in number_text form.
RosterEntry roster_entry(std::string_view alias, std::string_view real_name, double money = 50,
                         int sector = 1, std::string_view last_played = "01-01-2026");

// An entry another program began for a caller and never finished: his name and nothing else.
RosterEntry unfinished_entry(std::string_view real_name);

// A DOOR.SYS for a caller on port 1: his name on line 10 and, on line 20, a colour terminal
// ("GR") for the graphics mode "COLOR" and a plain one ("NG") for any other.
std::string door_sys_text(std::string_view caller_name, std::string_view graphics_mode);

class TestGame {
  public:
    TestGame();
    // In a directory of its own under `base`.
    explicit TestGame(const std::filesystem::path& base);

    const std::filesystem::path& path() const { return directory_.path(); }
    std::filesystem::path file(std::string_view name) const { return path() / name; }

    std::string read(std::string_view name) const;
    void write(std::string_view name, std::string_view bytes) const;
    bool exists(std::string_view name) const;

    SectorRecord sector(int number) const;
    void put_sector(const SectorRecord& record) const;

    void write_roster(const std::vector<RosterEntry>& entries) const;
    std::vector<RosterEntry> roster() const;

    std::vector<TextFileRecord> text_records(std::string_view name) const;

  private:
    TemporaryDirectory directory_;
};

}  // namespace sandmyre::testing
