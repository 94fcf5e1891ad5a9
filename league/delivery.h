// What goes to whom. A packet goes to the hub from a member and to every other member from the
// hub; the hub keeps the season's packets and answers what a heartbeat reports missing by
// sending the archived files again, byte for byte. A packet sent is given time: it is sent again
// only once the receiver has reported twice since without it, so that a packet still on its way
// is not sent twice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "league/league_board.h"
#include "league/packet_store.h"

namespace sandmyre::league {

// Queues the file for the board and notes what was known of the board then.
void send_file(LeagueBoard& board, const std::string& to, const std::string& name,
               std::string_view bytes);

// Whether the board has had time to receive the file since it was last sent to it: it has
// reported two heartbeats since, or begun its stream anew, or it never was sent.
bool has_had_time(const LeagueBoard& board, const std::string& peer, const std::string& name);

// Hands every queue to the mailer; the boards whose outbound stayed busy.
std::vector<std::string> attach_queues(LeagueBoard& board);

// Whether `peer`'s newest heartbeat says it holds every event of the stored packet.
bool peer_holds(const LeagueState& state, const std::string& peer, const StoredPacket& packet);

struct Resent {
    std::string to;
    std::string name;
};

// Sends each peer the stored packets of the current incarnations that its newest heartbeat says
// it lacks and that it has had time to receive: of every board on the hub, of this board alone
// on a member.
std::vector<Resent> answer_heartbeats(LeagueBoard& board);

}  // namespace sandmyre::league
