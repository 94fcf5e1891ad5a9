// The league's three pages. LEAGUE.DAT is outside input here as well: the league library reads
// it defensively and filters every text, and a file that cannot be read is said so, the call
// going on.
#include "game/league_screens.h"

#include <optional>
#include <string>

#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "league/league_view.h"
#include "platform/door_error.h"
#include "records/money_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::size_t standings_shown = 10;
// Counts only the lines sent through page_line; the heading's lines come on top of it.
constexpr std::size_t lines_a_page = 18;
constexpr std::size_t screen_width = 79;
const std::string page_rule(76, '-');

// Gives no value when the file cannot be read, is refused for its size or does not parse, as long
// as that is reported as a DoorError; other exceptions pass through.
std::optional<league::LeagueView> read_view(Call& call) {
    try {
        return league::read_league_view(
            call.files.read(league::league_view_file_name, league::league_view_size_limit));
    } catch (const DoorError&) {
        return std::nullopt;
    }
}

// Only ever lengthens: a text already wider than its column stays whole and pushes the rest of the
// line to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

std::string board_tag(const std::string& tag) {
    return padded("[" + tag + "]", 11);
}

void page_heading(Call& call, const std::string& title) {
    clear_screen(call);
    // Centres the title in 78 columns: the 11 characters of LEAGUE NEWS get (78 - 11) / 2 = 33
    // blanks before them.
    print_markup(call, "\n{white}{}\n{red}{}\n", std::string((78 - title.size()) / 2, ' ') + title,
                 page_rule);
}

// A line of the page, the page's pause once it is full.
void page_line(Call& call, std::size_t& lines, const std::string& text) {
    print_markup(call, "{white}{}\n", text);
    if (++lines % lines_a_page == 0) {
        wait_for_enter(call);
    }
}

void show_standings(Call& call, const league::LeagueView& view) {
    page_heading(call, "LEAGUE STANDINGS - " + upper_case(view.league) + " SEASON " +
                           std::to_string(view.season));
    print_markup(call, "{cyan}   #  BOARD      SOLDIER                                WEALTH\n");
    // Nothing is sorted here: a soldier's rank is his position in the view, so the order of the
    // file decides it.
    for (std::size_t place = 0; place < view.standings.size() && place < standings_shown; ++place) {
        const league::ViewStanding& standing = view.standings[place];
        const std::string rank = std::to_string(place + 1) + ".";
        const std::string money = format_money(standing.wealth);
        // Right-aligns the rank in four columns: "1." gets two blanks, "10." one. The unsigned 4 -
        // rank.size() holds for ranks up to 999, which standings_shown keeps to. Money of 13
        // characters or more gets no blanks.
        print_markup(call, "{white}{}{}{}{}\n", padded(std::string(4 - rank.size(), ' ') + rank, 6),
                     board_tag(standing.tag), padded(standing.alias, 31),
                     std::string(money.size() < 13 ? 13 - money.size() : 0, ' ') + money);
    }
    // Searches the whole standings, so a soldier in 14th place still learns his rank. Zero means
    // not found, and the first match ends the loop.
    std::size_t rank = 0;
    for (std::size_t place = 0; place < view.standings.size() && rank == 0; ++place) {
        const league::ViewStanding& standing = view.standings[place];
        // The board must match too, as a soldier elsewhere may bear the same alias.
        if (standing.tag == view.board && same_alias(standing.alias, call.records.soldier.alias)) {
            rank = place + 1;
        }
    }
    print_line(call);
    if (rank != 0) {
        print_markup(call, "{cyan}   YOUR LEAGUE RANK: {white}{}{cyan} OF {white}{}\n",
                     std::to_string(rank), std::to_string(view.standings.size()));
    } else {
        print_markup(call,
                     "{cyan}   YOU ARE NOT IN THE LEAGUE STANDINGS YET: THEY GO OUT EACH NIGHT.\n");
    }
    if (!view.made.empty()) {
        print_markup(call, "{white}   AS OF {}\n", view.made);
    }
    wait_for_enter(call);
}

void show_news(Call& call, const league::LeagueView& view) {
    page_heading(call, "LEAGUE NEWS");
    std::size_t lines = 0;
    for (const league::ViewNews& news : view.news) {
        std::string text = "[" + news.tag + "] " + news.text;
        // Long headlines go on over lines of their own, indented.
        while (text.size() > screen_width) {
            std::size_t cut = text.rfind(' ', screen_width);
            // A blank before column 20 is not used. In an unbroken word the last blank would be
            // the indent's own, at 5, and the same text would come back for ever.
            cut = cut == std::string::npos || cut < 20 ? screen_width : cut;
            page_line(call, lines, text.substr(0, cut));
            text = "      " + trim_leading(text.substr(cut));
        }
        page_line(call, lines, text);
    }
    if (view.news.empty()) {
        print_markup(call, "{white}   NO NEWS FROM THE OTHER BOARDS YET.\n");
    }
    wait_for_enter(call);
}

void show_boards(Call& call, const league::LeagueView& view) {
    page_heading(call, "BOARDS OF THE LEAGUE");
    std::size_t lines = 0;
    for (const league::ViewMember& member : view.members) {
        std::string heard = member.as_of.empty() ? "NOT HEARD FROM YET" : "AS OF " + member.as_of;
        // Silence is told only beside a date; a dropped board is marked with or without one.
        if (member.heard == league::BoardHeard::silent && !member.as_of.empty()) {
            heard += " (SILENT)";
        } else if (member.heard == league::BoardHeard::dropped) {
            heard += " (DROPPED)";
        }
        page_line(call, lines, "  " + board_tag(member.tag) + padded(member.name, 36) + heard);
    }
    wait_for_enter(call);
}

}  // namespace

bool in_a_league(Call& call) {
    try {
        return call.files.exists(league::league_view_file_name);
    } catch (const DoorError&) {
        return false;
    }
}

AfterCommand league_screens(Call& call) {
    // Read once, so the three pages agree even if the file is replaced during a pause.
    const std::optional<league::LeagueView> view = read_view(call);
    if (!view) {
        print_markup(call, "\n{red} THE LEAGUE'S PAGES CANNOT BE READ RIGHT NOW.\n");
        return AfterCommand::prompt;
    }
    show_standings(call, *view);
    show_news(call, *view);
    show_boards(call, *view);
    return AfterCommand::prompt;
}

}  // namespace sandmyre
