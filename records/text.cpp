// Text operations on blanks and capitals, byte for byte (CP437 letters beyond z stay as they are).
#include "records/text.h"

#include <algorithm>

namespace sandmyre {

std::string upper_case(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return result;
}

// One blank, the usual case, is compared as a character: a set of them costs a search of the set
// for every character of the text.
std::string_view without_leading_blanks(std::string_view text, std::string_view blanks) {
    const std::size_t first = blanks.size() == 1 ? text.find_first_not_of(blanks.front())
                                                 : text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view without_trailing_blanks(std::string_view text, std::string_view blanks) {
    const std::size_t last =
        blanks.size() == 1 ? text.find_last_not_of(blanks.front()) : text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view without_blanks(std::string_view text, std::string_view blanks) {
    return without_leading_blanks(without_trailing_blanks(text, blanks), blanks);
}

std::string trim_leading(std::string_view text) {
    return std::string(without_leading_blanks(text));
}

std::string trim_trailing(std::string_view text) {
    return std::string(without_trailing_blanks(text));
}

std::string trim_both(std::string_view text) {
    return std::string(without_blanks(text));
}

std::string_view stored_alias(std::string_view alias) {
    return alias.substr(0, stored_alias_length);
}

bool same_alias(std::string_view first, std::string_view second) {
    return upper_case(without_trailing_blanks(stored_alias(first))) ==
           upper_case(without_trailing_blanks(stored_alias(second)));
}

std::string alias_as_chosen(std::string_view text) {
    return std::string(without_trailing_blanks(stored_alias(without_leading_blanks(text))));
}

std::string alias_reading(std::string_view alias) {
    return upper_case(without_blanks(stored_alias(alias)));
}

bool is_control_code(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code < 0x20 || code == 0x7F;
}

bool holds_control_codes(std::string_view text) {
    // Called through a lambda, the test of each character is inlined: through the function's
    // address it was an indirect call per character, most of the check of a whole desert.
    return std::any_of(text.begin(), text.end(),
                       [](char character) { return is_control_code(character); });
}

std::string harmless_text(std::string_view text) {
    std::string shown(text);
    std::replace_if(shown.begin(), shown.end(), is_control_code, '?');
    return shown;
}

}  // namespace sandmyre
