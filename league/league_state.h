// The league's state: a pure fold of the set of verified events. Applying any set of packets, in
// any order and with any duplicates, gives the same state, for every rule below is a maximum or
// a union:
//
//   a board's stream     only the events of its highest incarnation count; a higher one
//                        starts the board afresh
//   a soldier            the fact with the highest number wins: a score, or his line in a
//                        snapshot; a snapshot says that every soldier it does not list is gone,
//                        so facts older than the board's newest snapshot are dropped
//   news                 a set keyed by number; the newest `kept_news` of each board are kept
//   heartbeat            the one with the highest number
//   held                 the union of the numbers of the packets applied
//
// Ties (two different events under one number, which only a broken or dishonest board writes)
// go to the greater content, so that they too end in one state everywhere. No wall clock is
// compared: a board's day and date are shown, never used to order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "league/packet.h"
#include "league/seq_ranges.h"

namespace sandmyre::league {

inline constexpr std::size_t kept_news = 50;

struct SoldierFact {
    std::uint64_t seq = 0;
    SoldierScore score;

    friend bool operator==(const SoldierFact&, const SoldierFact&) = default;
    friend bool operator<(const SoldierFact& a, const SoldierFact& b) {
        return std::tie(a.seq, a.score) < std::tie(b.seq, b.score);
    }
};

struct BoardStream {
    Incarnation incarnation;
    SeqRanges held;
    std::uint64_t snapshot_seq = 0;
    std::map<std::string, SoldierFact> soldiers;  // by the alias in capitals
    std::map<std::uint64_t, std::string> news;
    std::uint64_t heartbeat_seq = 0;
    std::uint64_t heartbeat_list = 0;  // the member list the board had in force then
    std::vector<Holding> heartbeat;
    // The day and date of the packet that reached furthest, and the number it reached.
    std::uint64_t day_seq = 0;
    std::uint64_t day = 0;
    std::string date;

    friend bool operator==(const BoardStream&, const BoardStream&) = default;
};

struct LeagueState {
    std::string league;
    std::uint64_t season = 0;
    std::map<std::string, BoardStream> boards;

    friend bool operator==(const LeagueState&, const LeagueState&) = default;
};

// What applying one packet did: how many of its events were new, and whether its incarnation
// is older than the one the state holds for its board (then nothing of it counts).
struct Applied {
    std::uint64_t new_events = 0;
    bool superseded = false;
};

// The key a board's soldiers are known by: the alias in capitals.
std::string soldier_key(std::string_view alias);

// The packet must be of the state's league and season, verified.
Applied apply_packet(LeagueState& state, const Packet& packet);

// The soldiers of a board as they stand: those alive.
std::vector<SoldierScore> standing_soldiers(const BoardStream& stream);

// The highest number of `board`'s stream known to be out there: what this state holds, and what
// the heartbeats of the board itself and of the hub `hub` report of that incarnation. Only those
// two are believed: every packet passes through the hub, and a member that claimed more of
// another board's stream than it wrote would show a hole that never fills on every board.
std::uint64_t highest_known(const LeagueState& state, std::string_view board, std::string_view hub);

// What a board's heartbeat says this state holds of every board.
std::vector<Holding> holdings_of(const LeagueState& state);

// The state as text: canonical, so that two equal states are the same bytes.
std::string league_state_text(const LeagueState& state);
// Nothing when the text is no state this version wrote.
std::optional<LeagueState> read_league_state(std::string_view text);

}  // namespace sandmyre::league
