// Lines read a piece at a time: the line breaks of DOS wherever a piece ends, a line too long to
// keep cut to its beginning, reading from a position, and reads no larger than a piece.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sandmyre {
namespace {

// Bytes in memory, noting the largest read asked of them.
class NotedBytes final : public ByteSource {
  public:
    explicit NotedBytes(std::string_view bytes) : bytes_(bytes) {}
    // The size noted is the room asked for, not the bytes delivered, so a read at the end of the
    // text still counts in full.
    std::size_t read_at(std::span<char> bytes, std::uint64_t offset) override {
        largest_read = std::max(largest_read, bytes.size());
        return bytes_.read_at(bytes, offset);
    }
    std::size_t largest_read = 0;

  private:
    MemoryBytes bytes_;
};

// An owned copy of one SourceLine, so the lines can be gathered and compared after the reader has
// moved on. `end` is where the next line would start and so takes in the line break: "a\r\n" at
// the start of a text runs from 0 to 3.
struct Read {
    std::string text;
    std::uint64_t start;
    std::uint64_t end;
    bool cut;

    friend bool operator==(const Read&, const Read&) = default;
};

// Reads from `from` until next() gives nothing.
std::vector<Read> lines_of(std::string_view text, std::uint64_t from = 0,
                           std::size_t longest_kept = longest_line_kept) {
    NotedBytes bytes(text);
    LineReader reader(bytes, from, longest_kept);
    std::vector<Read> lines;
    while (const std::optional<SourceLine> line = reader.next()) {
        lines.push_back({std::string(line->text), line->start, line->end, line->cut});
    }
    // Checked on each call, so every case in the tables below also shows that a long line does not
    // make the reader ask for more than one piece.
    EXPECT_LE(bytes.largest_read, read_piece_size);
    return lines;
}

TEST(LineReader, EndsLinesAsDosDidWhereverAPieceEnds) {
    // One byte short of a piece, so that a CR put after it is the last byte of the first piece and
    // an LF after that opens the second.
    const std::string piece_of_x(read_piece_size - 1, 'x');
    struct Case {
        const char* text_of;
        std::string text;
        std::size_t longest_kept;
        std::vector<Read> lines;
    };
    // Offsets count the bytes of the source, not the text kept. A line cut to 16 characters still
    // ends after its LF, at 3 * read_piece_size + 1, and the next line starts there. A Ctrl-Z is
    // not counted: in "a\r\nb\x1a" the second line ends at 4, the offset of the Ctrl-Z itself. A
    // line of exactly the kept length is not marked as cut.
    const Case cases[] = {
        {"every line break",
         "a\r\nb\nc\rd",
         longest_line_kept,
         {{"a", 0, 3, false}, {"b", 3, 5, false}, {"c", 5, 7, false}, {"d", 7, 8, false}}},
        {"a Ctrl-Z ends the text",
         "a\r\nb\x1a\r\nc\r\n",
         longest_line_kept,
         {{"a", 0, 3, false}, {"b", 3, 4, false}}},
        {"a Ctrl-Z at a line's start", "a\r\n\x1a b", longest_line_kept, {{"a", 0, 3, false}}},
        {"nothing", "", longest_line_kept, {}},
        {"CR at a piece's end, LF at the next one's start",
         piece_of_x + "\r\nz",
         any_line_length,
         {{piece_of_x, 0, read_piece_size + 1, false},
          {"z", read_piece_size + 1, read_piece_size + 2, false}}},
        {"CR at the very end",
         piece_of_x + "\r",
         any_line_length,
         {{piece_of_x, 0, read_piece_size, false}}},
        {"a line longer than kept, across pieces",
         std::string(3 * read_piece_size, 'y') + "\nz",
         16,
         {{std::string(16, 'y'), 0, 3 * read_piece_size + 1, true},
          {"z", 3 * read_piece_size + 1, 3 * read_piece_size + 2, false}}},
        {"a line longer than kept without an end",
         std::string(read_piece_size + 7, 'y'),
         16,
         {{std::string(16, 'y'), 0, read_piece_size + 7, true}}},
        {"a line as long as kept", "yyyy\nz", 4, {{"yyyy", 0, 5, false}, {"z", 5, 6, false}}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(lines_of(test.text, 0, test.longest_kept), test.lines) << test.text_of;
    }
}

TEST(LineReader, ReadsOnFromAPositionAndSaysWhereTheNextLineStarts) {
    const std::string text = "one\r\ntwo\r\nthree";
    // "one" and its CR LF fill bytes 0 to 4, so reading from 5 begins at "two", and the offsets
    // still count from the start of the text.
    EXPECT_EQ(lines_of(text, 5),
              (std::vector<Read>{{"two", 5, 10, false}, {"three", 10, 15, false}}));
    MemoryBytes bytes(text);
    LineReader reader(bytes, 0);
    EXPECT_EQ(reader.position(), 0u);
    reader.next();
    EXPECT_EQ(reader.position(), 5u);
}

// The lines hold pointers into `text`, so it must outlive them. The empty line takes up bytes 5
// and 6, which puts "two" at byte 7.
TEST(LineReader, TextLinesPointIntoTheTextTheyWereFoundIn) {
    const std::string text = "one\r\n\r\ntwo";
    const std::vector<TextLine> lines = text_lines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.data(), text.data());
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text.data(), text.data() + 7);
    EXPECT_EQ(lines[2].end, text.size());
}

}  // namespace
}  // namespace sandmyre
