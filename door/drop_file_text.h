// What every drop-file reader shares: the file's lines numbered from 1, the cleaning of the texts
// it hands on to be shown to other callers, and the showing of a value it cannot use.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sandmyre {

// The lines of a text drop file: at most 60 are kept, each of at most 255 bytes; a line the file
// lacks is empty.
class DropLines {
  public:
    static constexpr std::size_t stored_lines = 60;
    static constexpr std::size_t line_length_limit = 255;

    explicit DropLines(std::string_view bytes);
    // Line `number`, counted from 1 (1 to stored_lines).
    const std::string& operator[](std::size_t number) const { return lines_.at(number - 1); }

  private:
    std::array<std::string, stored_lines> lines_;
};

// The text with nothing left that a terminal would act on: C0 controls, DEL, escape sequences
// whole (as a caller's terminal frames them) and the C1 controls in their UTF-8 form (C2 80 to
// C2 9F). Bytes 128 to 159 on their own stay: in the PC's character set they are letters.
std::string without_control_characters(std::string_view text);

// The whole text as a whole number, or nothing (no digits, other bytes, too big).
std::optional<int> whole_number(std::string_view text);

// A value found in a drop file, for an error's detail: its first bytes in quotes, without
// control characters; "nothing" for an empty one.
std::string found_text(std::string_view found);

}  // namespace sandmyre
