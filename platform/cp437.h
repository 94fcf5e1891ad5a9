// The PC character set shown on a terminal of today: every CP437 byte as its Unicode character,
// in UTF-8. The control codes 1 to 31 and 127 are the PC's glyphs (smileys, arrows, the house).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandmyre {

std::string_view cp437_to_utf8(std::uint8_t character);
std::string cp437_text_to_utf8(std::string_view text);

// The byte from 128 to 255 whose character is `code_point`, or nothing: the way back for what a
// UTF-8 terminal types beyond ASCII. The glyphs of the control codes lead to no byte.
std::optional<std::uint8_t> cp437_of_unicode(char32_t code_point);

}  // namespace sandmyre
