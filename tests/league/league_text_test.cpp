// The league's texts: tokens that carry any bytes and read back the same, the one form of each,
// the fields of a line, and the filter every text of another board passes before it is shown.
#include <gtest/gtest.h>

#include "league/league_text.h"
#include "league/seq_ranges.h"

namespace sandmyre::testing {
namespace {

using league::SeqRange;

// The round trip must hold for the whole byte range, because aliases and news may hold PC
// characters or stray controls and still have to travel in one field of a line.
TEST(LeagueTokens, CarryAnyBytesAndReadBackTheSame) {
    // The text is built byte by byte because a string literal handed over as a C string would end
    // at its first NUL, which is byte 0 here.
    const std::string every_byte = [] {
        std::string bytes;
        // The counter is an int, since one of type char could not reach 256 and the loop would not
        // end.
        for (int byte = 0; byte < 256; ++byte) {
            bytes += static_cast<char>(byte);
        }
        return bytes;
    }();
    for (const std::string& text :
         {std::string(), std::string("DUSTY"), std::string("SAND RAT %20"), every_byte}) {
        const std::string token = league::token_of(text);
        // A raw blank would split the token into two fields, and a line end would split the line.
        EXPECT_EQ(token.find_first_of(" \r\n\t"), std::string::npos) << token;
        EXPECT_EQ(league::text_of_token(token), text) << token;
    }
    // Escapes use two capital hex digits: the blank becomes %20, the percent sign itself %25, and
    // the bytes 1b and b0 become %1B and %B0, while A and B stand as they are.
    EXPECT_EQ(league::token_of("A B%\x1b\xb0"), "A%20B%25%1B%B0");
}

TEST(LeagueTokens, OnlyTheOneFormOfEachTextReads) {
    // An escape cut short, digits that are not hex, an escaped letter that needs no escape (%41 is
    // A), small hex digits and raw blanks or tabs are all refused. So two different tokens cannot
    // stand for one text.
    for (const char* token : {"", "%4", "%G0", "%41", "%4a", "A B", "A\tB", "%%"}) {
        EXPECT_FALSE(league::text_of_token(token)) << token;
    }
}

TEST(LeagueFields, AreSeparatedBySingleBlanks) {
    EXPECT_EQ(league::line_fields("a bc d"), (std::vector<std::string_view>{"a", "bc", "d"}));
    // A blank at either end or a doubled one would make an empty field, so the whole line is
    // refused instead of the blank being skipped.
    for (const char* line : {"", " a", "a ", "a  b"}) {
        EXPECT_FALSE(league::line_fields(line)) << '"' << line << '"';
    }
    // This is 2^64 - 1, the largest value 64 bits hold; the list below has the next number, which
    // must be refused and not wrap to 0.
    EXPECT_EQ(league::whole_number_field("18446744073709551615"), 18446744073709551615u);
    for (const char* field : {"", "01", "-1", "+1", "1.0", "18446744073709551616", "1e3"}) {
        EXPECT_FALSE(league::whole_number_field(field)) << field;
    }
}

// The name becomes the end of the test's name, so it must be unique in the table and made of
// letters and digits.
struct ShownCase {
    const char* name;
    const char* from;
    const char* shown;
};

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, HasNoControlsAndNoEscapes) {
    EXPECT_EQ(league::shown_text(GetParam().from, 20), GetParam().shown);
}

// Two literals are split after their hex escape because \x takes every hex digit that follows:
// \x07END would swallow the E, and \x1bcRESET the c. In the last case the 25 characters are cut
// after the twentieth, the T of TWENTY.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShownText,
    ::testing::Values(
        ShownCase{"PlainText", "PLAIN TEXT", "PLAIN TEXT"},
        ShownCase{"ColourSequence", "RED\x1b[1;31mALERT", "REDALERT"},
        ShownCase{"ClearAndHome", "CLEAR\x1b[2J\x1b[HSCREEN", "CLEARSCREEN"},
        ShownCase{"TitleEndedByBell",
                  "TITLE\x1b]0;owned\x07"
                  "END",
                  "TITLEEND"},
        ShownCase{"TitleEndedByStringTerminator", "TITLE\x1b]0;owned\x1b\\END", "TITLEEND"},
        ShownCase{"ResetOfTwoBytes",
                  "TWO\x1b"
                  "cRESET",
                  "TWORESET"},
        ShownCase{"ControlCharacters", "BELL\x07\x08\x7f\r\nEND", "BELLEND"},
        ShownCase{"SequenceCutShort", "CUT\x1b[", "CUT"},
        ShownCase{"PcCharacters", "PC \xb0\xdb\x80 CHARACTERS", "PC \xb0\xdb\x80 CHARACTERS"},
        ShownCase{"CutToTheLimit", "A TEXT LONGER THAN TWENTY", "A TEXT LONGER THAN T"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Ranges include both ends, and add returns how many numbers were not held before. Of 6 to 9, the
// numbers 6 and 7 are already in 5 to 7, so it counts 2.
TEST(SeqRanges, MergeTouchingRangesAndCountWhatIsNew) {
    league::SeqRanges held;
    EXPECT_EQ(held.add({5, 7}), 3u);
    EXPECT_EQ(held.add({1, 2}), 2u);
    EXPECT_EQ(held.add({6, 9}), 2u);
    // 3 overlaps nothing but touches 1 to 2, so the two become 1 to 3; adding 4 later closes the
    // gap to 5 to 9 and leaves a single range.
    EXPECT_EQ(held.add({3, 3}), 1u);
    EXPECT_EQ(held.ranges(), (std::vector<SeqRange>{{1, 3}, {5, 9}}));
    EXPECT_EQ(held.add({4, 4}), 1u);
    EXPECT_EQ(held.ranges(), (std::vector<SeqRange>{{1, 9}}));
    EXPECT_EQ(held.add({1, 9}), 0u);
}

TEST(SeqRanges, SayWhatIsHeldAndWhatIsMissing) {
    const league::SeqRanges held({{2, 4}, {8, 8}, {12, 15}});
    EXPECT_EQ(held.highest(), 15u);
    // contiguous() is the end of the unbroken run that starts at 1. Here 1 is missing, so it is 0
    // whatever follows; with 1 to 4 and 6 held it is 4.
    EXPECT_EQ(held.contiguous(), 0u);
    EXPECT_EQ(league::SeqRanges({{1, 4}, {6, 6}}).contiguous(), 4u);
    EXPECT_TRUE(held.covers({12, 14}));
    // 8 is held but 7 is not, and covers wants the whole range.
    EXPECT_FALSE(held.covers({7, 8}));
    EXPECT_TRUE(held.contains(8));
    EXPECT_FALSE(held.contains(9));
    // Holes are counted from 1 up to the number given, even past the highest held: 15 is the last
    // one here, so 16 to 17 is a hole too.
    EXPECT_EQ(held.holes(17), (std::vector<SeqRange>{{1, 1}, {5, 7}, {9, 11}, {16, 17}}));
    // Only the part inside 3 to 9 is reported: 3, 4 and 8 are held, which leaves 5 to 7 and 9.
    EXPECT_EQ(held.missing_from({3, 9}), (std::vector<SeqRange>{{5, 7}, {9, 9}}));
    EXPECT_TRUE(held.missing_from({12, 15}).empty());
    EXPECT_TRUE(league::SeqRanges().holes(0).empty());
}

}  // namespace
}  // namespace sandmyre::testing
