// Names for the cases of a parameterised test, made of the words a case is about, so that ctest
// lists them as words and never as a dump of the parameter's bytes:
//
//   case_name("$-1,234.5")                 "Minus1234Point5"
//   case_name("sector 5 --set colour=red")  "Sector5SetColourRed"
//   case_name("")                          "Nothing"
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre::testing {

inline std::string case_name(std::string_view text) {
    const auto is_digit = [&](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    std::string name;
    bool word_begins = true;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto character = static_cast<unsigned char>(text[at]);
        if (std::isalnum(character) != 0) {
            name += static_cast<char>(word_begins ? std::toupper(character) : character);
            word_begins = false;
        } else if (character == '-' && is_digit(at + 1) && (at == 0 || !is_digit(at - 1))) {
            name += "Minus";
            word_begins = true;
        } else if (character == '.' && at > 0 && is_digit(at - 1) && is_digit(at + 1)) {
            name += "Point";
            word_begins = true;
        } else {
            word_begins = true;
        }
    }
    return name.empty() ? "Nothing" : name;
}

// The words of a command line, as one name.
inline std::string case_name(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word + " ";
    }
    return case_name(text);
}

}  // namespace sandmyre::testing
