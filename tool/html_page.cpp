// The page's frame and its style: the game's white and light red on black. A table of many
// columns turns into one card per row on a narrow screen, each cell with its column's name.
#include "tool/html_page.h"

#include "platform/cp437.h"
#include "records/game_title.h"

namespace sandmyre {

namespace {

// Builds one HTML page from CP437 texts and a body that is HTML already. html_page_start passes
// the heading, board name and time through html_text and writes up to the open main element;
// html_page_end closes what was left open, so a caller who writes the body in pieces needs both,
// in that order. The body and this style go in unescaped. On a narrow screen the style hides thead
// and labels each cell from its data-label attribute, so the cells of a body's tables have to
// carry one.
constexpr std::string_view page_style = R"(
  body { margin: 0; background: #000; color: #fff; font-family: "DejaVu Sans Mono", monospace; }
  main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
  h1 { color: #f55; font-size: 1.6rem; margin: 0 0 .25rem; }
  h2 { font-size: 1.2rem; margin: 0 0 .5rem; }
  .board { color: #fff; margin: 0 0 .5rem; }
  .made { color: #aaa; margin: 0 0 1rem; }
  .date { white-space: nowrap; }
  table { border-collapse: collapse; width: 100%; }
  th { color: #f55; text-align: left; border-bottom: 2px solid #f55; }
  th, td { padding: .3rem .5rem; }
  td.number { text-align: right; }
  tbody tr:nth-child(even) { background: #111; }
  ol.events { list-style: none; padding: 0; }
  ol.events li { border-bottom: 1px solid #333; padding: .4rem 0; }
  ol.events p { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; }
  .red { color: #f55; }
  @media (max-width: 40rem) {
    thead { display: none; }
    table, tbody, tr, td { display: block; width: auto; }
    tr { border-bottom: 1px solid #333; padding: .4rem 0; }
    td, td.number { text-align: left; padding: .1rem .5rem; }
    td::before { content: attr(data-label) ": "; color: #f55; }
  }
)";

constexpr std::size_t date_length = 10;  // MM-DD-YYYY

// Tests the shape of the ten characters from `at` and not their value: 99-99-9999 passes, and so
// does a date with more digits right before or after it. The length is tested first, which keeps
// text[at + place] inside the text.
bool date_at(std::string_view text, std::size_t at) {
    if (at + date_length > text.size()) {
        return false;
    }
    for (std::size_t place = 0; place < date_length; ++place) {
        const char character = text[at + place];
        const bool ok =
            place == 2 || place == 5 ? character == '-' : character >= '0' && character <= '9';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string html_text(std::string_view cp437_text) {
    std::string text;
    // Escaping goes byte by byte after the conversion: in UTF-8 the bytes of a character beyond
    // ASCII are all 0x80 or above, so none of them can match a case below.
    for (char byte : cp437_text_to_utf8(cp437_text)) {
        switch (byte) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            case '\'':
                text += "&#39;";
                break;
            default:
                text += byte;
        }
    }
    return text;
}

std::string html_text_with_whole_dates(std::string_view cp437_text) {
    std::string html;
    std::size_t from = 0;
    for (std::size_t at = 0; at < cp437_text.size(); ++at) {
        if (date_at(cp437_text, at)) {
            html += html_text(cp437_text.substr(from, at - from)) + "<span class=\"date\">" +
                    html_text(cp437_text.substr(at, date_length)) + "</span>";
            // In "on 07-04-1994 x" the date is found at 3: `from` becomes 13 and `at` 12, and the
            // loop's increment goes on at 13. Dates are sought in the raw text, before escaping
            // lengthens it.
            from = at + date_length;
            at = from - 1;
        }
    }
    // When the text ends in a date, `from` equals its size, and substr gives an empty rest.
    return html + html_text(cp437_text.substr(from));
}

std::string html_page(const PageHead& head, std::string_view body) {
    return html_page_start(head) + std::string(body) + html_page_end();
}

std::string html_page_start(const PageHead& head) {
    const std::string title = html_text(game_title);
    const std::string subtitle = html_text(head.heading);
    const std::string board = html_text(head.board);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page +=
        "<title>" + title + " " + subtitle + (board.empty() ? "" : " - " + board) + "</title>\n";
    page += "<style>" + std::string(page_style) + "</style>\n</head>\n<body>\n<main>\n";
    page += "<h1>" + title + "</h1>\n";
    if (!board.empty()) {
        page += "<p class=\"board\">at " + board + "</p>\n";
    }
    page += "<h2>" + subtitle + "</h2>\n";
    page += "<p class=\"made\">Made " + html_text(head.made_at) + "</p>\n";
    return page;
}

std::string html_page_end() {
    return "</main>\n</body>\n</html>\n";
}

}  // namespace sandmyre
