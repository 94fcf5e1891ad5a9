// LEAGUE.DAT written and read.
#include "league/league_view.h"

#include <charconv>
#include <cmath>

#include "league/league_text.h"

namespace sandmyre::league {

namespace {

// What one view may hold, so that no file can make the door hold more.
constexpr std::size_t most_members = 1000;
// These caps are checked by the readers below: a line past its cap is passed over like an
// unreadable one, so the rest of the file still counts.
constexpr std::size_t most_standings = 100000;
constexpr std::size_t most_news = 10000;
// Texts are cut to what a screen line can show.
constexpr std::size_t longest_name = 60;
constexpr std::size_t longest_alias = 30;
constexpr std::size_t longest_news = 400;
constexpr std::size_t longest_tag = 8;
// Wealth beyond this, positive or negative, is refused by wealth_of_field.
constexpr double largest_wealth = 1e15;

// The order matters: a control byte travels as %XX (ESC as %1B), so the filter has to see the
// decoded text. The limit therefore counts decoded bytes, not the longer token.
std::optional<std::string> shown_token(std::string_view token, std::size_t limit) {
    std::optional<std::string> text = text_of_token(token);
    if (!text) {
        return std::nullopt;
    }
    return shown_text(*text, limit);
}

// Found by asking heard_word for each state's word, so writer and reader share one spelling. A new
// state has to be added both to this list and to heard_word, or its member lines are passed over.
std::optional<BoardHeard> heard_of(std::string_view word) {
    for (const BoardHeard heard : {BoardHeard::heard, BoardHeard::silent, BoardHeard::dropped}) {
        if (heard_word(heard) == word) {
            return heard;
        }
    }
    return std::nullopt;
}

// An empty date becomes "-" here, where token_of alone would give "%".
std::string date_field(std::string_view date) {
    return date.empty() ? "-" : token_of(date);
}

std::optional<std::string> date_of_field(std::string_view field) {
    // 10 is the length of MM-DD-YYYY.
    return field == "-" ? std::optional<std::string>(std::string()) : shown_token(field, 10);
}

using Fields = std::vector<std::string_view>;

// Both values are read before either is stored, so a bad line leaves the view as it was. A second
// good league line replaces the first.
bool read_league(const Fields& fields, LeagueView& view) {
    const std::optional<std::string> league = shown_token(fields[1], 32);
    const std::optional<std::uint64_t> season = whole_number_field(fields[2]);
    if (!league || !season) {
        return false;
    }
    view.league = *league;
    view.season = *season;
    return true;
}

bool read_board(const Fields& fields, LeagueView& view) {
    std::optional<std::string> board = shown_token(fields[1], longest_tag);
    // A token that does not decode leaves the tag empty, even over an earlier good one. With no
    // good board line after it, read_league_view then returns nothing.
    view.board = board.value_or("");
    return board.has_value();
}

bool read_made(const Fields& fields, LeagueView& view) {
    // 19 is the length of MM-DD-YYYY HH:MM:SS once decoded; in the file the blank in it is %20.
    std::optional<std::string> made = shown_token(fields[1], 19);
    view.made = made.value_or("");
    return made.has_value();
}

bool read_member(const Fields& fields, LeagueView& view) {
    std::optional<std::string> tag = shown_token(fields[1], longest_tag);
    const std::optional<BoardHeard> heard = heard_of(fields[2]);
    const std::optional<std::uint64_t> day = whole_number_field(fields[3]);
    std::optional<std::string> as_of = date_of_field(fields[4]);
    std::optional<std::string> name = shown_token(fields[5], longest_name);
    // One bad field refuses the whole line, so no half-filled member gets into the view.
    if (!tag || !heard || !day || !as_of || !name || view.members.size() >= most_members) {
        return false;
    }
    view.members.push_back({std::move(*tag), *heard, *day, std::move(*as_of), std::move(*name)});
    return true;
}

bool read_standing(const Fields& fields, LeagueView& view) {
    std::optional<std::string> tag = shown_token(fields[1], longest_tag);
    const std::optional<double> wealth = wealth_of_field(fields[2]);
    const std::optional<std::uint64_t> army = whole_number_field(fields[3]);
    std::optional<std::string> alias = shown_token(fields[4], longest_alias);
    // The bound is tested on the 64-bit number, before the cast, so the value fits an int. Numbers
    // outside 1 to 5 are let through up to 9 and mean no army.
    if (!tag || !wealth || !army || *army > 9 || !alias ||
        view.standings.size() >= most_standings) {
        return false;
    }
    view.standings.push_back(
        {std::move(*tag), *wealth, static_cast<int>(*army), std::move(*alias)});
    return true;
}

bool read_news(const Fields& fields, LeagueView& view) {
    std::optional<std::string> tag = shown_token(fields[1], longest_tag);
    std::optional<std::string> text = shown_token(fields[2], longest_news);
    if (!tag || !text || view.news.size() >= most_news) {
        return false;
    }
    view.news.push_back({std::move(*tag), std::move(*text)});
    return true;
}

// The lines a view holds after its first: the first field, how many fields in all, the reader.
struct ViewLine {
    std::string_view kind;
    // Counts the kind word too: "news TAG TEXT" is 3. The readers index their fields without a
    // check of their own, so this number has to cover the highest index they use.
    std::size_t fields;
    bool (*read)(const Fields& fields, LeagueView& view);
};

constexpr ViewLine view_lines[] = {
    {"league", 3, read_league}, {"board", 2, read_board},       {"made", 2, read_made},
    {"member", 6, read_member}, {"standing", 5, read_standing}, {"news", 3, read_news},
};

// One line read into the view; false when the line is not one the view knows.
bool read_view_line(const Fields& fields, LeagueView& view) {
    for (const ViewLine& line : view_lines) {
        if (line.kind == fields.front()) {
            // The count is compared before the reader is called; && keeps a short line from being
            // indexed past its end.
            return fields.size() == line.fields && line.read(fields, view);
        }
    }
    return false;
}

}  // namespace

// These words are part of the file format: league_view_text writes them and heard_of matches
// against them. A value outside the enum reads as "heard".
std::string_view heard_word(BoardHeard heard) {
    switch (heard) {
        case BoardHeard::silent:
            return "silent";
        case BoardHeard::dropped:
            return "dropped";
        default:
            return "heard";
    }
}

std::string wealth_field(double wealth) {
    char text[32];
    // Without a format or precision, to_chars gives the shortest text that reads back to the same
    // double, whatever the locale. The longest such text is 24 characters, so 32 are enough; no
    // terminating zero is written, hence the length from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, wealth);
    return std::string(text, result.ptr);
}

std::optional<double> wealth_of_field(std::string_view field) {
    double wealth = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), wealth);
    // from_chars stops at the first character it cannot use, so "12x" would read as 12 without the
    // test on `end`. It also takes "inf" and "nan", which isfinite turns away.
    if (field.empty() || error != std::errc() || end != field.data() + field.size() ||
        !std::isfinite(wealth) || std::fabs(wealth) > largest_wealth) {
        return std::nullopt;
    }
    return wealth;
}

