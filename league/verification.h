// What becomes of a packet: verified whole against the member list in force before any of it is
// used. Another league's or an old season's packet is dropped and counted; one of a season not
// begun here, or from a board the list does not know yet, is kept aside and tried again; one
// whose origin's node or signature does not hold is quarantined.
#pragma once

#include <string>
#include <string_view>

#include "league/member_list.h"
#include "league/packet.h"

namespace sandmyre::league {

enum class Verdict { accepted, quarantined, kept_aside, dropped };

struct Verification {
    Verdict verdict = Verdict::accepted;
    std::string reason;
};

Verification verify_packet(const ReadPacket& read, const MemberList& members);

// The verdict on a file that did not read as a packet.
Verification verdict_on_refusal(const Refused& refused);

}  // namespace sandmyre::league
