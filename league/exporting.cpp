// The export run.
#include "league/exporting.h"

#include "league/league_board.h"
#include "league/packet_store.h"

namespace sandmyre::league {

namespace {

// This board may write to the league only as an active member whose stream is the newest.
void check_may_export(const LeagueBoard& board) {
    const Member* own = board.members.member(board.config.board);
    if (own == nullptr || !own->active) {
        throw LeagueError{"board " + board.config.board + " is " +
                          (own == nullptr ? "not in" : "retired from") + " member list " +
                          std::to_string(board.members.number) + "; it exports nothing"};
    }
    if (own->address != board.config.address) {
        throw LeagueError{board.config.file_name + ": address " +
                          ftn_address_text(board.config.address) + " is not " +
                          ftn_address_text(own->address) + ", as the member list has it"};
    }
    const auto stream = board.state.boards.find(board.config.board);
    // A board the league has no events of yet passes, which allows its first export. An equal or
    // newer incarnation passes too, and only an older journal is refused.
    if (stream != board.state.boards.end() &&
        board.journal.incarnation < stream->second.incarnation) {
        throw LeagueError{"the league holds this board's events under incarnation " +
                          incarnation_text(stream->second.incarnation) + ", newer than " +
                          incarnation_text(board.journal.incarnation) +
                          " of league/journal; sandtool league join --rebuild draws a newer one"};
    }
}

}  // namespace

ExportReport export_packet(const GameDirectory& game, const LocalTime& now,
                           const BoardNow& board_now) {
    // Held until the function returns, so that the journal and state read below are still the ones
    // being saved at the end.
    const LeagueLock lock(game);
    LeagueBoard board = open_league_board(game, now);
    board.folder.make();
    // Checked before events are numbered, so a refused board uses up no numbers.
    check_may_export(board);
    const SigningKey key = board_key(board);
    const ExportDay day = export_day(board.journal, date_text(now), board.config.snapshot_days);
    Packet packet;
    const std::vector<Headline> headlines =
        new_headlines(board.journal, board_now.headlines).chosen();
    // The holdings are taken before this packet is applied to the state, so the heartbeat does not
    // count the events that travel with it.
    packet.events = export_events(board.journal, board_now.soldiers, headlines, day,
                                  {board.members.number, holdings_of(board.state)});
    PacketHeader& header = packet.header;
    header.league = board.members.league;
    header.season = board.members.season;
    header.origin = board.config.board;
    header.address = board.config.address;
    header.incarnation = board.journal.incarnation;
    // front and back need at least one event. A run with nothing new still has its heartbeat, so a
    // packet is not empty.
    header.range = {packet.events.front().seq, packet.events.back().seq};
    header.day = day.day;
    header.date = day.date;
    // Signed once, after the header is complete. The same bytes are then named, archived and sent,
    // which is what allows the archived file to be sent again unchanged.
    const std::string bytes = signed_packet(packet, key);

    ExportReport report;
    report.packet = stored_packet_name(header, bytes);
    report.range = header.range;
    for (const LeagueEvent& event : packet.events) {
        report.scores += event.kind == EventKind::score ? 1 : 0;
        report.headlines += event.kind == EventKind::news ? 1 : 0;
        if (event.kind == EventKind::snapshot) {
            report.snapshot = true;
            report.snapshot_soldiers = event.soldiers.size();
        }
    }
    // The archive first: from here on this packet is the journal's truth, whatever happens.
    board.folder.write("packets/" + report.packet, bytes);
    // The last headline's day goes into the journal. back() may not be called on an empty list, so
    // 0 is passed when there are no headlines.
    apply_own_packet(board.journal, packet, headlines.empty() ? 0 : headlines.back().day);
    // The board's own events enter the state like those of others. answer_heartbeats passes over
    // packets whose stream the state does not know, so it has to come after this.
    apply_packet(board.state, packet);
    board.heard.heard(board.config.board, board.now);
    for (const std::string& peer : peers_of(board)) {
        send_file(board, peer, report.packet, bytes);
        report.sent_to.push_back(peer);
    }
    if (!board.config.is_hub()) {
        // Runs after the new packet was queued: that packet is now waiting and recorded as sent,
        // so it is not taken for a missing one and queued twice.
        report.resent = answer_heartbeats(board);
    }
    // Comes after all queueing, so that the new packet and those sent again are handed over in one
    // go.
    report.busy = attach_queues(board);
    save_league_board(board);
    report.notes = board.notes;
    return report;
}

}  // namespace sandmyre::league
