// The game the reliability tests play on: nodes whose soldiers each stand in a sector of their
// own with a sleeping soldier to fight, two shared sectors where money is dropped and picked up,
// and a soldier the sysop deletes while the nodes play.
//
//   sector 10 + n   node n's soldier NODEn; SLEEPERk (k = n % 4) lies there; one road, to its
//                   shared sector
//   sector 1, 2     the shared sectors of nodes 0 to 3 and 4 to 7; roads back to each of them
//
// A day of node n: the welcome, F against the sleeper and a retreat (a roster save with an
// opponent, two news records), a move to the shared sector, P, a move back, Q (parked, stored).
#pragma once

#include <filesystem>
#include <string>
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

// Lays out the nodes, their soldiers, the sleepers and the doomed soldier, richest by far so
// that he stands first in every listing.
void lay_out_war_room(TestGame& game, int nodes);
std::vector<RosterEntry> sleeper_entries();

// What the caller types through one day.
std::vector<TypedLine> day_of(int node);

// Dollars the day picked up, read from what the caller was shown.
int money_picked_up(const std::string& received);

// Drops money in the node's shared sector, as the sysop's editor or another game would.
void drop_money(const std::filesystem::path& game, int node, int dollars);

// Error text when the desert is not 1000 valid records; empty when it is.
std::string desert_problems(const std::filesystem::path& game);

// The temporaries left in the game directory.
std::vector<std::string> temporaries_in(const std::filesystem::path& game);

}  // namespace sandmyre::testing
