// Bulletins for a BBS: lines of CP437 text in PC colours laid out in pages that fit an 80 by 23
// screen, as an ANSI file in the game's colours or as plain 7-bit text. Texts that come from the
// game's files are outside input: their control characters never reach a terminal raw.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre {

inline constexpr std::size_t bulletin_page_lines = 23;
// One column short of the screen, so that a full line never makes the terminal wrap.
inline constexpr std::size_t bulletin_width = 79;

struct BulletinPiece {
    std::string text;  // CP437
    int colour = 15;   // a PC text colour
};
using BulletinLine = std::vector<BulletinPiece>;

enum class TextStyle {
    ansi,   // CP437 bytes with ANSI colour sequences; the screen is cleared first
    ascii,  // 7-bit text without colour
};

// Where a bulletin's text goes, a piece at a time.
using BulletinSink = std::function<void(std::string_view text)>;

// The heading stands at the top of every page and the body fills the rest; a line wider than the
// page is wrapped at a blank where it can be. Lines end with CR LF. The body is given a line at
// a time, and written as it comes, so that a bulletin of any length is made in the memory of a
// line.
class PagedBulletin {
  public:
    PagedBulletin(const std::vector<BulletinLine>& heading, TextStyle style, BulletinSink sink);
    void add(const BulletinLine& line);
    // The end of the text; nothing is added after it.
    void finish();

  private:
    void write(const BulletinLine& line);
    void start_page();

    std::vector<BulletinLine> heading_;  // wrapped
    TextStyle style_;
    BulletinSink sink_;
    std::size_t on_page_ = 0;
    int colour_ = -1;
};

// A whole bulletin at once.
std::string paged_bulletin(const std::vector<BulletinLine>& heading,
                           const std::vector<BulletinLine>& body, TextStyle style);

}  // namespace sandmyre
