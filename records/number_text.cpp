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

namespace sandmyre {

namespace {

// Money up to this size is shown digit by digit; from here on the exponent form takes over.
constexpr double exponent_form_from = 1e16;
constexpr int significant_digits = 16;
// A number beyond the range of a double is held here, far enough below the limit that sums of a
// few such values stay finite.
constexpr double held_magnitude = 1e300;

std::string with_sign(double value, std::string digits) {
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
    std::from_chars(text.data() + exponent_at + 1 + (text[exponent_at + 1] == '+'),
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

std::size_t digits_from(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

bool is_number_text(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const std::size_t whole_end = digits_from(text, at);
    std::size_t mantissa_end = whole_end;
    if (mantissa_end < text.size() && text[mantissa_end] == '.') {
        mantissa_end = digits_from(text, mantissa_end + 1);
    }
    const std::size_t digit_count = mantissa_end - at - (mantissa_end > whole_end ? 1 : 0);
    if (digit_count == 0) {
        return false;
    }
    at = mantissa_end;
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponent_end = digits_from(text, at);
        if (exponent_end == at) {
            return false;
        }
        at = exponent_end;
    }
    return at == text.size();
}

std::string number_text(double value) {
    if (std::isnan(value)) {
        return " 0";
    }
    if (std::isinf(value)) {
        return number_text(std::copysign(held_magnitude, value));
    }
    if (value == 0) {
        return " 0";
    }
    if (std::fabs(value) >= exponent_form_from) {
        return exponent_form(value);
    }
    if (value == std::trunc(value)) {
        return whole_form(value);
    }
    return fraction_form(value);
}

double read_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    // The number is copied in the form from_chars reads: digits, point, fraction, e, exponent.
    std::string number;
    std::size_t point = std::string::npos;
    std::size_t first_nonzero = std::string::npos;
    while (at < text.size() &&
           (is_digit(text[at]) || (text[at] == '.' && point == std::string::npos))) {
        if (text[at] == '.') {
            point = number.size();
        } else if (text[at] != '0' && first_nonzero == std::string::npos) {
            first_nonzero = number.size();
        }
        number += text[at++];
    }
    if (number.empty() || number == ".") {
        return 0;
    }
    if (point == std::string::npos) {
        point = number.size();
    }
    long long exponent = 0;
    if (at < text.size() &&
        (text[at] == 'D' || text[at] == 'd' || text[at] == 'E' || text[at] == 'e')) {
        std::size_t exponent_at = at + 1;
        bool exponent_negative = false;
        if (exponent_at < text.size() && (text[exponent_at] == '-' || text[exponent_at] == '+')) {
            exponent_negative = text[exponent_at++] == '-';
        }
        while (exponent_at < text.size() && is_digit(text[exponent_at])) {
            // Held far beyond any double's range so that an endless exponent cannot overflow.
            exponent = std::min(exponent * 10 + (text[exponent_at++] - '0'), 1'000'000'000LL);
        }
        exponent = exponent_negative ? -exponent : exponent;
    }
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
