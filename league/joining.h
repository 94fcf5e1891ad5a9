// sandtool league join: makes this board a member. It reads the member list the coordinator
// sent, pins the coordinator's key (its fingerprint is printed, to be checked with the
// coordinator another way) and accepts later lists only under that key; it checks that the list
// names this board with this board's node and key; it draws the incarnation of the board's
// stream. Without LEAGUE.CFG it writes one from the options, the board's node taken from the
// list. Run again with a newer list, it puts that list in force; with --rebuild, it starts this
// board's stream afresh under a new incarnation (a journal that was lost).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "league/journal.h"
#include "league/league_config.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct JoinRequest {
    std::filesystem::path member_list;
    bool rebuild = false;
    // The settings of a first LEAGUE.CFG, when the game directory has none.
    std::optional<std::string> board;
    std::optional<std::string> hub;
    std::optional<std::filesystem::path> key;
    std::optional<Transport> transport;
    std::optional<std::filesystem::path> outbound;
    std::optional<std::filesystem::path> inbound;
    std::optional<std::filesystem::path> nonsecure_inbound;

    bool has_settings() const;
};

struct JoinReport {
    std::string league;
    std::uint64_t season = 0;
    std::uint64_t member_list = 0;
    std::string coordinator_fingerprint;
    bool pinned_now = false;
    bool settings_written = false;
    std::string incarnation;
    bool new_incarnation = false;
    std::vector<std::string> notes;
};

// `headlines` are the board's news as it stands: what is there before joining is not sent.
JoinReport join_league(const GameDirectory& game, const LocalTime& now, const JoinRequest& request,
                       const HeadlineSource& headlines);

}  // namespace sandmyre::league
