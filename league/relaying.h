// The hub's runs. relay passes every packet the last imports verified, unchanged, to every other
// member, and a new member list to all; then it answers the members' heartbeats: what one lacks
// of any board is sent again from the archive, byte for byte, which also catches up a board that
// joined late. resend sends archived packets again by hand, on the hub or on a member.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/delivery.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct RelayReport {
    std::size_t relayed = 0;  // packets passed on
    std::size_t copies = 0;   // files queued for them
    std::vector<std::string> member_lists_to;
    std::vector<Resent> resent;
    std::vector<std::string> busy;
    std::vector<std::string> notes;
};

RelayReport relay_packets(const GameDirectory& game, const LocalTime& now);

struct ResendRequest {
    std::optional<std::string> to;      // default: the hub, on a member
    std::optional<std::string> origin;  // default: every board on the hub, this one on a member
    std::uint64_t from = 1;             // packets that reach this number or beyond
};

struct ResendReport {
    std::vector<Resent> resent;
    std::size_t still_waiting = 0;  // already queued or attached: not queued twice
    std::vector<std::string> busy;
};

ResendReport resend_packets(const GameDirectory& game, const LocalTime& now,
                            const ResendRequest& request);

}  // namespace sandmyre::league
