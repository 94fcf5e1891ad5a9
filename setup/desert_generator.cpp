// Lays out a new desert: the road network first, then depots, hazards, money and weapons on it.
//
// Everything is drawn from one small generator of our own (splitmix64) and mapped to ranges with
// integer arithmetic only, so a seed means the same desert whatever the compiler or library.
#include "setup/desert_generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <functional>
#include <numeric>
#include <utility>

#include "records/desert_supplies.h"

namespace sandmyre {

namespace {

class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0 to bound - 1; draws that would favour the low values are thrown back.
    int below(int bound) {
        const auto range = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = -range % range;
        std::uint64_t draw = next();
        while (draw < limit) {
            draw = next();
        }
        return static_cast<int>(draw % range);
    }

    bool chance(int per_mille) { return below(1000) < per_mille; }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
        }
    }

  private:
    std::uint64_t state_;
};

constexpr int most_roads = 4;
constexpr int highways = 12;
constexpr int highway_least_length = 12;  // in map steps, east-west plus north-south
constexpr int one_way_per_mille = 60;     // of the extra roads beyond the connecting ones
// The map is cut into blocks of this size, each more or less open: a block of open sand gets
// many cross roads, a block of dunes only a few, which gives the map its regions.
constexpr int block_width = 8;
constexpr int block_depth = 5;
constexpr int least_openness_per_mille = 250;
constexpr int openness_spread_per_mille = 500;

constexpr int depots = 30;
constexpr int depot_refinement_rounds = 10;
constexpr int first_depot_least_distance = 2;
constexpr int first_depot_most_distance = 4;
constexpr int hazards = 80;
constexpr int money_sectors = 100;
constexpr int weapon_sectors = 30;

struct Road {
    int from;
    int to;
};

int column_of(int sector) {
    return (sector - 1) % desert_width;
}
int row_of(int sector) {
    return (sector - 1) / desert_width;
}
int map_steps(int a, int b) {
    return std::abs(column_of(a) - column_of(b)) + std::abs(row_of(a) - row_of(b));
}

using Links = std::vector<std::vector<int>>;  // links[n]: the sectors linked to sector n

class RoadMap {
  public:
    RoadMap() : roads_(desert_sectors + 1) {}

    int roads_from(int sector) const { return static_cast<int>(roads_[sector].size()); }
    const std::vector<int>& destinations(int sector) const { return roads_[sector]; }
    bool has_road(int from, int to) const {
        return std::find(roads_[from].begin(), roads_[from].end(), to) != roads_[from].end();
    }
    bool has_room(int sector) const { return roads_from(sector) < most_roads; }

    void add_road(int from, int to) { roads_[from].push_back(to); }
    void add_two_way(int a, int b) {
        add_road(a, b);
        add_road(b, a);
    }

    const Links& forward() const { return roads_; }
    // For each sector, the sectors whose roads lead to it.
    Links backward() const {
        Links reverse(roads_.size());
        for (int from = 1; from <= desert_sectors; ++from) {
            for (int to : roads_[from]) {
                reverse[to].push_back(from);
            }
        }
        return reverse;
    }

  private:
    Links roads_;
};

struct Reach {
    std::vector<int> steps;    // steps[n]: from the nearest start to sector n, -1 where none leads
    std::vector<int> nearest;  // nearest[n]: which start that is, as an index into the starts
};

Reach reach_from(const Links& links, const std::vector<int>& starts) {
    Reach reach{std::vector<int>(links.size(), -1), std::vector<int>(links.size(), -1)};
    std::deque<int> waiting;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        reach.steps[starts[i]] = 0;
        reach.nearest[starts[i]] = static_cast<int>(i);
        waiting.push_back(starts[i]);
    }
    while (!waiting.empty()) {
        int sector = waiting.front();
        waiting.pop_front();
        for (int next : links[sector]) {
            if (reach.steps[next] < 0) {
                reach.steps[next] = reach.steps[sector] + 1;
                reach.nearest[next] = reach.nearest[sector];
                waiting.push_back(next);
            }
        }
    }
    return reach;
}

int farthest_of(const Reach& reach) {
    return *std::max_element(reach.steps.begin() + 1, reach.steps.end());
}

// The roads between sectors next to each other on the map, each once.
std::vector<Road> neighbour_pairs() {
    std::vector<Road> pairs;
    for (int sector = 1; sector <= desert_sectors; ++sector) {
        if (column_of(sector) + 1 < desert_width) {
            pairs.push_back({sector, sector + 1});
        }
        if (row_of(sector) + 1 < desert_depth) {
            pairs.push_back({sector, sector + desert_width});
        }
    }
    return pairs;
}

