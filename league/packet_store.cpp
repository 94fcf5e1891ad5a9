// The archive's names.
#include "league/packet_store.h"

#include <algorithm>
#include <tuple>

#include "league/league_text.h"
#include "league/outbound.h"
#include "league/signature.h"

namespace sandmyre::league {

namespace {

// Builds the archive's file names from a packet's header and a digest of its bytes, and reads them
// back, so that origin, incarnation and numbers are known without opening a file. stored_packets
// lists the folder, passes each name through stored_packet_of_name, leaves out those that do not
// read and sorts the rest. Writer and reader must agree on the five parts, the '-' between them
// and this digest length.
constexpr std::size_t digest_digits = 12;

}  // namespace

std::string stored_packet_name(const PacketHeader& header, std::string_view bytes) {
    return header.origin + "-" + incarnation_text(header.incarnation) + "-" +
           std::to_string(header.range.first) + "-" + std::to_string(header.range.last) + "-" +
           sha256_hex(bytes).substr(0, digest_digits) + std::string(packet_file_suffix);
}

// Splitting at '-' works because neither a tag, an incarnation nor a number contains one. The
// digest is checked for its length only.
std::optional<StoredPacket> stored_packet_of_name(std::string_view name) {
    if (!name.ends_with(packet_file_suffix)) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(0, name.size() - packet_file_suffix.size());
    std::vector<std::string_view> parts;
    // Cuts off one part per dash; what remains after the last dash is the digest, added below.
    for (std::size_t dash; (dash = rest.find('-')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, dash));
        rest.remove_prefix(dash + 1);
    }
    parts.push_back(rest);
    // The count is tested first, so the parts can be indexed from here on.
    if (parts.size() != 5 || !is_board_tag(parts[0]) || parts[4].size() != digest_digits) {
        return std::nullopt;
    }
    const std::optional<Incarnation> incarnation = incarnation_of(parts[1]);
    const std::optional<std::uint64_t> first = whole_number_field(parts[2]);
    const std::optional<std::uint64_t> last = whole_number_field(parts[3]);
    if (!incarnation || !first || !last || *first == 0 || *last < *first) {
        return std::nullopt;
    }
    return StoredPacket{std::string(name), std::string(parts[0]), *incarnation, {*first, *last}};
}

// The digest keeps two lists with the same number but different bytes under separate names.
std::string member_list_file_name(std::uint64_t list_number, std::string_view bytes) {
    return "members-" + std::to_string(list_number) + "-" +
           sha256_hex(bytes).substr(0, digest_digits) + std::string(members_file_suffix);
}

std::vector<StoredPacket> stored_packets(const LeagueFolder& folder) {
    std::vector<StoredPacket> packets;
    for (const std::string& name : folder.names_in("packets")) {
        if (std::optional<StoredPacket> packet = stored_packet_of_name(name)) {
            packets.push_back(std::move(*packet));
        }
    }
    // The name settles ties between packets starting at the same number, so the order does not
    // depend on how the folder lists them. It compares as text: a range 5-10 sorts before 5-9.
    std::sort(packets.begin(), packets.end(), [](const StoredPacket& a, const StoredPacket& b) {
        return std::tie(a.origin, a.incarnation, a.range.first, a.name) <
               std::tie(b.origin, b.incarnation, b.range.first, b.name);
    });
    return packets;
}

}  // namespace sandmyre::league
