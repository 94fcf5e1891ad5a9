// Numbers as the game writes and reads them in its texts and files.
//
// number_text: a blank before a value that is not negative, a minus sign before a negative one,
// no thousands separators, no decimal point for a whole number, no 0 before the point below 1
// (" .5", "-.25"), up to 16 significant digits; from 10^16 on an exponent form ("1D+16") that
// reads back to the same value. The value a text reads back as is written as that same text.
//
// read_number: the leading numeric part of a text: leading blanks skipped, then a number as
// written_number finds it; reading stops at the first character that cannot continue the number;
// no number at all reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sandmyre {

std::string number_text(double value);

double read_number(std::string_view text);

// A number as it is written at the start of a text: an optional sign, digits with at most one
// point among them, and after a digit an optional exponent, D or E in either case with an
// optional sign and digits. Each part points into the text; a part not written is empty.
struct WrittenNumber {
    std::string_view sign;
    std::string_view mantissa;  // the digits and the point
    std::string_view exponent_letter;
    std::string_view exponent_sign;
    std::string_view exponent_digits;

    // True when the mantissa holds a digit: only then is anything a number.
    bool has_digits() const;
    // The characters of the text that the number takes.
    std::size_t length() const;
};
WrittenNumber written_number(std::string_view text);
// True when the whole text is one number, an exponent letter with its digits; no blanks.
bool is_number_text(std::string_view text);

// The nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
double round_half_even(double value);

// A count of the roster or the desert: rounded halves to even and held to the 16-bit range.
std::int16_t to_count(double value);

}  // namespace sandmyre
