// SANDMYRE.DAT, the desert: 1000 sectors joined by roads, one fixed-length record per sector.
//
// A random-access file of 313-byte records, no header; record n (1 to 1000) starts at byte
// (n - 1) * 313, so a complete desert is 313 000 bytes. Integers are 16-bit signed, two's
// complement, least significant byte first. Texts are CP437 bytes, left-aligned, padded with
// blanks to the full width, cut when longer, without terminator or length byte.
//
//   OFFSET  WIDTH  FIELD           MEANING
//   0       2      sector_no       the sector's own number, equal to the record number
//   2       30     last_soldier    alias of the last soldier who wrote the record
//   32      2      path1           a sector reachable by road; 0 = no road
//   34      2      path2
//   36      2      path3
//   38      2      path4
//   40      2      weapon_here     weapon lying here: 0 none, 1 to 9 WeaponNames
//   42      30     hazard          "GAS", "SCUD" or "NONE"
//   72      2      money_here      dollars lying abandoned here
//   74      20     depot           "YES" when a supply depot stands here
//   94      30     occupant1       alias of a soldier who ended a call here; blank = free
//   124     30     occupant2
//   154     30     occupant3
//   184     5      landmine        "NO" when there is none; any other value is an armed mine
//   189     30     landmine_owner  who set it
//   219     30     industry        an enterprise name, or "NONE"
//   249     30     industry_owner
//   279     2      guards          mercenaries guarding the sector
//   281     30     guard_owner     whose they are
//   311     2      guard_army      their army 1 to 5; kept, never used by the game
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/open_file.h"
#include "records/fixed_text.h"
#include "records/game_files.h"

namespace sandmyre {

inline constexpr std::size_t sector_record_size = 313;
inline constexpr int desert_sectors = 1000;

struct SectorRecord {
    std::int16_t sector_no = 0;
    FixedText<30> last_soldier;
    std::array<std::int16_t, 4> paths{};  // path1 to path4
    std::int16_t weapon_here = 0;
    FixedText<30> hazard;
    std::int16_t money_here = 0;
    FixedText<20> depot;
    std::array<FixedText<30>, 3> occupants;  // occupant1 to occupant3
    FixedText<5> landmine;
    FixedText<30> landmine_owner;
    FixedText<30> industry;
    FixedText<30> industry_owner;
    std::int16_t guards = 0;
    FixedText<30> guard_owner;
    std::int16_t guard_army = 0;

    friend bool operator==(const SectorRecord&, const SectorRecord&) = default;
};

static_assert(decltype(SectorRecord::last_soldier)::width == stored_alias_length);

static_assert(2 + 30 + 4 * 2 + 2 + 30 + 2 + 20 + 3 * 30 + 5 + 30 + 30 + 30 + 2 + 30 + 2 ==
              sector_record_size);

using SectorBytes = std::array<std::uint8_t, sector_record_size>;

SectorBytes encode_sector(const SectorRecord& record);
SectorRecord decode_sector(std::span<const std::uint8_t, sector_record_size> bytes);
// The whole records a file's bytes hold, in order; bytes after the last whole record are left.
std::vector<SectorRecord> decode_sectors(std::string_view bytes);

// Writes an alias into the first blank occupant slot, or over the third when all are taken; an
// alias that already holds a slot stays in that one.
void place_occupant(SectorRecord& record, std::string_view alias);

// WeaponNames by weapon index; an index outside 0 to 9 has no name (empty).
std::string_view weapon_name_of(int weapon);
inline constexpr int weapon_count = 9;
// A weapon someone can carry: the desert editor may leave an index that names none.
inline bool known_weapon(int weapon) {
    return weapon >= 1 && weapon <= weapon_count;
}

// The desert file, open for reading and writing records in place. It is never created, grown or
// cut: a missing file is error 53, one shorter than 1000 records error 62, a record number outside
// 1 to 1000 error 63, and a file whose length is no whole number of records when a record is to be
// written is error 59. Each read and write holds the record's 313 bytes locked and moves the
// record in one piece, so that programs sharing the desert never see a record half written.
class DesertFile {
  public:
    static DesertFile open(const GameDirectory& files);

    SectorRecord read(int record_number);
    // The record as the file holds it now, handed to `decide` under the record's lock and written
    // back when `decide` says so. What the file holds afterwards.
    SectorRecord update(int record_number, const std::function<bool(SectorRecord&)>& decide);
    // Flushes what was written to the disk.
    void sync();

  private:
    DesertFile(OpenFile file, std::chrono::milliseconds lock_patience);
    SectorRecord read_locked(int record_number);

    OpenFile file_;
    std::chrono::milliseconds lock_patience_;
};

}  // namespace sandmyre
