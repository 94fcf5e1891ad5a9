// The page's frame and its style: the game's white and light red on black. A table of many
// columns turns into one card per row on a narrow screen, each cell with its column's name.
#include "tool/html_page.h"

#include "platform/cp437.h"
#include "records/game_title.h"

namespace sandmyre {

namespace {

constexpr std::string_view page_style = R"(
  body { margin: 0; background: #000; color: #fff; font-family: "DejaVu Sans Mono", monospace; }
  main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
  h1 { color: #f55; font-size: 1.6rem; margin: 0 0 .25rem; }
  h2 { font-size: 1.2rem; margin: 0 0 .5rem; }
  .made { color: #aaa; margin: 0 0 1rem; }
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

}  // namespace

std::string html_text(std::string_view cp437_text) {
    std::string text;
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

std::string html_page(std::string_view heading, std::string_view made_at, std::string_view body) {
    return html_page_start(heading, made_at) + std::string(body) + html_page_end();
}

std::string html_page_start(std::string_view heading, std::string_view made_at) {
    const std::string title = html_text(game_title);
    const std::string subtitle = html_text(heading);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + title + " " + subtitle + "</title>\n";
    page += "<style>" + std::string(page_style) + "</style>\n</head>\n<body>\n<main>\n";
    page += "<h1>" + title + "</h1>\n<h2>" + subtitle + "</h2>\n";
    page += "<p class=\"made\">Made " + html_text(made_at) + "</p>\n";
    return page;
}

std::string html_page_end() {
    return "</main>\n</body>\n</html>\n";
}

}  // namespace sandmyre
