// The league in the score bulletins: when this board plays in a league, the web page and the
// JSON of `sandtool scores` add the league's standings across its boards, read from LEAGUE.DAT
// as the league's runs last wrote it.
#pragma once

#include <optional>
#include <string>

#include "league/league_view.h"
#include "platform/files.h"

namespace sandmyre {

// The view, when the game directory holds one that reads.
std::optional<league::LeagueView> board_league_view(const GameDirectory& game);

// A section for the page's body: the standings and the boards with when each was last heard.
std::string league_standings_html(const league::LeagueView& view);
// The league as one JSON object: its id, season, this board, when the view was made, the
// standings and the boards.
std::string league_json(const league::LeagueView& view);

}  // namespace sandmyre
