// The PC character set in UTF-8: spot checks across the table and the table as a whole.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sandmyre {
namespace {

// Checks the table from PC bytes to UTF-8 at chosen places, then as a whole for length and
// repeats, and last through the conversion of a text.
TEST(Cp437, SpotChecksAcrossTheTable) {
    const std::pair<int, std::string_view> checks[] = {
        {0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"},
        {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"},
        {0xB0, "\u2591"}, {0xB3, "\u2502"}, {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
        {0xE1, "\u00DF"}, {0xE6, "\u00B5"}, {0xF9, "\u2219"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const auto& [byte, expected] : checks) {
        EXPECT_EQ(cp437_to_utf8(static_cast<std::uint8_t>(byte)), expected) << "byte " << byte;
    }
}

TEST(Cp437, EveryByteIsOneCharacterAndNoTwoShareOne) {
    std::set<std::string> seen;
    // Byte 0 is left out: it is shown as a space, as 0x20 is, and would count as a repeat.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string_view utf8 = cp437_to_utf8(static_cast<std::uint8_t>(byte));
        ASSERT_FALSE(utf8.empty()) << byte;
        const auto lead = static_cast<unsigned char>(utf8[0]);
        // The lead byte tells the length: 0xC9 becomes U+2554, whose lead E2 asks for three bytes.
        // An entry holding two characters would be too long.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        EXPECT_EQ(utf8.size(), length) << byte;
        EXPECT_TRUE(seen.insert(std::string(utf8)).second) << "byte " << byte << " repeats";
    }
}

TEST(Cp437, TextIsConvertedByteForByte) {
    // The length of 6 takes in the final NUL, which comes out as the second space.
    EXPECT_EQ(cp437_text_to_utf8(std::string_view("\xC9\xCD\xBB A\x00", 6)),
              "\u2554\u2550\u2557 A ");
}

}  // namespace
}  // namespace sandmyre
