// What the tool's tests share: a game directory with a desert whose sectors all differ, a run of
// a part of the tool over typed lines, and the screen it wrote without its colours.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/desert.h"
#include "records/roster.h"
#include "tests/count_of.h"
#include "tests/support/faulty_file_system.h"
#include "tests/temporary_directory.h"
#include "tool/command_line.h"
#include "tool/tool_console.h"

namespace sandmyre::testing {

// A sector whose every field tells it from the others.
inline SectorRecord sample_sector(int number) {
    const std::string tag = std::to_string(number);
    SectorRecord record;
    record.sector_no = static_cast<std::int16_t>(number);
    record.last_soldier = "LAST " + tag;
    record.paths = {static_cast<std::int16_t>(number % 1000 + 1), 0, -3,
                    static_cast<std::int16_t>(number / 2)};
    record.weapon_here = static_cast<std::int16_t>(number % 10);
    record.hazard = number % 2 == 0 ? "GAS" : "SCUD";
    record.money_here = static_cast<std::int16_t>(number * 3);
    record.depot = "YES";
    record.occupants = {FixedText<30>("  FIRST " + tag), FixedText<30>(), FixedText<30>("THIRD")};
    record.landmine = "YES";
    record.landmine_owner = "MINER " + tag;
    record.industry = "Oil Well";
    record.industry_owner = "OWNER " + tag;
    record.guards = static_cast<std::int16_t>(number % 50);
    record.guard_owner = "GUARD " + tag;
    record.guard_army = static_cast<std::int16_t>(number % 5 + 1);
    return record;
}

inline std::string desert_bytes(int sectors) {
    std::string bytes;
    for (int number = 1; number <= sectors; ++number) {
        const SectorBytes record = encode_sector(sample_sector(number));
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

// The desert of desert_bytes with one record replaced.
inline std::string desert_with(int record_number, const SectorRecord& record) {
    std::string bytes = desert_bytes(desert_sectors);
    const SectorBytes replaced = encode_sector(record);
    bytes.replace(static_cast<std::size_t>(record_number - 1) * sector_record_size,
                  sector_record_size, reinterpret_cast<const char*>(replaced.data()),
                  replaced.size());
    return bytes;
}

class ToolDirectory {
  public:
    ToolDirectory() { write("SANDMYRE.DAT", desert_bytes(desert_sectors)); }

    const std::filesystem::path& path() const { return directory_.path(); }
    GameDirectory files(FileSystem& file_system = posix_file_system()) const {
        return GameDirectory(path(), file_system);
    }

    std::string read(std::string_view name) const {
        std::ifstream file(path() / name, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream file(path() / name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    TemporaryDirectory directory_;
};

// Runs a part of the tool with these lines typed; what it wrote to the screen.
template <typename Part>
std::string run_typed(std::string_view typed, Part&& part) {
    std::istringstream input{std::string(typed)};
    std::ostringstream output;
    ToolConsole console(input, output);
    part(console);
    return output.str();
}

// The screen without colours, each clearing of the screen shown as a form feed.
inline std::string plain(std::string_view output) {
    std::string text;
    for (std::size_t at = 0; at < output.size();) {
        if (output.substr(at, 7) == "\x1b[2J\x1b[H") {
            text += '\f';
            at += 7;
        } else if (output[at] == '\x1b') {
            at = output.find('m', at) + 1;
        } else {
            text += output[at++];
        }
    }
    return text;
}

// The screens one after another: the plain text between two clearings.
inline std::vector<std::string> screens(std::string_view output) {
    std::vector<std::string> pages;
    std::string text = plain(output);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        pages.push_back(text.substr(start, end - start));
    }
    pages.push_back(text.substr(start));
    return pages;
}

// A calendar that stands still, so that "today" is the same in every run.
class FixedClock : public Clock {
  public:
    explicit FixedClock(LocalTime now) : now_(now) {}
    std::chrono::milliseconds monotonic_time() override { return {}; }
    LocalTime local_time() override { return now_; }

  private:
    LocalTime now_;
};

inline constexpr LocalTime fixture_today{2026, 12, 22, 12, 30, 0};

struct CommandRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// `sandtool WORDS...` in the game directory, with these lines typed, on a terminal or not.
inline CommandRun run_sandtool(const ToolDirectory& game, const std::vector<std::string>& words,
                               std::string_view typed = "", bool terminal = false,
                               FileSystem& file_system = posix_file_system()) {
    std::istringstream input{std::string(typed)};
    std::ostringstream output;
    std::ostringstream errors;
    FixedClock clock(fixture_today);
    CommandContext context{game.files(file_system), input, output, errors, clock, terminal};
    CommandRun run;
    run.status = run_command(words, context);
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

// A news file larger than the tool once read whole (64 MiB), made sparse so that a test stays
// quick: `before`, a hole of NUL bytes up to 65 MiB (one line, too long to keep), a line break and
// `after`.
inline void write_news_around_a_hole(const ToolDirectory& game, std::string_view before,
                                     std::string_view after) {
    game.write("SANDMYRE.NEW", before);
    const std::filesystem::path file = game.path() / "SANDMYRE.NEW";
    std::filesystem::resize_file(file, std::uintmax_t{65} * 1024 * 1024);
    std::ofstream(file, std::ios::binary | std::ios::app) << "\r\n" << after;
}

// Whether every read of a file through the seam asked for a piece at most, none for it whole.
inline bool read_a_piece_at_a_time(const FaultyFileSystem& seam, std::string_view name) {
    bool read = false;
    for (const FileOperation& operation : seam.operations()) {
        if (operation.path.ends_with(name) &&
            (operation.name == "read" || operation.name == "pread")) {
            if (operation.name == "read" || operation.size > read_piece_size) {
                return false;
            }
            read = true;
        }
    }
    return read;
}

// A roster line of the game's own form.
inline std::string soldier_line(const std::string& alias, const std::string& money = " 10",
                                const std::string& sector = " 1",
                                const std::string& real_name = "") {
    return roster_line(RosterEntry{alias, "12-01-2026", money, sector, " 0", " 0", " 0", " 0", " 1",
                                   " 0", real_name.empty() ? alias + " CALLER" : real_name, " 0",
                                   " 0"});
}

}  // namespace sandmyre::testing
