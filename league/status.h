// sandtool league status: one row per board of the member list. What this board holds of its
// stream (the last number and the end of the unbroken run from 1, and the holes up to the
// highest anyone reports), when it was last heard by its own day and date and by this board's
// clock, whether it reads as silent or dropped, and what waits in the outbound for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/league_view.h"
#include "league/our_clock.h"
#include "league/seq_ranges.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct BoardStatus {
    std::string tag;
    std::string name;
    bool active = true;
    bool hub = false;
    bool this_board = false;
    std::uint64_t last = 0;
    std::uint64_t contiguous = 0;
    std::vector<SeqRange> holes;
    std::uint64_t day = 0;
    std::string date;
    std::optional<Moment> heard;
    BoardHeard heard_state = BoardHeard::heard;
    std::size_t waiting = 0;  // files of ours for it, queued or attached and not yet sent
    std::optional<std::int64_t> oldest_waiting_age;  // seconds
};

struct LeagueStatus {
    std::string league;
    std::uint64_t season = 0;
    std::uint64_t member_list = 0;
    std::string board;
    std::string hub;
    std::string incarnation;
    std::uint64_t next_seq = 0;
    std::string state_digest;  // equal on every board that holds the same events
    std::vector<BoardStatus> boards;
    std::size_t quarantined = 0;
    std::size_t kept_aside = 0;
    std::size_t dropped = 0;
    std::vector<std::string> notes;
};

LeagueStatus league_status(const GameDirectory& game, const LocalTime& now);

}  // namespace sandmyre::league
