// Damaged game files fed to sandtool's check: it reports, never crashes, and a sector it has
// mended needs no mending again. The input holds the roster, the desert, the news and the
// messages one after another, each ended by a line "--8<--"; a desert shorter than 1000 records is
// also laid over a whole one, so that damaged records are checked in a desert of full size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tool/game_check.h"

namespace {

using namespace sandmyre;

constexpr std::string_view part_end = "\n--8<--\n";

std::string next_part(std::string_view& input) {
    const std::size_t end = input.find(part_end);
    std::string part(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + part_end.size());
    return part;
}

// A ring of sound records, each with a road to the next.
std::string whole_desert() {
    std::string desert;
    for (int number = 1; number <= desert_sectors; ++number) {
        SectorRecord record;
        record.sector_no = static_cast<std::int16_t>(number);
        record.paths[0] = static_cast<std::int16_t>(number % desert_sectors + 1);
        const SectorBytes bytes = encode_sector(record);
        desert.append(bytes.begin(), bytes.end());
    }
    return desert;
}

void expect_where_and_what(const Problem& problem) {
    if (problem.where.empty() || problem.what.empty()) {
        std::abort();
    }
}

void check_text(std::string_view name, std::string_view bytes) {
    MemoryBytes source(bytes);
    check_text_file(name, source, expect_where_and_what);
}

void check_problems(const GameFileBytes& files) {
    for (const Problem& problem : check_game(files)) {
        expect_where_and_what(problem);
    }
}

void check_and_mend(const GameFileBytes& files) {
    check_problems(files);
    const RosterAliases roster = roster_aliases(files.roster);
    int number = 0;
    for (SectorRecord record : decode_sectors(files.desert)) {
        ++number;
        fix_sector(record, number, roster);
        if (!fix_sector(record, number, roster).empty()) {
            std::abort();
        }
    }
}

// Checks the input's records laid over the first of a whole desert. The desert is laid out once
// and the records written over it in place, then taken off again: encoding or copying a thousand
// records for every input took most of the harness's time. Their mending is what it was in the
// input's own desert, for a record's mending depends on it, its place and the roster alone.
void check_in_a_whole_desert(GameFileBytes& files) {
    static const std::string whole = whole_desert();
    static std::string laid_over = whole;
    const std::size_t input_bytes = files.desert.size();
    std::copy(files.desert.begin(), files.desert.end(), laid_over.begin());
    files.desert.swap(laid_over);
    check_problems(files);
    files.desert.swap(laid_over);
    std::copy_n(whole.begin(), input_bytes, laid_over.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    GameFileBytes files;
    files.roster = next_part(input);
    files.desert = next_part(input);
    check_text("SANDMYRE.NEW", next_part(input));
    check_text("MAIL.TXT", next_part(input));
    check_and_mend(files);
    if (files.desert.size() < sector_record_size * desert_sectors) {
        check_in_a_whole_desert(files);
    }
    return 0;
}
