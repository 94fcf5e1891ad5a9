// The checks, in the order that costs least: names and numbers first, the signature last.
#include "league/verification.h"

namespace sandmyre::league {

// Sorts a packet into one of four verdicts by a chain of checks against the member list, where the
// first check that fails decides and the later ones do not run. Their order therefore matters: a
// retired board's packet with a bad signature is dropped, not quarantined. A file that could not
// be read as a packet goes through verdict_on_refusal instead.
Verification verify_packet(const ReadPacket& read, const MemberList& members) {
    const PacketHeader& header = read.packet.header;
    if (header.league != members.league) {
        return {Verdict::dropped, "a packet of another league, " + header.league};
    }
    if (header.season < members.season) {
        return {Verdict::dropped, "a packet of season " + std::to_string(header.season) +
                                      ", before this one (" + std::to_string(members.season) + ")"};
    }
    if (header.season > members.season) {
        return {Verdict::kept_aside, "a packet of season " + std::to_string(header.season) +
                                         ", which has not begun here"};
    }
    // The list's entry supplies the state, address and key tested below, so the null case has to
    // return first.
    const Member* origin = members.member(header.origin);
    if (origin == nullptr) {
        return {Verdict::kept_aside, "a packet of " + header.origin +
                                         ", who is not in member list " +
                                         std::to_string(members.number)};
    }
    if (!origin->active) {
        return {Verdict::dropped, "a packet of " + header.origin + ", who has retired"};
    }
    if (origin->address != header.address) {
        return {Verdict::quarantined,
                "a packet of " + header.origin + " from " + ftn_address_text(header.address) +
                    ", but the member list has " + ftn_address_text(origin->address)};
    }
    // The key comes from the member list, never from the packet itself.
    if (!signature_holds(origin->key, read.signed_bytes, read.signature)) {
        return {Verdict::quarantined,
                "the signature is not " + header.origin + "'s: forged or damaged"};
    }
    return {Verdict::accepted, ""};
}

// A refusal for a later version is kept aside; every other refusal is quarantined, with its reason
// passed on unchanged.
Verification verdict_on_refusal(const Refused& refused) {
    return {refused.refusal == Refusal::later_version ? Verdict::kept_aside : Verdict::quarantined,
            refused.reason};
}

}  // namespace sandmyre::league
