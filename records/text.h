// Small text operations the game's rules are written in: capitals, trimming, alias comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sandmyre {

// The letters a to z turned into A to Z; every other byte stays.
std::string upper_case(std::string_view text);

// The part of `text` without the blanks at its start, its end or both ends; `blanks` are the
// characters that count as blanks. The result points into `text` and lives no longer than it.
std::string_view without_leading_blanks(std::string_view text, std::string_view blanks = " ");
std::string_view without_trailing_blanks(std::string_view text, std::string_view blanks = " ");
std::string_view without_blanks(std::string_view text, std::string_view blanks = " ");

// The same, as texts of their own.
std::string trim_leading(std::string_view text);
std::string trim_trailing(std::string_view text);
std::string trim_both(std::string_view text);

// The desert's fields hold a soldier's name in 30 characters, and so that is all of an alias.
inline constexpr std::size_t stored_alias_length = 30;
// An alias as the desert's fields hold it: its first 30 characters.
std::string_view stored_alias(std::string_view alias);

// The codes a terminal acts on instead of showing them: 0 to 31 and DEL (127). The PC showed
// them as glyphs, but a caller's terminal moves its cursor, clears its screen or takes a new
// window title at them.
bool is_control_code(char character);
bool holds_control_codes(std::string_view text);
// Text from the game's files as it may be shown on a terminal: every control code a "?", one
// byte for one, so that what a hand edit or another program stored in a name, a sector, the news
// or a message can never drive a terminal, and every layout keeps its widths.
std::string harmless_text(std::string_view text);

// Aliases are compared as the desert holds them (their first 30 characters), without regard to
// case, trailing blanks removed.
bool same_alias(std::string_view first, std::string_view second);

// An alias as a new soldier takes it: without the blanks at its ends, and no longer than the
// desert's fields hold.
std::string alias_as_chosen(std::string_view text);

// What an alias reads as in the news and on the scores: as the desert holds it, in capitals,
// without the blanks at its ends. Two aliases of one reading would pass for one another, so a new
// alias must not read as any that is held.
std::string alias_reading(std::string_view alias);

}  // namespace sandmyre
