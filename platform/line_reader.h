// The lines of a text file read forward from a position, a piece at a time, as DOS wrote them:
// ended by CR LF, LF or CR; a final line without its line break counts; a Ctrl-Z ends the text.
// A reader that keeps lines up to a length holds no more than that and a piece, whatever the
// file; a longer line keeps its beginning and the rest is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

namespace sandmyre {

// The Ctrl-Z that ends a text file, as it did on DOS.
inline constexpr char end_of_text = 26;

// No line a game file holds comes near this length; a longer one is cut to it.
inline constexpr std::size_t longest_line_kept = std::size_t{16} * 1024;
// For texts already in memory, which keep every line whole.
inline constexpr std::size_t any_line_length = std::numeric_limits<std::size_t>::max();

struct SourceLine {
    std::string_view text;    // without the line break; lives until the next line is read
    std::uint64_t start = 0;  // the offset of its first byte
    std::uint64_t end = 0;    // the offset just past its line break (or the text's end)
    bool cut = false;         // longer than the reader keeps: `text` is its beginning
};

class LineReader {
  public:
    LineReader(ByteSource& source, std::uint64_t from,
               std::size_t longest_kept = longest_line_kept);

    // The next line; nothing once the text has ended.
    std::optional<SourceLine> next();
    // Where the next line starts.
    std::uint64_t position() const { return held_from_ + begin_; }

  private:
    // Reads the next piece after what is held, dropping what has been read; false at the end.
    bool fill();
    // Keeps a line's beginning once it is too long to keep, and drops the rest held.
    void pass_over_what_is_too_long(SourceLine& line);
    // The line that ends at held_[found], a line break or the Ctrl-Z; nothing when the Ctrl-Z
    // stands where the line would start.
    std::optional<SourceLine> line_ending_at(SourceLine& line, std::size_t found);
    // What is left when the bytes end; nothing when it is nothing.
    std::optional<SourceLine> last_line(SourceLine& line);

    ByteSource& source_;
    std::size_t longest_kept_;
    std::string held_;  // bytes [held_from_, held_from_ + held_.size()) of the source
    std::uint64_t held_from_ = 0;
    std::size_t begin_ = 0;  // of the next line in held_
    std::string kept_;       // a cut line's beginning
    bool ended_ = false;
};

// A line of a text already in memory, and where the next one starts.
struct TextLine {
    std::string_view text;  // without the line break; points into the text
    std::size_t end = 0;    // offset just past the line break (or the text's end)
};

// The lines of a text in memory, by the rules above.
std::vector<TextLine> text_lines(std::string_view text);

// The same lines as texts of their own.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace sandmyre
