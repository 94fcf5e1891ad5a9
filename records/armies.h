// ArmyNames: the five armies a soldier can serve, by army index 1 to 5.
#pragma once

#include <array>
#include <string_view>

namespace sandmyre {

inline constexpr std::array<std::string_view, 5> army_names = {
    "The U.S. Military", "The Israeli Military", "The Saudi Arabian Military",
    "The British Military", "The Jordanian Military"};

// The name of an army index; empty outside 1 to 5.
constexpr std::string_view army_name_of(int army) {
    return army >= 1 && army <= static_cast<int>(army_names.size()) ? army_names[army - 1]
                                                                    : std::string_view();
}

}  // namespace sandmyre
