// Paging, wrapping and the two text styles of a bulletin.
#include "tool/text_bulletin.h"

#include <cassert>
#include <utility>

#include "records/text.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

struct ColouredByte {
    char byte;
    int colour;
};

// With one colour to each byte, wrapping can count columns and look for blanks without regard to
// where the pieces begin and end.
std::vector<ColouredByte> flattened(const BulletinLine& line) {
    std::vector<ColouredByte> bytes;
    for (const BulletinPiece& piece : line) {
        for (char byte : piece.text) {
            bytes.push_back({byte, piece.colour});
        }
    }
    return bytes;
}

// Takes the bytes from first up to, but not including, last, and joins neighbours of the same
// colour into one piece. An empty range gives an empty line.
BulletinLine regrouped(const std::vector<ColouredByte>& bytes, std::size_t first,
                       std::size_t last) {
    BulletinLine line;
    for (std::size_t at = first; at < last; ++at) {
        if (line.empty() || line.back().colour != bytes[at].colour) {
            line.push_back({"", bytes[at].colour});
        }
        line.back().text += bytes[at].byte;
    }
    return line;
}

// The screen lines a line takes: broken at the last blank that lets the part before it fit, else
// at the width; the blank at a break is dropped.
std::vector<BulletinLine> wrapped(const BulletinLine& line) {
    const std::vector<ColouredByte> bytes = flattened(line);
    std::vector<BulletinLine> lines;
    std::size_t start = 0;
    while (bytes.size() - start > bulletin_width) {
        // The search begins one byte past the width, since a blank there is dropped and leaves a
        // full line before it: with 85 bytes and a blank at index 79, the lines hold 79 and 5. The
        // loop condition guarantees that this index exists.
        std::size_t cut = start + bulletin_width;
        while (cut > start && bytes[cut].byte != ' ') {
            --cut;
        }
        // No blank was found after start, so the line is cut at the width; this also keeps the
        // loop moving. A word of 100 bytes gives lines of 79 and 21.
        if (cut == start) {
            lines.push_back(regrouped(bytes, start, start + bulletin_width));
            start += bulletin_width;
        } else {
            lines.push_back(regrouped(bytes, start, cut));
            start = cut + 1;
        }
    }
    // Runs even when nothing was wrapped, so an empty line still takes one line on the screen.
    lines.push_back(regrouped(bytes, start, bytes.size()));
    return lines;
}

// A byte a terminal shows as a character: CP437 beyond 127 for the ANSI style, 7-bit printable
// characters only for ASCII. Anything else becomes "?".
char shown_byte(char byte, TextStyle style) {
    // A plain char may be signed, and a byte such as 0xDB would then compare as negative.
    const auto code = static_cast<unsigned char>(byte);
    const bool beyond_ascii = code >= 0x80;
    return is_control_code(byte) || (beyond_ascii && style == TextStyle::ascii) ? '?' : byte;
}

}  // namespace

// The heading is wrapped once, here, so that its height in screen lines is known when add works
// out the room on a page.
PagedBulletin::PagedBulletin(const std::vector<BulletinLine>& heading, TextStyle style,
                             BulletinSink sink)
    : style_(style), sink_(std::move(sink)) {
    for (const BulletinLine& line : heading) {
        for (BulletinLine& piece : wrapped(line)) {
            heading_.push_back(std::move(piece));
        }
    }
    // At least one line of each page must be left for the body.
    assert(heading_.size() < bulletin_page_lines);
    if (style_ == TextStyle::ansi) {
        sink_("\x1b[2J\x1b[H");  // homed too, for xterm-style terminals
    }
    // The first heading is written at once, so a bulletin without a body still shows it.
    start_page();
}

void PagedBulletin::add(const BulletinLine& line) {
    for (const BulletinLine& screen_line : wrapped(line)) {
        // The page is turned when a further line arrives, not when the page fills up, so no
        // heading is left alone at the end. Under a heading of 3 lines, the 21st body line starts
        // a new page.
        if (on_page_ == bulletin_page_lines - heading_.size()) {
            start_page();
        }
        write(screen_line);
        ++on_page_;
    }
}

void PagedBulletin::finish() {
    if (style_ == TextStyle::ansi) {
        sink_("\x1b[0m");
    }
}

// The colour last sent is remembered across lines and pages, and a sequence goes out on a change
// alone; the initial -1 makes the first piece send its own. The sequences bypass shown_byte, which
// would turn their escape character into "?".
void PagedBulletin::write(const BulletinLine& line) {
    std::string text;
    for (const BulletinPiece& piece : line) {
        if (style_ == TextStyle::ansi && piece.colour != colour_) {
            text += pc_colour_sequence(piece.colour);
            colour_ = piece.colour;
        }
        for (char byte : piece.text) {
            text += shown_byte(byte, style_);
        }
    }
    sink_(text + "\r\n");
}

void PagedBulletin::start_page() {
    for (const BulletinLine& line : heading_) {
        write(line);
    }
    on_page_ = 0;
}

std::string paged_bulletin(const std::vector<BulletinLine>& heading,
                           const std::vector<BulletinLine>& body, TextStyle style) {
    std::string text;
    // The sink holds a reference to text, which is declared first and so outlives the bulletin.
    PagedBulletin bulletin(heading, style, [&text](std::string_view piece) { text += piece; });
    for (const BulletinLine& line : body) {
        bulletin.add(line);
    }
    bulletin.finish();
    return text;
}

}  // namespace sandmyre
