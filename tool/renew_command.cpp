// renew: fresh money, weapons and hazards for a desert that has run dry. Each pile goes to a sector
// that holds none of its kind, never a supply depot and never the first sector, with an amount or
// a weapon drawn as for a new desert; whether a sector may take it is decided again as it is
// written, on the record as it is then.
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "platform/random.h"
#include "records/desert_supplies.h"
#include "records/number_text.h"
#include "tool/commands.h"
#include "tool/game_files.h"

namespace sandmyre {

namespace {

struct PileKind {
    std::string_view name;  // as the summary counts it
    std::string_view option;
    long default_count;
    bool (*holds_one)(const SectorRecord& record);
    // Puts a pile down and says what it is.
    std::string (*place)(SectorRecord& record, Random& random);
};

int below(Random& random, int bound) {
    return random_whole_number(random, bound) - 1;
}

const PileKind pile_kinds[] = {
    {"piles of money", "--money", 10,
     [](const SectorRecord& record) { return record.money_here != 0; },
     [](SectorRecord& record, Random& random) {
         record.money_here = money_pile([&random](int bound) { return below(random, bound); });
         return "money" + number_text(record.money_here);
     }},
    {"weapons", "--weapons", 3, [](const SectorRecord& record) { return record.weapon_here != 0; },
     [](SectorRecord& record, Random& random) {
         record.weapon_here = weapon_pile([&random](int bound) { return below(random, bound); });
         return "weapon" + number_text(record.weapon_here) + " (" +
                std::string(weapon_name_of(record.weapon_here)) + ")";
     }},
    {"hazards", "--hazards", 8,
     [](const SectorRecord& record) {
         return record.hazard.trimmed() == "GAS" || record.hazard.trimmed() == "SCUD";
     },
     [](SectorRecord& record, Random& random) {
         record.hazard = hazard_pile([&random](int bound) { return below(random, bound); });
         return "hazard " + std::string(record.hazard.trimmed());
     }},
};

bool may_take(const PileKind& kind, const SectorRecord& record, int number) {
    return number != first_sector && !has_supply_depot(record) && !kind.holds_one(record);
}

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int renew_command(Arguments& arguments, CommandContext& context) {
    std::vector<long> counts;
    for (const PileKind& kind : pile_kinds) {
        counts.push_back(
            arguments.take_number(kind.option, 0, desert_sectors).value_or(kind.default_count));
    }
    const std::optional<std::string> seed_text = arguments.take_value("--seed");
    arguments.finish();
    SeededRandom random(seed_text ? static_cast<std::uint64_t>(whole_number_argument(
                                        *seed_text, "--seed", 0, std::numeric_limits<long>::max()))
                                  : clock_seed());

    DesertFile desert = open_desert(context.directory);
    std::vector<SectorRecord> records;
    for (int number = 1; number <= desert_sectors; ++number) {
        records.push_back(desert.read(number));
    }
    for (std::size_t kind_index = 0; kind_index < std::size(pile_kinds); ++kind_index) {
        const PileKind& kind = pile_kinds[kind_index];
        std::vector<int> open;
        for (int number = 1; number <= desert_sectors; ++number) {
            if (may_take(kind, records[static_cast<std::size_t>(number - 1)], number)) {
                open.push_back(number);
            }
        }
        long placed = 0;
        // Sectors drawn one by one from those still open, each at most once.
        while (placed < counts[kind_index] && !open.empty()) {
            const std::size_t drawn =
                static_cast<std::size_t>(below(random, static_cast<int>(open.size())));
            const int number = open[drawn];
            open[drawn] = open.back();
            open.pop_back();
            std::string what;
            const bool written = update_sector(desert, number, [&](SectorRecord& record) {
                if (!may_take(kind, record, number)) {
                    return false;
                }
                what = kind.place(record, random);
                records[static_cast<std::size_t>(number - 1)] = record;
                return true;
            });
            if (written) {
                context.output << "sector " << number << ": " << what << '\n';
                ++placed;
            }
        }
        context.output << placed << " " << kind.name << " placed";
        if (placed < counts[kind_index]) {
            context.output << " of " << counts[kind_index]
                           << " asked for; no other sector could take one";
        }
        context.output << '\n';
    }
    return 0;
}

}  // namespace sandmyre
