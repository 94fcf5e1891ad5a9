// FTN addresses read and written.
#include "league/ftn_address.h"

#include <charconv>

namespace sandmyre::league {

namespace {

// Reads an address by cutting its parts off the front of one view, and writes it back in a single
// form. The parts must be taken in order, because each call moves the view on, and after a part
// fails the later ones are not tried. Text that is accepted is written back the same, except that
// a point of 0 is dropped: "2:30/4.0" becomes "2:30/4".
constexpr int largest_part = 32767;

// The number at the start of `text` up to `separator` (or the end when it is '\0'); the text
// after the separator is left in `text`.
std::optional<int> take_part(std::string_view& text, char separator) {
    const std::size_t end = separator == '\0' ? text.size() : text.find(separator);
    // A missing separator or an empty part is refused. Five digits are enough for 32767 and too
    // few to overflow an int.
    if (end == std::string_view::npos || end == 0 || end > 5) {
        return std::nullopt;
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
    // Refuses "12a", where reading stops early, "-1", "40000" and "007". A single "0" is allowed.
    if (error != std::errc() || stop != text.data() + end || value < 0 || value > largest_part ||
        (end > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    text.remove_prefix(separator == '\0' ? end : end + 1);
    return value;
}

}  // namespace

std::optional<FtnAddress> ftn_address_of(std::string_view text) {
    // Looked for first, because it decides what ends the node: the dot, or the end of the text.
    const bool has_point = text.find('.') != std::string_view::npos;
    const std::optional<int> zone = take_part(text, ':');
    const std::optional<int> net = zone ? take_part(text, '/') : std::nullopt;
    const std::optional<int> node = net ? take_part(text, has_point ? '.' : '\0') : std::nullopt;
    // Without a dot the point is 0. With one, digits must follow, so "2:30/4." is refused.
    const std::optional<int> point = node && has_point ? take_part(text, '\0') : 0;
    if (!zone || !net || !node || !point || !text.empty() || *zone == 0) {
        return std::nullopt;
    }
    return FtnAddress{*zone, *net, *node, *point};
}

std::string ftn_address_text(const FtnAddress& address) {
    std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                       std::to_string(address.node);
    if (address.point != 0) {
        text += "." + std::to_string(address.point);
    }
    return text;
}

}  // namespace sandmyre::league
