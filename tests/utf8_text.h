// Well-formed UTF-8, as the tests of what reaches a UTF-8 terminal check it and show it.
#pragma once

#include <cstddef>
#include <string_view>

namespace sandmyre::testing {

// The length of a UTF-8 character that starts with this byte; 0 for a byte that starts none.
constexpr std::size_t utf8_length_from_lead(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2) {
        return 0;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return lead < 0xF5 ? 4 : 0;
}

// The length of the well-formed UTF-8 character at `at`: 1 for an ASCII byte, 2 to 4 for the
// others; 0 when the bytes there form none.
inline std::size_t utf8_character_length(std::string_view bytes, std::size_t at) {
    const std::size_t length = utf8_length_from_lead(static_cast<unsigned char>(bytes[at]));
    if (length == 0 || at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t next = 1; next < length; ++next) {
        if ((static_cast<unsigned char>(bytes[at + next]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// True when `bytes` is well-formed UTF-8 throughout.
inline bool is_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8_character_length(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace sandmyre::testing
