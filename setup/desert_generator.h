// The desert a new game starts with, laid out from a seed: the same seed gives the same desert,
// byte for byte, on every machine.
//
// The sectors lie on a map 40 sectors wide and 25 deep, numbered row by row from the north-west
// corner, so that roads run between sectors whose numbers are close (east and west one apart,
// north and south 40 apart); a few long desert highways join distant parts. Every sector has 1 to
// 4 roads, the roads are two-way but for a few, and every sector can be reached from sector 1,
// where soldiers enlist, and can get back there; sector 1 itself is a crossroads of three roads.
// Supply depots are spread out so that one is a few moves from anywhere, the first one within a few
// moves of sector 1. Gas attacks and missiles, abandoned money and weapons lie scattered about; no
// sector has landmines, enterprises, guards, owners or occupants.
#pragma once

#include <cstdint>
#include <vector>

#include "records/desert.h"

namespace sandmyre {

inline constexpr int desert_width = 40;
inline constexpr int desert_depth = 25;
static_assert(desert_width * desert_depth == desert_sectors);

// Record n - 1 is sector n.
std::vector<SectorRecord> generate_desert(std::uint64_t seed);

}  // namespace sandmyre
