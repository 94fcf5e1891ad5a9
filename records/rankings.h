// The ranking of all soldiers, richest first, as the L command shows it and sandtool's bulletins
// print it: the heading, and for each place its rank, alias, mission level, money and the date the
// soldier last played. The order is the roster's after sort_roster.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/roster.h"

namespace sandmyre {

inline constexpr std::string_view ranking_title =
    "                            SAND-MYRE STATISTICS";
// A line of 76 minus signs under the title.
inline constexpr std::size_t ranking_rule_width = 76;
inline constexpr std::array<std::string_view, 2> ranking_column_heads = {
    "                            Mission",
    "        Name                 Level           Money         Last Played"};

// Four characters: " 1. " below 10, "10. " from 10 on.
std::string rank_text(int place);
// format_money of the wealth, or nothing for an entry without an alias (a half-made enlistment).
std::string ranking_money_text(const RosterEntry& entry);
// The line of a place up to its date: rank, alias to 25 characters, mission level and the money
// right-aligned in 15, with the blanks that stand before the date.
std::string ranking_columns(int place, const RosterEntry& entry);

}  // namespace sandmyre
