// LEAGUE.DAT, the league as the door shows it: written by sandtool from the league's verified
// state after every import and export, read by the door's league command and by sandtool's score
// bulletins. The door only reads it, and reads it as outside input: lines it cannot read are
// passed over, every text is filtered (league_text.h) and cut, and a file it cannot read at all
// is no league.
//
// A text file of lines ended by LF, fields separated by single blanks, texts as tokens:
//
//   SANDMYRE LEAGUE VIEW 1                       the first line, exactly
//   league ID SEASON                             the league and its season
//   board TAG                                    this board's tag
//   made WHEN                                    when sandtool wrote it (MM-DD-YYYY HH:MM:SS)
//   member TAG HEARD DAY DATE NAME               a board: heard, silent or dropped by this
//                                                board's clock; its own day and date, as of its
//                                                newest events ("-" for none yet); its name
//   standing TAG WEALTH ARMY ALIAS               a soldier, the richest first
//   news TAG TEXT                                a headline of another board, as it is shown
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre::league {

inline constexpr std::string_view league_view_file_name = "LEAGUE.DAT";
inline constexpr std::string_view league_view_magic = "SANDMYRE LEAGUE VIEW 1";
// A view of the largest league is a few hundred kilobytes.
inline constexpr std::size_t league_view_size_limit = std::size_t{4} * 1024 * 1024;

// How a board reads by this board's clock.
enum class BoardHeard { heard, silent, dropped };

struct ViewMember {
    std::string tag;
    BoardHeard heard = BoardHeard::heard;
    std::uint64_t day = 0;  // its own day counter; 0 before its first events
    std::string as_of;      // MM-DD-YYYY of its newest events, empty before the first
    std::string name;

    friend bool operator==(const ViewMember&, const ViewMember&) = default;
};

struct ViewStanding {
    std::string tag;
    double wealth = 0;  // money plus bank, as the scores rank it
    int army = 0;       // 1 to 5, else none
    std::string alias;

    friend bool operator==(const ViewStanding&, const ViewStanding&) = default;
};

struct ViewNews {
    std::string tag;
    std::string text;

    friend bool operator==(const ViewNews&, const ViewNews&) = default;
};

struct LeagueView {
    std::string league;
    std::uint64_t season = 0;
    std::string board;
    std::string made;  // "MM-DD-YYYY HH:MM:SS"
    std::vector<ViewMember> members;
    std::vector<ViewStanding> standings;  // richest first
    std::vector<ViewNews> news;           // in the order they are shown

    friend bool operator==(const LeagueView&, const LeagueView&) = default;
};

std::string league_view_text(const LeagueView& view);
// Nothing when the bytes are no view this version reads.
std::optional<LeagueView> read_league_view(std::string_view bytes);

std::string_view heard_word(BoardHeard heard);

// A wealth as the league's files write it: the shortest decimal text that reads back the same.
std::string wealth_field(double wealth);
// A finite wealth of at most 10^15 either way; nothing else.
std::optional<double> wealth_of_field(std::string_view field);

}  // namespace sandmyre::league
