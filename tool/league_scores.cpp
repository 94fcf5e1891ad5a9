// The league's standings as HTML and JSON.
#include "tool/league_scores.h"

#include <vector>

#include "records/armies.h"
#include "records/money_text.h"
#include "tool/html_page.h"
#include "tool/json_text.h"

namespace sandmyre {

namespace {

// Puts label and html into the markup as they stand, so a caller must pass any text from the view
// through html_text first; the labels here are all literals. For example, cell("Place", "1", true)
// gives <td class="number" data-label="Place">1</td>.
std::string cell(std::string_view label, const std::string& html, bool number = false) {
    return std::string("<td") + (number ? " class=\"number\"" : "") + " data-label=\"" +
           std::string(label) + "\">" + html + "</td>";
}

// An empty as_of drops the day as well, whatever member.day holds. The result is plain text, which
// the caller still has to escape.
std::string as_of_text(const league::ViewMember& member) {
    return member.as_of.empty() ? "nothing yet"
                                : member.as_of + " (day " + std::to_string(member.day) + ")";
}

}  // namespace

// A missing file is an ordinary case and gives nullopt before any read is tried. For a file that
// exists, the result is whatever read_league_view makes of its contents.
std::optional<league::LeagueView> board_league_view(const GameDirectory& game) {
    if (!game.exists(league::league_view_file_name)) {
        return std::nullopt;
    }
    return league::read_league_view(
        game.read(league::league_view_file_name, league::league_view_size_limit));
}

std::string league_standings_html(const league::LeagueView& view) {
    std::string body = "<h2>League " + html_text(view.league) + ", season " +
                       std::to_string(view.season) + "</h2>\n";
    body +=
        "<table>\n<thead><tr><th>#</th><th>Board</th><th>Soldier</th><th>Army</th>"
        "<th>Wealth</th></tr></thead>\n<tbody>\n";
    // Places are only row numbers: the view's order is kept without sorting, and two soldiers of
    // equal wealth still get successive places.
    int place = 0;
    for (const league::ViewStanding& standing : view.standings) {
        body += "<tr>" + cell("Place", std::to_string(++place), true) +
                cell("Board", html_text(standing.tag)) +
                cell("Soldier", html_text(standing.alias)) +
                cell("Army", html_text(army_name_of(standing.army))) +
                cell("Wealth", html_text(format_money(standing.wealth)), true) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n";
    body +=
        "<table>\n<thead><tr><th>Board</th><th>Name</th><th>As of</th><th>Heard</th></tr></thead>"
        "\n<tbody>\n";
    // The second table has a row for each member of the view, even one with no date yet, whose
    // cell then says "nothing yet".
    for (const league::ViewMember& member : view.members) {
        body += "<tr>" + cell("Board", html_text(member.tag)) +
                cell("Name", html_text(member.name)) +
                cell("As of", html_text(as_of_text(member))) +
                cell("Heard", html_text(league::heard_word(member.heard))) + "</tr>\n";
    }
    body += "</tbody>\n</table>\n";
    return body;
}

// Each value handed to json_object is already JSON text, so strings must go through json_string
// while numbers go in bare.
std::string league_json(const league::LeagueView& view) {
    std::vector<std::string> standings;
    // Counted as in the HTML table, from 1 in the view's order, so both outputs give a soldier the
    // same place.
    std::size_t place = 0;
    for (const league::ViewStanding& standing : view.standings) {
        standings.push_back(json_object({{"place", std::to_string(++place)},
                                         {"board", json_string(standing.tag)},
                                         {"alias", json_string(standing.alias)},
                                         {"army", std::to_string(standing.army)},
                                         {"army_name", json_string(army_name_of(standing.army))},
                                         {"wealth", json_number(standing.wealth)}}));
    }
    std::vector<std::string> boards;
    for (const league::ViewMember& member : view.members) {
        // An empty as_of becomes a bare null rather than an empty string, but day is written even
        // then.
        boards.push_back(
            json_object({{"board", json_string(member.tag)},
                         {"name", json_string(member.name)},
                         {"day", std::to_string(member.day)},
                         {"as_of", member.as_of.empty() ? "null" : json_string(member.as_of)},
                         {"heard", json_string(league::heard_word(member.heard))}}));
    }
    // The board and made values appear only here; the HTML section leaves them out.
    return json_object({{"league", json_string(view.league)},
                        {"season", std::to_string(view.season)},
                        {"board", json_string(view.board)},
                        {"made", json_string(view.made)},
                        {"standings", json_inline_array(standings)},
                        {"boards", json_inline_array(boards)}});
}

}  // namespace sandmyre
