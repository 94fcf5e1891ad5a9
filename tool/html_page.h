// One self-contained web page for a BBS's site: UTF-8, the style inline, no script and nothing
// fetched from elsewhere; it reads on a phone as well as on a desktop.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

// A text from the game's files (CP437) as HTML text: in UTF-8, with & < > " ' escaped.
std::string html_text(std::string_view cp437_text);

// The page: the game's title, the heading, the date and time it was made and the body (HTML).
std::string html_page(std::string_view heading, std::string_view made_at, std::string_view body);
// The same page around a body written between its two parts, for a body too long to hold.
std::string html_page_start(std::string_view heading, std::string_view made_at);
std::string html_page_end();

}  // namespace sandmyre
