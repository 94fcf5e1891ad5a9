// relay and resend.
#include "league/relaying.h"

#include <algorithm>
#include <set>

#include "league/league_board.h"
#include "league/packet_store.h"

namespace sandmyre::league {

namespace {

// Both runs here take the league lock, open the board, queue files for other boards through
// send_file, and then call attach_queues and save_league_board, in that order. The relay run
// empties the board's relay queue first and then compares heartbeats with what is in force, so the
// second step sees what the first has queued. The resend run picks packets from the archive by
// origin, number and incarnation instead. Errors in the request are thrown before anything is
// queued.
std::string members_file_name(const LeagueBoard& board) {
    return member_list_file_name(board.members.number, board.member_list_bytes);
}

// A member whose newest heartbeat names an older member list than the one in force here.
bool lacks_member_list(const LeagueBoard& board, const std::string& peer) {
    const auto stream = board.state.boards.find(peer);
    return stream != board.state.boards.end() && stream->second.heartbeat_seq != 0 &&
           stream->second.heartbeat_list < board.members.number;
}

void send_member_list(LeagueBoard& board, const std::string& peer, RelayReport& report) {
    send_file(board, peer, members_file_name(board), board.member_list_bytes);
    report.member_lists_to.push_back(peer);
}

}  // namespace

RelayReport relay_packets(const GameDirectory& game, const LocalTime& now) {
    const LeagueLock lock(game);
    LeagueBoard board = open_league_board(game, now);
    if (!board.config.is_hub()) {
        throw LeagueError{"relay is the hub's run; the hub of this board is " + board.config.hub};
    }
    board.folder.make();
    RelayReport report;
    const std::vector<std::string> peers = peers_of(board);
    for (const std::string& marker : board.relay_queue) {
        // The queue mixes two sorts of marker: the word "members" for a new member list, and
        // packet names. A marker that is neither is passed over.
        if (marker == "members") {
            for (const std::string& peer : peers) {
                send_member_list(board, peer, report);
            }
        } else if (const std::optional<StoredPacket> packet = stored_packet_of_name(marker)) {
            const std::optional<std::string> bytes =
                board.folder.read("packets/" + marker, largest_document);
            // A packet that cannot be read from the archive is left out of both counts, and the
            // run goes on with the next marker.
            if (bytes) {
                ++report.relayed;
                for (const std::string& peer : peers) {
                    // The origin made this packet, so it gets no copy back. With four peers, one
                    // of them the origin, a packet adds 1 to relayed and 3 to copies.
                    if (peer != packet->origin) {
                        send_file(board, peer, marker, *bytes);
                        ++report.copies;
                    }
                }
            }
        }
    }
    // Cleared in memory here; save_league_board below must follow for the emptied queue to last.
    board.relay_queue.clear();
    // Taken after the loop above, so that a list queued there is not queued a second time below.
    const Outbound outbound = board.outbound();
    for (const std::string& peer : peers) {
        const std::vector<std::string> waiting = outbound.waiting(destination_of(board, peer));
        const std::string list = members_file_name(board);
        const bool list_waiting = std::find(waiting.begin(), waiting.end(), list) != waiting.end();
        // All three must hold before the list goes out again: it is not still waiting for this
        // peer, has_had_time agrees, and the peer's own heartbeat shows an older list. Without the
        // first two, every run would queue another copy until a newer heartbeat came in.
        if (!list_waiting && has_had_time(board, peer, list) && lacks_member_list(board, peer)) {
            send_member_list(board, peer, report);
        }
    }
    report.resent = answer_heartbeats(board);
    report.busy = attach_queues(board);
    save_league_board(board);
    report.notes = board.notes;
    return report;
}

ResendReport resend_packets(const GameDirectory& game, const LocalTime& now,
                            const ResendRequest& request) {
    const LeagueLock lock(game);
    LeagueBoard board = open_league_board(game, now);
    board.folder.make();
    // On the hub this default is the hub itself, which the next check refuses, so a resend there
    // must name its board.
    const std::string to = request.to.value_or(board.config.hub);
    if (to == board.config.board) {
        throw LeagueError{"this board is " + to + "; --to names the board to send to"};
    }
    if (!board.config.is_hub() && to != board.config.hub) {
        throw LeagueError{"a member sends only to its hub, " + board.config.hub};
    }
    const Destination destination = destination_of(board, to);
    const std::vector<std::string> waiting_names = board.outbound().waiting(destination);
    const std::set<std::string> waiting(waiting_names.begin(), waiting_names.end());
    // An empty origin stands for every board; a member left to its default sends its own packets
    // alone.
    const std::string origin =
        request.origin.value_or(board.config.is_hub() ? "" : board.config.board);
    ResendReport report;
    for (const StoredPacket& packet : stored_packets(board.folder)) {
        const auto stream = board.state.boards.find(packet.origin);
        // The number test uses the end of the packet's range: with from at 10, a packet of 5 to 9
        // is skipped and one of 8 to 12 goes out whole. Packets of another incarnation than the
        // stream's present one stay in the archive, as their numbers belong to a different run of
        // events.
        if ((!origin.empty() && packet.origin != origin) || packet.origin == to ||
            packet.range.last < request.from || stream == board.state.boards.end() ||
            stream->second.incarnation != packet.incarnation) {
            continue;
        }
        if (waiting.contains(packet.name)) {
            ++report.still_waiting;
            continue;
        }
        const std::optional<std::string> bytes =
            board.folder.read("packets/" + packet.name, largest_document);
        if (bytes) {
            send_file(board, to, packet.name, *bytes);
            report.resent.push_back({to, packet.name});
        }
    }
    report.busy = attach_queues(board);
    save_league_board(board);
    return report;
}

}  // namespace sandmyre::league
