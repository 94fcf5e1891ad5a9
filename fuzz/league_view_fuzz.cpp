// LEAGUE.DAT as the door reads it, whoever wrote it: reading never crashes, nothing it keeps
// holds a control character, and what it keeps is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "league/league_text.h"
#include "league/league_view.h"

namespace {

// Nothing the filter for shown texts would take out.
bool shows_safely(std::string_view text) {
    return sandmyre::league::shown_text(text, text.size()) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre::league;
    const std::optional<LeagueView> view =
        read_league_view(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!view) {
        return 0;
    }
    bool safe = shows_safely(view->league) && shows_safely(view->board) && shows_safely(view->made);
    for (const ViewMember& member : view->members) {
        safe = safe && shows_safely(member.tag) && shows_safely(member.name) &&
               shows_safely(member.as_of);
    }
    for (const ViewStanding& standing : view->standings) {
        safe = safe && shows_safely(standing.tag) && shows_safely(standing.alias);
    }
    for (const ViewNews& news : view->news) {
        safe = safe && shows_safely(news.tag) && shows_safely(news.text);
    }
    if (!safe) {
        std::abort();
    }
    const std::optional<LeagueView> again = read_league_view(league_view_text(*view));
    if (!again || !(*again == *view)) {
        std::abort();
    }
    return 0;
}
