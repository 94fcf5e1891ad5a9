// Small text operations the game's rules are written in: capitals, trimming, alias comparison.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

// The letters a to z turned into A to Z; every other byte stays.
std::string upper_case(std::string_view text);
std::string trim_leading(std::string_view text);
std::string trim_trailing(std::string_view text);
std::string trim_both(std::string_view text);
// Aliases are compared without regard to case, trailing blanks removed.
bool same_alias(std::string_view first, std::string_view second);

}  // namespace sandmyre
