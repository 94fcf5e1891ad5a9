// The text form of numbers in the game's texts and files, and the reading of numbers back from
// texts typed by a caller or stored in a file.
#include "records/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "records/text.h"

namespace sandmyre {

namespace {

// Money up to this size is shown digit by digit; from here on the exponent form takes over.
constexpr double exponent_form_from = 1e16;
constexpr int significant_digits = 16;
// A number beyond the range of a double is held here, far enough below the limit that sums of a
// few such values stay finite.
constexpr double held_magnitude = 1e300;

std::string with_sign(double value, const std::string& digits) {
    return (std::signbit(value) ? "-" : " ") + digits;
}

// The shortest digits that read back to exactly this value, with D for the exponent: 1D+16.
std::string exponent_form(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    text[text.find('e')] = 'D';
    return with_sign(value, text);
}

std::string whole_form(double value) {
    return with_sign(value, std::to_string(static_cast<long long>(std::fabs(value))));
}

// Up to 16 significant digits without an exponent and without the 0 before the point; a value so
// small that this would take more than 16 places after the point gets the exponent form.
std::string fraction_form(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, significant_digits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t exponent_at = text.find('e');
    std::string digits{text.substr(0, 1)};
    digits += text.substr(2, exponent_at - 2);
    int exponent = 0;
    std::from_chars(text.data() + exponent_at + (text[exponent_at + 1] == '+' ? 2 : 1),
                    text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // value = 0.digits * 10^(exponent + 1)
    int whole_digits = exponent + 1;
    if (whole_digits <= 0) {
        std::size_t places = static_cast<std::size_t>(-whole_digits) + digits.size();
        if (places > static_cast<std::size_t>(significant_digits)) {
            return exponent_form(value);
        }
        return with_sign(value,
                         "." + std::string(static_cast<std::size_t>(-whole_digits), '0') + digits);
    }
    std::size_t point = static_cast<std::size_t>(whole_digits);
    if (digits.size() <= point) {
        // Rounded to 16 digits the fraction vanished: 2.99999999999999999 shows as 3.
        return with_sign(value, digits + std::string(point - digits.size(), '0'));
    }
    return with_sign(value, digits.substr(0, point) + "." + digits.substr(point));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string written_form(double value) {
    if (std::isnan(value) || value == 0) {
        return " 0";
    }
    if (std::isinf(value)) {
        return exponent_form(std::copysign(held_magnitude, value));
    }
    if (std::fabs(value) >= exponent_form_from) {
        return exponent_form(value);
    }
    if (value == std::trunc(value)) {
        return whole_form(value);
    }
    return fraction_form(value);
}

}  // namespace

std::string number_text(double value) {
    // Sixteen digits are one more than a double always keeps, so a few values (just above 1D-11)
    // get a text that reads back as a neighbouring double with a text of its own. Writing the
    // value its text reads back as gives every stored value one text, and a rewrite of a file
    // keeps its bytes; that value's text always reads back to it.
    const std::string text = written_form(value);
    const double read_back = read_number(text);
    return read_back == value ? text : written_form(read_back);
}

double read_number(std::string_view text) {
    const WrittenNumber written = written_number(without_leading_blanks(text));
    if (!written.has_digits()) {
        return 0;
    }
    const bool negative = written.sign == "-";
    // The number is copied in the form from_chars reads: digits, point, fraction, e, exponent.
    std::string number(written.mantissa);
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::size_t first_nonzero = number.find_first_not_of("0.");
    long long exponent = 0;
    for (const char digit : written.exponent_digits) {
        // Held far beyond any double's range so that an endless exponent cannot overflow.
        exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000'000LL);
    }
    exponent = written.exponent_sign == "-" ? -exponent : exponent;
    if (first_nonzero == std::string::npos) {
        return 0;
    }
    number += 'e' + std::to_string(exponent);
    double magnitude = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude,
                                  std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The order of magnitude tells a number too large from one too small: the digits of
        // the mantissa before its point (12 has 2, .001 has -2), plus the exponent.
        const long long order = static_cast<long long>(point) -
                                static_cast<long long>(first_nonzero) +
                                (first_nonzero > point ? 1 : 0);
        magnitude = order + exponent > 0 ? held_magnitude : 0;
    }
    if (magnitude == 0) {
        return 0;
    }
    return negative ? -magnitude : magnitude;
}

bool WrittenNumber::has_digits() const {
    return mantissa.find_first_of("0123456789") != std::string_view::npos;
}

std::size_t WrittenNumber::length() const {
    return sign.size() + mantissa.size() + exponent_letter.size() + exponent_sign.size() +
           exponent_digits.size();
}

WrittenNumber written_number(std::string_view text) {
    WrittenNumber number;
    std::size_t at = 0;
    auto take_sign = [&]() -> std::string_view {
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            return text.substr(at++, 1);
        }
        return {};
    };
    number.sign = take_sign();
    const std::size_t mantissa_start = at;
    bool point_seen = false;
    while (at < text.size() && (is_digit(text[at]) || (text[at] == '.' && !point_seen))) {
        point_seen = point_seen || text[at] == '.';
        ++at;
    }
    number.mantissa = text.substr(mantissa_start, at - mantissa_start);
    if (!number.has_digits() || at == text.size() ||
        std::string_view("DdEe").find(text[at]) == std::string_view::npos) {
        return number;
    }
    number.exponent_letter = text.substr(at++, 1);
    number.exponent_sign = take_sign();
    const std::size_t digits_start = at;
    while (at < text.size() && is_digit(text[at])) {
        ++at;
    }
    number.exponent_digits = text.substr(digits_start, at - digits_start);
    return number;
}

bool is_number_text(std::string_view text) {
    const WrittenNumber number = written_number(text);
    return number.has_digits() &&
           (number.exponent_letter.empty() || !number.exponent_digits.empty()) &&
           number.length() == text.size();
}

double round_half_even(double value) {
    double below = std::floor(value);
    double fraction = value - below;
    if (fraction < 0.5) {
        return below;
    }
    if (fraction > 0.5) {
        return below + 1;
    }
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

std::int16_t to_count(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = round_half_even(value);
    if (rounded < std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace sandmyre
