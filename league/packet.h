// A packet: the events one board wrote in one export run, signed by that board. Each board
// alone writes events about its own soldiers and news, as one stream numbered 1, 2, 3, ... under
// an incarnation drawn when the board joined or rebuilt its journal; a packet carries a run
// [first, last] of that stream, every number of it once, in order.
//
//   SANDMYRE LEAGUE PACKET 1.0
//   league ID                                  the league's id
//   season N                                   its season
//   origin TAG Z:N/F[.P]                       the board that wrote it, and its node
//   incarnation G.NONCE                        generation (1, 2, ...) and 16 hex digits
//   range FIRST LAST                           the numbers it carries
//   day N DATE                                 the board's day counter and date (shown only)
//   score SEQ alive|gone WEALTH ARMY ALIAS     one soldier as the scores rank him, or gone
//   news SEQ TEXT                              a headline of the board's news
//   snapshot SEQ COUNT                         every soldier of the board, on COUNT lines:
//   soldier WEALTH ARMY ALIAS                    one of them
//   heartbeat SEQ LIST COUNT                   the member list the board has in force, and
//                                              what it holds of each board, on COUNT lines:
//   holds TAG G.NONCE HIGHEST HOLES              of TAG's incarnation, up to HIGHEST, but for
//                                                HOLES ("-", or ranges "5-7,9")
//   signature ed25519 HEX
//
// A packet of a later minor version may carry event kinds this one does not know: each is one
// line "KIND SEQ ...", whose number counts as held and whose content is passed over.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "league/ftn_address.h"
#include "league/seq_ranges.h"
#include "league/signed_document.h"

namespace sandmyre::league {

inline constexpr std::string_view packet_kind = "PACKET";
inline constexpr FormatVersion packet_version{1, 0};

// The limits a packet is read within; a writer stays inside them.
inline constexpr std::size_t most_events = 20000;
inline constexpr std::size_t most_snapshot_soldiers = 5000;
inline constexpr std::size_t most_holdings = 1000;
inline constexpr std::size_t most_holes = 256;
inline constexpr std::size_t longest_alias = 30;
inline constexpr std::size_t longest_news = 400;

struct Incarnation {
    std::uint64_t generation = 0;
    std::string nonce;  // 16 lower-case hex digits

    friend auto operator<=>(const Incarnation&, const Incarnation&) = default;
};
std::string incarnation_text(const Incarnation& incarnation);
std::optional<Incarnation> incarnation_of(std::string_view text);

struct SoldierScore {
    std::string alias;  // as shown: trimmed, filtered
    double wealth = 0;  // money plus bank
    int army = 0;       // 1 to 5 are the armies; 0 to 9 are carried
    bool alive = true;  // false: gone from the board's roster

    friend bool operator==(const SoldierScore&, const SoldierScore&) = default;
    // An order of the contents alone, so that two scores under one number end the same way
    // everywhere.
    friend bool operator<(const SoldierScore& a, const SoldierScore& b) {
        return std::tie(a.alias, a.wealth, a.army, a.alive) <
               std::tie(b.alias, b.wealth, b.army, b.alive);
    }
};

// What a board holds of one board's stream.
struct Holding {
    std::string board;
    Incarnation incarnation;
    std::uint64_t highest = 0;
    std::vector<SeqRange> holes;  // within [1, highest]

    friend bool operator==(const Holding&, const Holding&) = default;
};

enum class EventKind { score, news, snapshot, heartbeat, unknown };

struct LeagueEvent {
    std::uint64_t seq = 0;
    EventKind kind = EventKind::unknown;
    SoldierScore score;                  // score
    std::string news;                    // news
    std::vector<SoldierScore> soldiers;  // snapshot: every soldier of the board, all alive
    std::uint64_t member_list = 0;       // heartbeat
    std::vector<Holding> holdings;       // heartbeat

    friend bool operator==(const LeagueEvent&, const LeagueEvent&) = default;
};

struct PacketHeader {
    std::string league;
    std::uint64_t season = 0;
    std::string origin;  // the board's tag
    FtnAddress address;
    Incarnation incarnation;
    SeqRange range;
    std::uint64_t day = 0;
    std::string date;  // MM-DD-YYYY

    friend bool operator==(const PacketHeader&, const PacketHeader&) = default;
};

struct Packet {
    PacketHeader header;
    std::vector<LeagueEvent> events;

    friend bool operator==(const Packet&, const Packet&) = default;
};

// A packet read and its frame: whose signature it is is the member list's to say.
struct ReadPacket {
    Packet packet;
    std::string_view signed_bytes;
    Signature signature{};
};

// The packet's lines before its signature line.
std::string packet_body(const Packet& packet);
std::string signed_packet(const Packet& packet, const SigningKey& key);

std::variant<ReadPacket, Refused> read_packet(std::string_view bytes);

// A league id: 1 to 32 of A-Z a-z 0-9 . _ -; a board's tag: 1 to 8 of A-Z 0-9.
bool is_league_id(std::string_view text);
bool is_board_tag(std::string_view text);

// Ranges as packets and the state write them: "-" for none, else "5-7,9"; and back, each range
// read as it stands (nothing when one does not read, or runs backwards).
std::string ranges_text(const std::vector<SeqRange>& ranges);
std::optional<std::vector<SeqRange>> ranges_of_text(std::string_view text);

}  // namespace sandmyre::league