// Texts are written whole and unfiltered; cutting and filtering happen on reading. A view with a
// longer alias, say, does not read back equal.
std::string league_view_text(const LeagueView& view) {
    std::string text = std::string(league_view_magic) + "\n";
    text += "league " + token_of(view.league) + " " + std::to_string(view.season) + "\n";
    text += "board " + token_of(view.board) + "\n";
    text += "made " + token_of(view.made) + "\n";
    for (const ViewMember& member : view.members) {
        text += "member " + token_of(member.tag) + " " + std::string(heard_word(member.heard)) +
                " " + std::to_string(member.day) + " " + date_field(member.as_of) + " " +
                token_of(member.name) + "\n";
    }
    for (const ViewStanding& standing : view.standings) {
        text += "standing " + token_of(standing.tag) + " " + wealth_field(standing.wealth) + " " +
                std::to_string(standing.army) + " " + token_of(standing.alias) + "\n";
    }
    for (const ViewNews& news : view.news) {
        text += "news " + token_of(news.tag) + " " + token_of(news.text) + "\n";
    }
    return text;
}

std::optional<LeagueView> read_league_view(std::string_view bytes) {
    const std::size_t first_end = bytes.find('\n');
    // The first line has to match to the byte and end in LF, so a CR before the LF already makes
    // it no view.
    if (first_end == std::string_view::npos || bytes.substr(0, first_end) != league_view_magic) {
        return std::nullopt;
    }
    LeagueView view;
    bool has_league = false;
    for (std::size_t start = first_end + 1; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            // A last line without LF is read as well; start then becomes size + 1 and ends the
            // loop.
            end = bytes.size();
        }
        const std::optional<std::vector<std::string_view>> fields =
            line_fields(bytes.substr(start, end - start));
        // A line that fails is skipped without ending the read.
        if (fields && read_view_line(*fields, view)) {
            has_league = has_league || fields->front() == "league";
        }
        start = end + 1;
    }
    // The league line and a tag that is not empty are the least a view needs; a missing `made`, or
    // no members, standings or news, is accepted.
    if (!has_league || view.board.empty()) {
        return std::nullopt;
    }
    return view;
}

}  // namespace sandmyre::league
