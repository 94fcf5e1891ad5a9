// A file in a mailer's inbound, from any board or none: reading it as a packet or a member list
// never crashes and never half-reads. What reads is written again and reads back the same; its
// texts hold nothing a terminal acts on; verified against a member list it gets a verdict; and
// folded into a state, the state's own file reads back as the state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "league/league_state.h"
#include "league/league_text.h"
#include "league/member_list.h"
#include "league/packet.h"
#include "league/verification.h"

namespace {

using namespace sandmyre::league;

const SigningKey& fuzz_key() {
    static const SigningKey key = SigningKey::generate();
    return key;
}

// Nothing the filter for shown texts would take out.
bool shows_safely(std::string_view text) {
    return shown_text(text, text.size()) == text;
}

void check_packet(const ReadPacket& read) {
    const Packet& packet = read.packet;
    for (const LeagueEvent& event : packet.events) {
        if (!shows_safely(event.news) || !shows_safely(event.score.alias)) {
            std::abort();
        }
        for (const SoldierScore& soldier : event.soldiers) {
            if (!shows_safely(soldier.alias)) {
                std::abort();
            }
        }
    }
    // Events of a kind this version does not know are not written again; the rest must be.
    bool all_known = true;
    for (const LeagueEvent& event : packet.events) {
        all_known = all_known && event.kind != EventKind::unknown;
    }
    if (all_known) {
        const std::string again = signed_packet(packet, fuzz_key());
        const auto reread = read_packet(again);
        if (!std::holds_alternative<ReadPacket>(reread) ||
            std::get<ReadPacket>(reread).packet != packet) {
            std::abort();
        }
    }
    MemberList members;
    members.league = packet.header.league;
    members.season = packet.header.season;
    members.members.push_back(
        {packet.header.origin, packet.header.address, true, fuzz_key().public_key(), "board"});
    verify_packet(read, members);
    LeagueState state;
    state.league = packet.header.league;
    state.season = packet.header.season;
    apply_packet(state, packet);
    apply_packet(state, packet);
    const std::optional<LeagueState> read_state = read_league_state(league_state_text(state));
    if (!read_state || *read_state != state) {
        std::abort();
    }
    holdings_of(state);
    highest_known(state, packet.header.origin, packet.header.origin);
}

void check_member_list(const ReadMemberList& read) {
    for (const Member& member : read.list.members) {
        if (!shows_safely(member.name)) {
            std::abort();
        }
    }
    const auto reread = read_member_list(signed_member_list(read.list, fuzz_key()));
    if (!std::holds_alternative<ReadMemberList>(reread) ||
        std::get<ReadMemberList>(reread).list.members != read.list.members ||
        std::get<ReadMemberList>(reread).list.league != read.list.league) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto packet = read_packet(bytes);
    if (const ReadPacket* read = std::get_if<ReadPacket>(&packet)) {
        check_packet(*read);
    } else if (std::get<Refused>(packet).reason.empty()) {
        std::abort();
    }
    const auto list = read_member_list(bytes);
    if (const ReadMemberList* read = std::get_if<ReadMemberList>(&list)) {
        check_member_list(*read);
    }
    return 0;
}
