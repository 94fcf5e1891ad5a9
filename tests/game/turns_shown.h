// The turns left as the caller last saw them in a sector view, for tests that read the cost of a
// command from the view that follows it (R).
#pragma once

#include <string>
#include <string_view>

namespace sandmyre::testing {

// The number text after the last " # OF TURNS REMAINING TODAY = ", or empty when none was shown.
inline std::string last_turns_shown(const std::string& text) {
    constexpr std::string_view label = " # OF TURNS REMAINING TODAY = ";
    const std::size_t at = text.rfind(label);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = at + label.size();
    return text.substr(start, text.find('\r', start) - start);
}

}  // namespace sandmyre::testing