class Components {
  public:
    explicit Components(int count) : parent_(static_cast<std::size_t>(count) + 1) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int root(int item) {
        while (parent_[item] != item) {
            parent_[item] = parent_[parent_[item]];
            item = parent_[item];
        }
        return item;
    }
    bool join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) {
            return false;
        }
        parent_[b] = a;
        return true;
    }

  private:
    std::vector<int> parent_;
};

// A random tree of two-way roads that holds every sector together; the roads between neighbours
// it left out.
std::vector<Road> lay_tree(RoadMap& map, SplitMix64& random) {
    std::vector<Road> pairs = neighbour_pairs();
    random.shuffle(pairs);
    Components components(desert_sectors);
    std::vector<Road> spare;
    for (const Road& pair : pairs) {
        if (components.join(pair.from, pair.to)) {
            map.add_two_way(pair.from, pair.to);
        } else {
            spare.push_back(pair);
        }
    }
    return spare;
}

// Sector 1, where every soldier starts, is a crossroads: both its neighbours and a highway.
void lay_highways(RoadMap& map, SplitMix64& random) {
    for (int neighbour : {first_sector + 1, first_sector + desert_width}) {
        if (!map.has_road(first_sector, neighbour)) {
            map.add_two_way(first_sector, neighbour);
        }
    }
    for (int laid = 0, tries = 0; laid < highways && tries < 10000; ++tries) {
        int a = laid == 0 ? first_sector : random.below(desert_sectors) + 1;
        int b = random.below(desert_sectors) + 1;
        if (map_steps(a, b) >= highway_least_length && map.has_room(a) && map.has_room(b) &&
            !map.has_road(a, b)) {
            map.add_two_way(a, b);
            ++laid;
        }
    }
}

// Of the roads between neighbours the tree left out, some become cross roads, more of them in
// open country; a few are one-way.
void lay_cross_roads(RoadMap& map, const std::vector<Road>& spare, SplitMix64& random) {
    constexpr int blocks_across = (desert_width + block_width - 1) / block_width;
    constexpr int blocks_down = (desert_depth + block_depth - 1) / block_depth;
    std::array<int, static_cast<std::size_t>(blocks_across) * blocks_down> openness{};
    for (int& block : openness) {
        block = least_openness_per_mille + random.below(openness_spread_per_mille);
    }
    for (const Road& pair : spare) {
        int block =
            row_of(pair.from) / block_depth * blocks_across + column_of(pair.from) / block_width;
        if (!random.chance(openness[static_cast<std::size_t>(block)]) || !map.has_room(pair.from) ||
            !map.has_room(pair.to) || map.has_road(pair.from, pair.to)) {
            continue;
        }
        if (random.chance(one_way_per_mille)) {
            bool forward = random.below(2) == 0;
            map.add_road(forward ? pair.from : pair.to, forward ? pair.to : pair.from);
        } else {
            map.add_two_way(pair.from, pair.to);
        }
    }
}

// A tree of roads holds every sector together; highways and cross roads then make it a map with
// many ways round rather than a maze.
RoadMap lay_roads(SplitMix64& random) {
    RoadMap map;
    const std::vector<Road> spare = lay_tree(map, random);
    lay_highways(map, random);
    lay_cross_roads(map, spare, random);
    return map;
}

// The longest walk to `centre` from the sectors marked in `is_served` when all of them are fewer
// than `limit` steps away, else `limit`; the search goes no farther than it must.
int longest_walk_below(const Links& backward, int centre, const std::vector<bool>& is_served,
                       int served_count, int limit) {
    std::vector<int> steps(backward.size(), -1);
    std::deque<int> waiting = {centre};
    steps[centre] = 0;
    int reached = is_served[centre] ? 1 : 0;
    int longest = 0;
    while (!waiting.empty()) {
        const int sector = waiting.front();
        waiting.pop_front();
        if (steps[sector] + 1 >= limit) {
            continue;
        }
        for (int next : backward[sector]) {
            if (steps[next] < 0) {
                steps[next] = steps[sector] + 1;
                if (is_served[next]) {
                    ++reached;
                    longest = std::max(longest, steps[next]);
                }
                waiting.push_back(next);
            }
        }
    }
    return reached == served_count ? longest : limit;
}

// Where the first depot may stand: neither beside the start nor far from it, along the roads.
bool near_start(const std::vector<int>& from_start, int sector) {
    return from_start[sector] >= first_depot_least_distance &&
           from_start[sector] <= first_depot_most_distance;
}

// One of the sectors for which `fits` holds, at random.
int random_sector_where(const std::function<bool(int)>& fits, SplitMix64& random) {
    std::vector<int> candidates;
    for (int sector = 1; sector <= desert_sectors; ++sector) {
        if (fits(sector)) {
            candidates.push_back(sector);
        }
    }
    return candidates[static_cast<std::size_t>(random.below(static_cast<int>(candidates.size())))];
}

