// The status of every board.
#include "league/status.h"

#include <algorithm>

#include "league/league_board.h"

namespace sandmyre::league {

namespace {

// Gathers one report on the league as this board sees it: its own settings and counters, the files
// set aside, and a row for each member on the list. The board is opened under the league lock,
// held until the report is done, and is const, so nothing is changed or saved. Each row joins the
// member list with the stream state, the heard times, the view and the outbound queue. Files
// ending in ".why" are left out of the folder counts, so a file and its ".why" count as one.
std::size_t files_in(const LeagueBoard& board, std::string_view folder) {
    const std::vector<std::string> names = board.folder.names_in(folder);
    return static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [](const auto& name) { return !name.ends_with(".why"); }));
}

}  // namespace

LeagueStatus league_status(const GameDirectory& game, const LocalTime& now) {
    const LeagueLock lock(game);
    const LeagueBoard board = open_league_board(game, now);
    LeagueStatus status;
    status.league = board.members.league;
    status.season = board.members.season;
    status.member_list = board.members.number;
    status.board = board.config.board;
    status.hub = board.config.hub;
    status.incarnation = incarnation_text(board.journal.incarnation);
    status.next_seq = board.journal.next_seq;
    status.state_digest = "sha256:" + sha256_hex(league_state_text(board.state));
    status.quarantined = files_in(board, "quarantine");
    status.kept_aside = files_in(board, "later");
    status.dropped = files_in(board, "dropped");
    status.notes = board.notes;
    // The view and the queues are built once, before the loop, and searched again for each member.
    const LeagueView view = league_view_of(board);
    const Outbound outbound = board.outbound();
    for (const Member& member : board.members.members) {
        BoardStatus row;
        row.tag = member.tag;
        row.name = member.name;
        row.active = member.active;
        row.hub = member.tag == board.config.hub;
        row.this_board = member.tag == board.config.board;
        const auto stream = board.state.boards.find(member.tag);
        // A member with no stream yet keeps the row's default values.
        if (stream != board.state.boards.end()) {
            // With 1 to 5 and 8 held, last is 8 and contiguous is 5. If the highest known number
            // is 10, the holes are 6 to 7 and 9 to 10, so numbers past the last one held are
            // reported too.
            row.last = stream->second.held.highest();
            row.contiguous = stream->second.held.contiguous();
            row.holes =
                stream->second.held.holes(highest_known(board.state, member.tag, board.config.hub));
            row.day = stream->second.day;
            row.date = stream->second.date;
        }
        if (const Moment* heard = board.heard.last_heard(member.tag)) {
            row.heard = *heard;
        }
        const auto shown =
            std::find_if(view.members.begin(), view.members.end(),
                         [&](const ViewMember& seen) { return seen.tag == member.tag; });
        // A member that the view does not show is reported as dropped.
        row.heard_state = shown == view.members.end() ? BoardHeard::dropped : shown->heard;
        // This board sends nothing to itself, so its own row shows no waiting files.
        if (!row.this_board) {
            for (const std::string& name : outbound.waiting({member.tag, member.address})) {
                ++row.waiting;
                // A file without a sent record still counts as waiting but adds no age.
                if (const SentRecord* sent = board.sent.find(member.tag, name)) {
                    const std::int64_t age = board.now.seconds - sent->queued_at;
                    // Keeps the largest age: 30 and then 90 seconds give 90. Starting from 0 also
                    // turns a negative age, as after the clock was set back, into 0.
                    row.oldest_waiting_age = std::max(row.oldest_waiting_age.value_or(0), age);
                }
            }
        }
        status.boards.push_back(std::move(row));
    }
    return status;
}

}  // namespace sandmyre::league
