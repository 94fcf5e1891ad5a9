// The text of the league's files: lines of fields separated by single blanks, each field a token
// in which every byte that is not a printable ASCII character (and the percent sign itself) is
// written %XX, so that a field never holds a blank, a line break or a control character; and the
// one filter every text from another board passes before anyone sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre::league {

// A text as a token: bytes 0x21 to 0x7E but '%' as they are, every other byte %XX (capital hex
// digits). The empty text is "%" alone.
std::string token_of(std::string_view text);
// The text of a token; nothing when it is not one token_of could have written.
std::optional<std::string> text_of_token(std::string_view token);

// The fields of a line: nothing when the line is empty, starts or ends with a blank, or holds two
// blanks in a row.
std::optional<std::vector<std::string_view>> line_fields(std::string_view line);

// A whole number 0 to 2^64 - 1 in decimal digits, without sign or leading zeros; nothing else.
std::optional<std::uint64_t> whole_number_field(std::string_view field);

// `text` without control characters (0 to 31 and 127) and without the escape sequences a
// terminal would act on (ESC [ ... final, ESC ] ... BEL or ESC \, ESC and one character), cut to
// `limit` bytes. The PC characters from 128 on stay: they are the game's own.
std::string shown_text(std::string_view text, std::size_t limit);

}  // namespace sandmyre::league
