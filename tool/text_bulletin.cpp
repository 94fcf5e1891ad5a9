// Paging, wrapping and the two text styles of a bulletin.
#include "tool/text_bulletin.h"

#include <cassert>

#include "tool/tool_console.h"

namespace sandmyre {

namespace {

struct ColouredByte {
    char byte;
    int colour;
};

std::vector<ColouredByte> flattened(const BulletinLine& line) {
    std::vector<ColouredByte> bytes;
    for (const BulletinPiece& piece : line) {
        for (char byte : piece.text) {
            bytes.push_back({byte, piece.colour});
        }
    }
    return bytes;
}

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
        std::size_t cut = start + bulletin_width;
        while (cut > start && bytes[cut].byte != ' ') {
            --cut;
        }
        if (cut == start) {
            lines.push_back(regrouped(bytes, start, start + bulletin_width));
            start += bulletin_width;
        } else {
            lines.push_back(regrouped(bytes, start, cut));
            start = cut + 1;
        }
    }
    lines.push_back(regrouped(bytes, start, bytes.size()));
    return lines;
}

// A byte a terminal shows as a character: CP437 beyond 127 for the ANSI style, 7-bit printable
// characters only for ASCII. Anything else becomes "?".
char shown_byte(char byte, TextStyle style) {
    const auto code = static_cast<unsigned char>(byte);
    const bool control = code < 0x20 || code == 0x7F;
    const bool beyond_ascii = code >= 0x80;
    return control || (beyond_ascii && style == TextStyle::ascii) ? '?' : byte;
}

class BulletinWriter {
  public:
    explicit BulletinWriter(TextStyle style) : style_(style) {
        if (style_ == TextStyle::ansi) {
            text_ = "\x1b[2J\x1b[H";  // homed too, for xterm-style terminals
        }
    }

    void write(const BulletinLine& line) {
        for (const BulletinPiece& piece : line) {
            if (style_ == TextStyle::ansi && piece.colour != colour_) {
                text_ += pc_colour_sequence(piece.colour);
                colour_ = piece.colour;
            }
            for (char byte : piece.text) {
                text_ += shown_byte(byte, style_);
            }
        }
        text_ += "\r\n";
    }

    std::string finished() {
        if (style_ == TextStyle::ansi) {
            text_ += "\x1b[0m";
        }
        return std::move(text_);
    }

  private:
    TextStyle style_;
    std::string text_;
    int colour_ = -1;
};

}  // namespace

std::string paged_bulletin(const std::vector<BulletinLine>& heading,
                           const std::vector<BulletinLine>& body, TextStyle style) {
    std::vector<BulletinLine> heading_lines;
    for (const BulletinLine& line : heading) {
        for (BulletinLine& piece : wrapped(line)) {
            heading_lines.push_back(std::move(piece));
        }
    }
    assert(heading_lines.size() < bulletin_page_lines);
    const std::size_t body_room = bulletin_page_lines - heading_lines.size();
    BulletinWriter writer(style);
    std::size_t on_page = 0;
    auto start_page = [&] {
        for (const BulletinLine& line : heading_lines) {
            writer.write(line);
        }
        on_page = 0;
    };
    start_page();
    for (const BulletinLine& line : body) {
        for (const BulletinLine& screen_line : wrapped(line)) {
            if (on_page == body_room) {
                start_page();
            }
            writer.write(screen_line);
            ++on_page;
        }
    }
    return writer.finished();
}

}  // namespace sandmyre
