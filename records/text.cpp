// Text operations on blanks and capitals, byte for byte (CP437 letters beyond z stay as they are).
#include "records/text.h"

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

std::string trim_leading(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim_trailing(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim_both(std::string_view text) {
    return trim_leading(trim_trailing(text));
}

bool same_alias(std::string_view first, std::string_view second) {
    return upper_case(trim_trailing(first)) == upper_case(trim_trailing(second));
}

}  // namespace sandmyre
