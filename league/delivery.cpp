// Sending, and answering heartbeats.
#include "league/delivery.h"

#include <algorithm>
#include <set>

namespace sandmyre::league {

namespace {

// A receiver has reported this many heartbeats since a packet was sent before it is sent again.
constexpr std::uint64_t heartbeats_of_patience = 2;

// Finds what the peer's newest heartbeat says of the origin's events. Null means either that the
// peer has no stream here or that its heartbeat does not name the origin, and peer_holds takes
// both as not holding. The pointer leads into the state and must not be kept across a change to
// it.
const Holding* holding_of(const LeagueState& state, const std::string& peer,
                          const std::string& origin) {
    const auto stream = state.boards.find(peer);
    if (stream == state.boards.end()) {
        return nullptr;
    }
    const auto found =
        std::find_if(stream->second.heartbeat.begin(), stream->second.heartbeat.end(),
                     [&](const Holding& holding) { return holding.board == origin; });
    return found == stream->second.heartbeat.end() ? nullptr : &*found;
}

}  // namespace

bool has_had_time(const LeagueBoard& board, const std::string& peer, const std::string& name) {
    const SentRecord* sent = board.sent.find(peer, name);
    if (sent == nullptr) {
        return true;
    }
    const auto stream = board.state.boards.find(peer);
    // Sent, but nothing is known of the receiver yet: there is no heartbeat to judge by, so the
    // file is given more time.
    if (stream == board.state.boards.end()) {
        return false;
    }
    // A file sent when the receiver's heartbeat was 5 waits at 6 and may go again from 7 on. If
    // the receiver was unknown at sending, the recorded incarnation is empty and differs from any
    // real one, so its first stream ends the wait.
    return sent->their_incarnation != stream->second.incarnation ||
           stream->second.heartbeat_seq >= sent->their_heartbeat + heartbeats_of_patience;
}

void send_file(LeagueBoard& board, const std::string& to, const std::string& name,
               std::string_view bytes) {
    // Queued before it is recorded: if queueing throws, no record is left to claim that the file
    // was sent.
    board.outbound().queue(destination_of(board, to), name, bytes);
    SentRecord record;
    record.queued_at = board.now.seconds;
    const auto stream = board.state.boards.find(to);
    if (stream != board.state.boards.end()) {
        record.their_incarnation = stream->second.incarnation;
        record.their_heartbeat = stream->second.heartbeat_seq;
    }
    // A repeated send replaces the earlier record, so the wait starts again from the latest one.
    board.sent.record(to, name, record);
}

std::vector<std::string> attach_queues(LeagueBoard& board) {
    std::vector<std::string> busy;
    const Outbound outbound = board.outbound();
    for (const std::string& tag : board.folder.names_in("outbox")) {
        const Member* member = board.members.member(tag);
        // A queue whose tag is not in the member list is left as it is, since there is no address
        // for it. Retired members are still in the list, so their queues are handed over too.
        if (member != nullptr && !outbound.attach({member->tag, member->address})) {
            busy.push_back(tag);
        }
    }
    // A binkley outbound also names again files whose lines were lost.
    for (const std::string& tag : board.folder.names_in("attached")) {
        const Member* member = board.members.member(tag);
        // A board found busy in the first pass is not tried again, which also keeps its tag from
        // being listed twice.
        if (member != nullptr && std::find(busy.begin(), busy.end(), tag) == busy.end() &&
            !outbound.attach({member->tag, member->address})) {
            busy.push_back(tag);
        }
    }
    return busy;
}

bool peer_holds(const LeagueState& state, const std::string& peer, const StoredPacket& packet) {
    const Holding* holding = holding_of(state, peer, packet.origin);
    // Event numbers mean something only within one incarnation, so a holding of another stream
    // proves nothing. For a packet of events 5 to 8, a highest of 7 is already too low.
    if (holding == nullptr || holding->incarnation != packet.incarnation ||
        holding->highest < packet.range.last) {
        return false;
    }
    return std::none_of(holding->holes.begin(), holding->holes.end(), [&](const SeqRange& hole) {
        // Two ranges touch when each begins no later than the other ends. Events 5 to 8 are
        // missing something if there is a hole 8 to 9, but not if the hole is 9 to 9.
        return hole.first <= packet.range.last && packet.range.first <= hole.last;
    });
}

std::vector<Resent> answer_heartbeats(LeagueBoard& board) {
    std::vector<Resent> resent;
    const std::vector<StoredPacket> archive = stored_packets(board.folder);
    const Outbound outbound = board.outbound();
    for (const std::string& peer : peers_of(board)) {
        const auto peer_stream = board.state.boards.find(peer);
        if (peer_stream == board.state.boards.end() || peer_stream->second.heartbeat_seq == 0) {
            continue;  // nothing heard of it yet: its first heartbeat says what it lacks
        }
        const Destination destination = destination_of(board, peer);
        const std::vector<std::string> waiting_names = outbound.waiting(destination);
        const std::set<std::string> waiting(waiting_names.begin(), waiting_names.end());
        for (const StoredPacket& packet : archive) {
            const auto origin = board.state.boards.find(packet.origin);
            const bool ours_to_answer =
                board.config.is_hub() || packet.origin == board.config.board;
            // A peer is not sent its own packets back, and packets of a stream that has since
            // begun anew are no longer offered.
            if (!ours_to_answer || packet.origin == peer || origin == board.state.boards.end() ||
                origin->second.incarnation != packet.incarnation) {
                continue;
            }
            if (peer_holds(board.state, peer, packet)) {
                // Once the peer reports the packet held, its record has done its work. Dropping it
                // keeps the book down to sends not yet confirmed.
                board.sent.forget(peer, packet.name);
                continue;
            }
            // A file still in the queue will go out by itself, so it is not queued twice however
            // many heartbeats have passed.
            if (waiting.contains(packet.name) || !has_had_time(board, peer, packet.name)) {
                continue;
            }
            const std::optional<std::string> bytes =
                board.folder.read("packets/" + packet.name, largest_document);
            // When the archived file cannot be had, nothing is recorded as sent, so a later run
            // tries again.
            if (bytes) {
                send_file(board, peer, packet.name, *bytes);
                resent.push_back({peer, packet.name});
            }
        }
    }
    return resent;
}

}  // namespace sandmyre::league
