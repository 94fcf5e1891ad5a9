// A UTF-8 caller's line: the door's CP437 bytes as UTF-8 with the terminal's control codes kept,
// and his typing back as CP437, cut between reads anywhere and malformed in every way.
#include "platform/caller_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandmyre {
namespace {

// Checks both directions of a UTF-8 caller's line. Going out, utf8_for_caller turns a string of
// CP437 into UTF-8 in one call. Coming in, Utf8CallerDecoder keeps an unfinished sequence from one
// feed to the next, so most tests go through decoded(), which gives a fresh decoder the pieces in
// order and joins what comes out. The last tests tie the two together with a round trip of the
// upper half of the set and a flood that must leave nothing waiting.
TEST(Utf8ForCaller, ShowsThePcCharactersAndKeepsTheTerminalsControls) {
    const std::pair<std::string, std::string> sent[] = {
        {"\xC9\xCD\xBB\xBA\xC8\xBC", "\u2554\u2550\u2557\u2551\u255A\u255D"},
        {"\xB0\xB1\xB2\xDB\xDC\xDF", "\u2591\u2592\u2593\u2588\u2584\u2580"},
        {"\x82\x81\xA4\x8E\xE1\x9B", "\u00E9\u00FC\u00F1\u00C4\u00DF\u00A2"},
        {"A\r\n\b \b\a\tB", "A\r\n\b \b\a\tB"},
        {"\x1b[1;31mRED\x1b[0m\x1b[2J\x1b[10;20H", "\x1b[1;31mRED\x1b[0m\x1b[2J\x1b[10;20H"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // The other control codes are the PC's glyphs, and so is 127.
        {"\x01\x03\x10\x1E\x1F\x7F", "\u263A\u2665\u25BA\u25B2\u25BC\u2302"},
        {"\xFF\xFE", "\u00A0\u25A0"},
    };
    for (const auto& [cp437, utf8] : sent) {
        EXPECT_EQ(utf8_for_caller(cp437), utf8) << ::testing::PrintToString(cp437);
    }
}

// The decoder lives for one call, so a sequence left unfinished by one case cannot reach the next.
// Bytes it still holds after the last piece do not show in the result, which is why a lone C3
// gives an empty string.
std::string decoded(const std::vector<std::string>& pieces) {
    Utf8CallerDecoder decoder;
    std::string cp437;
    for (const std::string& piece : pieces) {
        cp437 += decoder.feed(piece);
    }
    return cp437;
}

struct TypedCase {
    const char* name;
    std::vector<std::string> pieces;
    std::string cp437;
};

// Some literals are split before a letter because a hex escape takes in each hex digit that
// follows: BF and then a, written together, would be read as one number.
const TypedCase typed[] = {
    {"ASCII and its controls as they are", {"go\r\x7f\b\x1b[A"}, "go\r\x7f\b\x1b[A"},
    {"accented letters", {"\u00E9\u00FC\u00F1\u00C4"}, "\x82\x81\xA4\x8E"},
    {"box drawing and blocks", {"\u2554\u2550\u2588"}, "\xC9\xCD\xDB"},
    {"a letter cut between reads", {"a\xC3", "\xA9z"}, "a\x82z"},
    {"a box character in three reads", {"\xE2", "\x95", "\x94"}, "\xC9"},
    {"characters the PC lacks are dropped", {"\u20AC\U0001F600x"}, "x"},
    {"the control codes' glyphs lead to no control", {"\u263A\u2302\u2190y"}, "y"},
    {"a stray continuation byte",
     {"\x80\xBF"
      "a"},
     "a"},
    {"an overlong slash",
     {"\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"
      "b"},
     "b"},
    {"a surrogate",
     {"\xED\xA0\x80"
      "c"},
     "c"},
    {"beyond the last code point",
     {"\xF4\x90\x80\x80\xF8\x88\x80\x80\x80"
      "d"},
     "d"},
    {"a sequence broken by ASCII",
     {"\xC3"
      "e\xE2\x95"
      "f"},
     "ef"},
    {"a sequence broken by a new one", {"\xE2\xC3\xA9"}, "\x82"},
    {"a sequence cut at the end waits", {"\xC3"}, ""},
    {"no-break space", {"\u00A0"}, "\xFF"},
};

TEST(Utf8CallerDecoder, TurnsTypingBackIntoCp437) {
    for (const TypedCase& test : typed) {
        EXPECT_EQ(decoded(test.pieces), test.cp437) << test.name;
    }
}

TEST(Utf8CallerDecoder, GivesTheSameWhereverAReadCutsTheBytes) {
    // The text is 24 bytes long and mixes sequences of two, three and four bytes, one of them a
    // surrogate, so the 23 cuts fall inside every kind as well as between them.
    const std::string utf8 = "Se\u00F1or \u2554\u2550\xC3\x80\U0001F600\xED\xA0\x80z\r";
    const std::string whole = decoded({utf8});
    EXPECT_EQ(whole, "Se\xA4or \xC9\xCDz\r");
    for (std::size_t cut = 1; cut < utf8.size(); ++cut) {
        EXPECT_EQ(decoded({utf8.substr(0, cut), utf8.substr(cut)}), whole) << "cut at " << cut;
    }
}

TEST(Utf8CallerDecoder, EveryPcCharacterFrom128ComesBackAsItsByte) {
    // Starts at 128 because lower bytes need not come back: 0x01 goes out as a smiling face, and
    // that glyph is dropped when typed.
    for (int byte = 128; byte < 256; ++byte) {
        const std::string cp437(1, static_cast<char>(byte));
        EXPECT_EQ(decoded({utf8_for_caller(cp437)}), cp437) << "byte " << byte;
    }
}

TEST(Utf8CallerDecoder, HoldsNothingBackFromAFloodOfContinuationBytes) {
    Utf8CallerDecoder decoder;
    // E2 takes the first two 80s to make U+2000, which the PC lacks; the other 102,398 are strays.
    EXPECT_EQ(decoder.feed("\xE2" + std::string(std::size_t{100} * 1024, '\x80')), "");
    EXPECT_EQ(decoder.feed("ok"), "ok");
}

}  // namespace
}  // namespace sandmyre