// The sector among those the depot serves from which the longest of their walks is the shortest,
// when that is shorter than from where the depot stands; else where it stands.
int middle_of_served(const Links& backward, const Reach& to_depot, std::size_t depot, int stands,
                     const std::vector<int>& from_start) {
    std::vector<int> served;
    std::vector<bool> is_served(backward.size());
    int best_walk = 0;
    for (int sector = 1; sector <= desert_sectors; ++sector) {
        if (to_depot.nearest[sector] == static_cast<int>(depot)) {
            served.push_back(sector);
            is_served[sector] = true;
            best_walk = std::max(best_walk, to_depot.steps[sector]);
        }
    }
    int middle = stands;
    for (int sector : served) {
        if ((depot == 0 && !near_start(from_start, sector)) || sector == first_sector) {
            continue;
        }
        const int walk = longest_walk_below(backward, sector, is_served,
                                            static_cast<int>(served.size()), best_walk);
        if (walk < best_walk) {
            best_walk = walk;
            middle = sector;
        }
    }
    return middle;
}

// Depots one after another, each in the part of the desert farthest from those already built;
// then each depot moves to the middle of the sectors it serves, for as long as that brings the
// farthest walk to a depot down.
std::vector<int> place_depots(const RoadMap& map, SplitMix64& random) {
    const std::vector<int> from_start = reach_from(map.forward(), {first_sector}).steps;
    std::vector<int> placed = {
        random_sector_where([&](int sector) { return near_start(from_start, sector); }, random)};

    // Walking to a depot follows the roads, so the distances are taken along them backwards.
    const Links backward = map.backward();
    while (static_cast<int>(placed.size()) < depots) {
        const Reach to_depot = reach_from(backward, placed);
        const int farthest = farthest_of(to_depot);
        placed.push_back(random_sector_where(
            [&](int sector) {
                return to_depot.steps[sector] >= farthest - 1 && sector != first_sector;
            },
            random));
    }

    for (int round = 0; round < depot_refinement_rounds; ++round) {
        const Reach to_depot = reach_from(backward, placed);
        std::vector<int> moved = placed;
        for (std::size_t depot = 0; depot < placed.size(); ++depot) {
            moved[depot] = middle_of_served(backward, to_depot, depot, placed[depot], from_start);
        }
        if (moved == placed || farthest_of(reach_from(backward, moved)) > farthest_of(to_depot)) {
            break;
        }
        placed = std::move(moved);
    }
    return placed;
}

// `count` different sectors out of `candidates`.
std::vector<int> pick(std::vector<int> candidates, int count, SplitMix64& random) {
    random.shuffle(candidates);
    candidates.resize(
        static_cast<std::size_t>(std::min<int>(count, static_cast<int>(candidates.size()))));
    return candidates;
}

}  // namespace

std::vector<SectorRecord> generate_desert(std::uint64_t seed) {
    SplitMix64 random(seed);
    auto below = [&random](int bound) { return random.below(bound); };
    const RoadMap map = lay_roads(random);

    std::vector<SectorRecord> desert(desert_sectors);
    for (int sector = 1; sector <= desert_sectors; ++sector) {
        SectorRecord& record = desert[static_cast<std::size_t>(sector - 1)];
        record.sector_no = static_cast<std::int16_t>(sector);
        std::vector<int> destinations = map.destinations(sector);
        std::sort(destinations.begin(), destinations.end());
        for (std::size_t slot = 0; slot < destinations.size(); ++slot) {
            record.paths[slot] = static_cast<std::int16_t>(destinations[slot]);
        }
        record.hazard = "NONE";
        record.depot = "NO";
        record.landmine = "NO";
        record.industry = "NONE";
    }
    auto record_of = [&desert](int sector) -> SectorRecord& {
        return desert[static_cast<std::size_t>(sector - 1)];
    };

    for (int sector : place_depots(map, random)) {
        record_of(sector).depot = "YES";
    }
    std::vector<int> not_start;    // a soldier who enlists finds nothing waiting in sector 1
    std::vector<int> open_ground;  // and no hazard lies at a depot
    for (int sector = 1; sector <= desert_sectors; ++sector) {
        if (sector != first_sector) {
            not_start.push_back(sector);
            if (!has_supply_depot(record_of(sector))) {
                open_ground.push_back(sector);
            }
        }
    }
    for (int sector : pick(open_ground, hazards, random)) {
        record_of(sector).hazard = hazard_pile(below);
    }
    for (int sector : pick(not_start, money_sectors, random)) {
        record_of(sector).money_here = money_pile(below);
    }
    for (int sector : pick(not_start, weapon_sectors, random)) {
        record_of(sector).weapon_here = weapon_pile(below);
    }
    return desert;
}

}  // namespace sandmyre
