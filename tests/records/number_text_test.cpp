// number_text and read_number: the forms as tables, and the promise that every text written reads
// back to a value that is written the same way.
#include "records/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sandmyre {
namespace {

struct Written {
    double value;
    const char* text;
};

TEST(NumberText, WritesTheGameForms) {
    // A blank stands where a minus would, and no zero stands before the point. Sixteen digits are
    // the limit: 0.1 + 0.2 is 0.30000000000000004 and becomes " .3". 9999999999999998 is the last
    // double below 1e16, where the exponent form begins. Infinities are written as 1D+300 with
    // their sign, and NaN and negative zero as " 0".
    const Written cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {50, " 50"},
        {-3, "-3"},
        {120, " 120"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {50.25, " 50.25"},
        {0.1 + 0.2, " .3"},
        {1234.5678, " 1234.5678"},
        {1.0 / 3, " .3333333333333333"},
        {2.0 / 3, " .6666666666666666"},
        {123456789012.75, " 123456789012.75"},
        {9999999999999998.0, " 9999999999999998"},
        {-9999999999999998.0, "-9999999999999998"},
        {0.001, " .001"},
        {1e16, " 1D+16"},
        {-1e16, "-1D+16"},
        {1.2345e20, " 1.2345D+20"},
        {-1.5e17, "-1.5D+17"},
        {1e300, " 1D+300"},
        {1e-20, " 1D-20"},
        {std::numeric_limits<double>::infinity(), " 1D+300"},
        {-std::numeric_limits<double>::infinity(), "-1D+300"},
        {std::numeric_limits<double>::quiet_NaN(), " 0"},
        // Just above 1D-11 the sixteen digits read back as the double below, which has this text.
        {read_number("10000.000000000002e-15"), " 1D-11"},
        {-std::nextafter(1e-11, 1.0), "-1D-11"},
    };
    for (const Written& written : cases) {
        EXPECT_EQ(number_text(written.value), written.text) << "value " << written.value;
    }
}

struct Read {
    std::string text;
    double value;
};

TEST(ReadNumber, ReadsTheLeadingNumber) {
    // Leading blanks are skipped, but a tab is not. Reading stops at the first character that does
    // not fit, and an exponent without digits is ignored, so "1E+" is 1. What counts is the size
    // of the whole number, not of its exponent: "123E306" is 1.23e308 and fits, "2E308" passes the
    // largest double and becomes 1e300, and "1000E-330" is below the smallest and becomes 0.
    const Read cases[] = {
        {"", 0},
        {"abc", 0},
        {"   ", 0},
        {".", 0},
        {"-", 0},
        {"--1", 0},
        {"&H10", 0},
        {" 50.25", 50.25},
        {"   -3", -3},
        {"+7", 7},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5},
        {"12.0", 12},
        {"0012", 12},
        {"12X", 12},
        {"12 3", 12},
        {"1-2", 1},
        {"1.2.3", 1.2},
        {"1D+16", 1e16},
        {" 1.2345D+20", 1.2345e20},
        {"1.5E3", 1500},
        {"2d2", 200},
        {"25e-1", 2.5},
        {"1E", 1},
        {"1E+", 1},
        {"3D-X", 3},
        {"1D999", 1e300},
        {"-1E400", -1e300},
        {"1E99999999999999999999", 1e300},
        {".000000000000000000001E330", 1e300},
        {"1000E-330", 0},
        {"123E306", 1.23e308},
        {"2E308", 1e300},
        {"1E-400", 0},
        {"0E99999", 0},
        {"-0", 0},
        {"\t5", 0},
        {std::string(400, '9'), 1e300},
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const Read& read : cases) {
        EXPECT_EQ(read_number(read.text), read.value) << "text \"" << read.text << "\"";
    }
}

TEST(ReadNumber, StopsAtTheEndOfTheTextItIsGiven) {
    // The views end inside a longer string, so there are valid characters behind them. Reading on
    // past the five characters "1234E" would find the 5 and return 123400000 instead of 1234.
    const std::string digits = "1234E5";
    EXPECT_EQ(read_number(std::string_view(digits).substr(0, 2)), 12);
    EXPECT_EQ(read_number(std::string_view(digits).substr(0, 5)), 1234);
}

