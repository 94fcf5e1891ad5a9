// The game the reliability tests play on: nodes whose soldiers each stand in a sector of their
// own with a sleeping soldier to fight, two shared sectors where money is dropped and picked up,
// and a soldier the sysop deletes while the nodes play.
//
//   sector 10 + n   node n's soldier NODEn sleeps there, and SLEEPERk (k = n % 4); one road, to
//                   its shared sector
//   sector 1, 2     the shared sectors of nodes 0 to 3 and 4 to 7; roads back to each of them
//
// Nodes n and n ^ 1, of two armies, are partners: each comes to fight the other in his sector.
// A day of node n: the welcome, F against the sleeper and a retreat (a roster save with an
// opponent, two news records), a move to the shared sector, P, a move to the partner's sector,
// F against the partner to the finish when he sleeps there, back home, Q (parked, stored). The
// caller answers what his screen shows, for another node may hold the one he came to fight, or
// his partner may be playing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/node_call.h"
#include "tests/support/test_game.h"

namespace sandmyre::testing {

inline constexpr int most_nodes = 8;
inline constexpr int sleepers = 4;
inline constexpr double starting_money = 100;

Node node(int number);
std::string soldier_alias(int node);
std::string sleeper_alias(int sleeper);
inline const std::string doomed_alias = "DOOMED";

int home_sector(int node);
int shared_sector(int node);
int partner_of(int node);

// Lays out the nodes, their soldiers, the sleepers and the doomed soldier, richest by far so
// that he stands first in every listing.
void lay_out_war_room(TestGame& game, int nodes);
std::vector<RosterEntry> sleeper_entries();

// What a caller of a day does at his command prompt, in order.
struct Order {
    enum class Kind { move, pick_up, fight, quit };
    Kind kind;
    int sector = 0;              // move: where to
    std::string opponent;        // fight: whom; anyone else offered is declined
    bool to_the_finish = false;  // fight: else a retreat at the first menu
};

// A caller who carries out his orders at the command prompt and answers every other question of
// the game as his orders want it answered. One who meets a question he does not know stops
// answering, and his call runs on to the inactivity limit.
class OrderedCaller {
  public:
    explicit OrderedCaller(std::vector<Order> orders) : orders_(std::move(orders)) {}

    std::optional<std::string> answer(std::string_view shown);

  private:
    std::vector<Order> orders_;
    std::size_t next_ = 0;
    const Order* fighting_ = nullptr;  // the fight under way
};

// Node n's day, as above; `fights_partner` off leaves the partner alone.
std::vector<Order> day_of(int node, bool fights_partner = true);

// What a day's screens tell of it.
struct DayTally {
    int picked_up = 0;  // dollars picked up
    double awards = 0;  // kill awards, the node's own and his opponents'
    int won = 0;
    int lost = 0;
    int nobody = 0;  // attacks that found nobody asleep to fight
};
DayTally tally_of(const std::string& received);

// Drops money in the node's shared sector, as the sysop's editor or another game would.
void drop_money(const std::filesystem::path& game, int node, int dollars);

// Error text when the desert is not 1000 valid records; empty when it is.
std::string desert_problems(const std::filesystem::path& game);

// The temporaries left in the game directory.
std::vector<std::string> temporaries_in(const std::filesystem::path& game);

}  // namespace sandmyre::testing
