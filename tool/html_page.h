// One self-contained web page for a BBS's site: UTF-8, the style inline, no script and nothing
// fetched from elsewhere; it reads on a phone as well as on a desktop.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

// A text from the game's files (CP437) as HTML text: in UTF-8, with & < > " ' escaped.
std::string html_text(std::string_view cp437_text);
// The same, each date in it (MM-DD-YYYY) kept on one line: a phone's narrow line would break it
// after a hyphen.
std::string html_text_with_whole_dates(std::string_view cp437_text);

// What heads a page: the page's heading, the date and time it was made, and the name of the BBS
// whose game it is, when the sysop gave one (all CP437).
struct PageHead {
    std::string_view heading;
    std::string_view made_at;
    std::string_view board;
};

// The page: the game's title, the BBS's name, the heading, when it was made and the body (HTML).
std::string html_page(const PageHead& head, std::string_view body);
// The same page around a body written between its two parts, for a body too long to hold.
std::string html_page_start(const PageHead& head);
std::string html_page_end();

}  // namespace sandmyre