// Doubles of every kind: raw bit patterns, money in cents, whole numbers, small fractions.
std::vector<double> assorted_values() {
    // The seed is fixed, so a value that fails comes up again on the next run.
    std::mt19937_64 engine(20240611);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double raw = std::bit_cast<double>(engine());
        // Random bits can form an infinity or a NaN. Both are written as other values, so they
        // could not meet the exact comparison made later.
        if (std::isfinite(raw)) {
            values.push_back(raw);
        }
        // Amounts from 0 to 999,999,999.99 in steps of a cent.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(engine() % 100000000000)) /
                         100);
        // The shift leaves 54 bits, which reach about 1.8e16, so these whole numbers fall on both
        // sides of 1e16, where the form changes.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(engine() >> 10)) *
                         ((engine() & 1) != 0 ? 1 : -1));
        // 53 bits fit a double exactly, and scaling by a power of two down to 2 to the minus 119
        // changes only its exponent.
        values.push_back(
            std::ldexp(static_cast<double>(engine() >> 11), -static_cast<int>(engine() % 120)));
    }
    return values;
}

TEST(NumberText, EveryTextReadsBackToAValueWrittenTheSameWay) {
    for (double value : assorted_values()) {
        const std::string text = number_text(value);
        const double read = read_number(text);
        ASSERT_EQ(number_text(read), text) << "value " << value;
        const bool exponent_form = text.find('D') != std::string::npos;
        // Whole numbers and the exponent forms in this sample must come back exactly. A plain
        // fraction may need a seventeenth digit that is not written, so it only has to come back
        // within one part in 1e15.
        if (exponent_form || value == std::trunc(value)) {
            ASSERT_EQ(read, value) << text;
        } else {
            ASSERT_LE(std::fabs(read - value), std::fabs(value) * 1e-15) << text;
            std::size_t digits = 0;
            // Counting starts at the first digit that is not zero: "-.0025" has two digits that
            // count, not four. Whole numbers never get here, so there is such a digit to find.
            for (char c : text.substr(text.find_first_not_of(" -.0"))) {
                digits += c >= '0' && c <= '9' ? 1 : 0;
            }
            ASSERT_LE(digits, 16U) << text;
        }
        ASSERT_TRUE(text[0] == ' ' || text[0] == '-') << text;
        ASSERT_EQ(text[0] == '-', value < 0) << text;
    }
}

// Each value of the table and the doubles next to it: the text of the value read back from a
// written text is that same text, so a file rewritten from what it holds keeps its bytes.
TEST(NumberText, AValueReadBackFromItsTextWritesTheSameText) {
    const double values[] = {
        0.5,
        50.25,
        0.1 + 0.2,
        1.0 / 3,
        123456789012.75,
        9999999999999998.0,
        1e16,
        -1.5e17,
        0.001,
        1e-10,
        1e-11,
        read_number("10000.000000000002e-15"),
        3e-12,
        1e-15,
        1e-16,
        1e-17,
        9.999999999999999e-12,
        0.9999999999999999,
        999999999999999.9,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
    };
    const double upward = std::numeric_limits<double>::infinity();
    for (const double centre : values) {
        double value = centre;
        // Starts four doubles below the centre, and the nine values that follow run to four above
        // it. Around the smallest double the walk stops at 0 and starts there; around the largest
        // it passes into infinity, which must keep its text too.
        for (int step = 0; step < 4; ++step) {
            value = std::nextafter(value, 0.0);
        }
        for (int step = 0; step < 9; ++step, value = std::nextafter(value, upward)) {
            for (const double signed_value : {value, -value}) {
                const std::string text = number_text(signed_value);
                // Texts are compared, not doubles, because neighbouring doubles can share one
                // text.
                EXPECT_EQ(number_text(read_number(text)), text)
                    << "value " << std::setprecision(17) << signed_value;
            }
        }
    }
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNumber) {
    // 2.5 goes down to 2 and 3.5 up to 4, with negatives as their mirror image. 1e300 must pass
    // through unchanged, which a detour through an integer type could not do.
    const double cases[][2] = {{2.5, 2},    {3.5, 4}, {-2.5, -2},    {-3.5, -4},
                               {0.5, 0},    {1.5, 2}, {0.49, 0},     {0.51, 1},
                               {-0.51, -1}, {7, 7},   {1e300, 1e300}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(round_half_even(value), rounded) << value;
    }
}

TEST(ToCount, RoundsAndHoldsToSixteenBits) {
    // Halves go to the even number, and the result is held to -32768 to 32767: 32767.5 would round
    // to 32768 and stays at 32767. The limits and NaN have to be dealt with before the conversion,
    // since converting a double out of range to an integer is undefined.
    const struct {
        double value;
        std::int16_t count;
    } cases[] = {{2.5, 2},       {3.5, 4},         {-2.5, -2},
                 {32767, 32767}, {32767.4, 32767}, {32767.5, 32767},
                 {40000, 32767}, {-32768, -32768}, {-40000, -32768},
                 {1e300, 32767}, {-1e300, -32768}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& [value, count] : cases) {
        EXPECT_EQ(to_count(value), count) << value;
    }
}

}  // namespace
}  // namespace sandmyre
