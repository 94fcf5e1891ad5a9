// The archive of verified packets, league/packets/: each file kept byte for byte under a name
// that says whose events it carries, so that the hub can answer a heartbeat from the names alone:
//
//   TAG-G.NONCE-FIRST-LAST-DIGEST.lgp     DIGEST: the first 12 hex digits of the bytes' SHA-256
//
// Equal bytes get equal names, so a file met again is known at once; two different packets
// over the same numbers (a broken or dishonest board) are both kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_folder.h"
#include "league/packet.h"

namespace sandmyre::league {

struct StoredPacket {
    std::string name;
    std::string origin;
    Incarnation incarnation;
    SeqRange range;
};

std::string stored_packet_name(const PacketHeader& header, std::string_view bytes);
std::optional<StoredPacket> stored_packet_of_name(std::string_view name);

// The member list as it is sent: members-LIST-DIGEST.lgm.
std::string member_list_file_name(std::uint64_t list_number, std::string_view bytes);

// Every stored packet whose name reads, in the order of origin, incarnation and numbers.
std::vector<StoredPacket> stored_packets(const LeagueFolder& folder);

}  // namespace sandmyre::league
