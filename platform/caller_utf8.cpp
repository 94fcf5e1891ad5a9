// utf8_for_caller and the decoder of a UTF-8 caller's typing.
#include "platform/caller_utf8.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/cp437.h"

namespace sandmyre {

namespace {

bool is_terminal_control(std::uint8_t byte) {
    switch (byte) {
        case 0x00:  // NUL: a terminal ignores it, where the PC's blank would move the cursor
        case 0x07:  // BEL
        case 0x08:  // BS
        case 0x09:  // TAB
        case 0x0A:  // LF
        case 0x0D:  // CR
        case 0x1B:  // ESC
            return true;
        default:
            return false;
    }
}

constexpr char32_t last_code_point = 0x10FFFF;

// A byte that is its own character in UTF-8.
bool same_in_utf8(std::uint8_t byte) {
    return is_terminal_control(byte) || (byte >= 0x20 && byte < 0x7F);
}

bool is_surrogate(char32_t code_point) {
    return code_point >= 0xD800 && code_point <= 0xDFFF;
}

}  // namespace

std::string utf8_for_caller(std::string_view cp437_bytes) {
    std::string utf8;
    utf8.reserve(cp437_bytes.size());
    for (const char character : cp437_bytes) {
        const auto byte = static_cast<std::uint8_t>(character);
        if (same_in_utf8(byte)) {
            utf8 += character;
        } else {
            utf8.append(cp437_to_utf8(byte));
        }
    }
    return utf8;
}

bool same_for_utf8_caller(std::string_view cp437_bytes) {
    return std::all_of(cp437_bytes.begin(), cp437_bytes.end(),
                       [](char byte) { return same_in_utf8(static_cast<std::uint8_t>(byte)); });
}

void Utf8CallerDecoder::begin_sequence(int continuation_bytes, char32_t first_bits,
                                       char32_t smallest) {
    continuation_bytes_left_ = continuation_bytes;
    code_point_ = first_bits;
    smallest_code_point_ = smallest;
}

void Utf8CallerDecoder::end_sequence(std::string& cp437) const {
    if (code_point_ < smallest_code_point_ || code_point_ > last_code_point ||
        is_surrogate(code_point_)) {
        return;
    }
    if (const std::optional<std::uint8_t> byte = cp437_of_unicode(code_point_)) {
        cp437 += static_cast<char>(*byte);
    }
}

std::string Utf8CallerDecoder::feed(std::string_view utf8_bytes) {
    std::string cp437;
    for (const char character : utf8_bytes) {
        const auto byte = static_cast<std::uint8_t>(character);
        if (byte >= 0x80 && byte <= 0xBF) {
            if (continuation_bytes_left_ > 0) {
                code_point_ = (code_point_ << 6) | (byte & 0x3F);
                if (--continuation_bytes_left_ == 0) {
                    end_sequence(cp437);
                }
            }
            continue;  // a continuation byte with no sequence to continue is dropped
        }
        // Anything else ends an unfinished sequence, which is dropped.
        continuation_bytes_left_ = 0;
        if (byte < 0x80) {
            cp437 += character;
        } else if (byte <= 0xDF) {
            begin_sequence(1, byte & 0x1F, 0x80);
        } else if (byte <= 0xEF) {
            begin_sequence(2, byte & 0x0F, 0x800);
        } else if (byte <= 0xF7) {
            begin_sequence(3, byte & 0x07, 0x10000);
        }
    }
    return cp437;
}

}  // namespace sandmyre
