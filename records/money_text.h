// Money as the game shows it: a dollar sign and the whole part in comma groups.
#pragma once

#include <string>

namespace sandmyre {

// An amount with a dollar sign and its whole part in comma groups: $1,234,567; $-1,234; $12.5.
std::string format_money(double amount);

}  // namespace sandmyre
