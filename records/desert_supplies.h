// What lies about in the desert for soldiers to find: piles of abandoned money, weapons and the
// GAS and SCUD hazards. A new desert is laid out with them and sandtool's renew puts fresh ones
// out; both draw a pile here, each from its own generator, given as `below(n)`, a uniform whole
// number from 0 to n - 1.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "records/desert.h"
#include "records/text.h"

namespace sandmyre {

// Where every soldier enlists: nothing waits for him there.
inline constexpr int first_sector = 1;

// How often each weapon 1 to 9 lies about: the cheap ones most.
inline constexpr std::array<int, weapon_count> weapon_weights = {10, 8, 6, 5, 4, 3, 2, 1, 1};

// Small sums are found more often than large ones: 10 to 500 in tens.
template <typename Below>
std::int16_t money_pile(Below&& below) {
    const int first_draw = below(50);
    const int second_draw = below(50);
    return static_cast<std::int16_t>(10 + 10 * std::min(first_draw, second_draw));
}

template <typename Below>
std::int16_t weapon_pile(Below&& below) {
    int draw = below(std::accumulate(weapon_weights.begin(), weapon_weights.end(), 0));
    int weapon = 1;
    for (int weight : weapon_weights) {
        if (draw < weight) {
            return static_cast<std::int16_t>(weapon);
        }
        draw -= weight;
        ++weapon;
    }
    return weapon_count;
}

template <typename Below>
std::string_view hazard_pile(Below&& below) {
    return below(2) == 0 ? "GAS" : "SCUD";
}

// The depot command opens where the field reads YES in any case.
inline bool has_supply_depot(const SectorRecord& record) {
    return upper_case(record.depot.trimmed()) == "YES";
}

}  // namespace sandmyre
