// The PC character set shown on a terminal of today: every CP437 byte as its Unicode character,
// in UTF-8. The control codes 1 to 31 and 127 are the PC's glyphs (smileys, arrows, the house).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sandmyre {

std::string_view cp437_to_utf8(std::uint8_t character);
std::string cp437_text_to_utf8(std::string_view text);

}  // namespace sandmyre
