// Numbers as the game writes and reads them in its texts and files.
//
// number_text: a blank before a value that is not negative, a minus sign before a negative one,
// no thousands separators, no decimal point for a whole number, no 0 before the point below 1
// (" .5", "-.25"), up to 16 significant digits; from 10^16 on an exponent form ("1D+16") that
// reads back to the same value.
//
// read_number: the leading numeric part of a text: leading blanks skipped, an optional sign,
// digits, an optional point and fraction, an optional exponent written with D or E; reading stops
// at the first character that cannot continue the number; no number at all reads as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sandmyre {

std::string number_text(double value);

double read_number(std::string_view text);

// True when the whole text is one number: a sign, digits with an optional point and fraction (at
// least one digit), and an optional exponent written with E or D; no blanks.
bool is_number_text(std::string_view text);

// The nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
double round_half_even(double value);

// A count of the roster or the desert: rounded halves to even and held to the 16-bit range.
std::int16_t to_count(double value);

}  // namespace sandmyre
