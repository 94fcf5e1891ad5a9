// LEAGUE.CFG, the league's settings in the game directory: one setting a line, its name, a blank
// and its value; '#' starts a comment line; blank lines are passed over. Paths are taken from
// the game directory when they are relative.
//
//   board TAG                  this board's tag in the member list (required)
//   address Z:N/F[.P]          this board's node (required; as the member list has it)
//   hub TAG                    the hub's tag; the board whose tag it is is the hub (required)
//   key FILE                   this board's private key, readable by its owner only (required)
//   transport binkley|filebox|directory       how packets leave (required):
//                              binkley    a BinkleyTerm-style outbound: flow files and .bsy locks
//                              filebox    a file box per node, OUTBOUND/Z.N.F.P
//                              directory  a directory per board, OUTBOUND/TAG
//   outbound DIR               where (required)
//   outbound-zone N            the zone of a binkley outbound's own folder (default: the board's)
//   flavour normal|crash|hold  a binkley flow file's flavour: .flo, .clo or .hlo (normal)
//   inbound DIR                the mailer's secure inbound (required)
//   inbound-nonsecure DIR      its inbound for unknown nodes, read only with accept-nonsecure yes
//   accept-nonsecure yes|no    (no)
//   silent-days N              days unheard before a board reads as silent (3)
//   dropped-days N             days unheard before it reads as dropped (14)
//   snapshot-days N            days between two full snapshots of this board's soldiers (7)
//   busy-wait N                seconds to wait for a busy outbound before leaving packets
//                              queued for the next run (10)
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "league/ftn_address.h"
#include "league/league_error.h"
#include "platform/file_system.h"

namespace sandmyre::league {

inline constexpr std::string_view league_config_file_name = "LEAGUE.CFG";

enum class Transport { binkley, filebox, directory };
enum class Flavour { normal, crash, hold };

struct LeagueConfig {
    std::string file_name;  // as errors name it
    std::string board;
    FtnAddress address;
    std::string hub;
    std::filesystem::path key_file;
    std::size_t key_line = 0;
    Transport transport = Transport::binkley;
    std::filesystem::path outbound;
    int outbound_zone = 0;
    Flavour flavour = Flavour::normal;
    std::filesystem::path inbound;
    std::optional<std::filesystem::path> nonsecure_inbound;
    bool accept_nonsecure = false;
    int silent_days = 3;
    int dropped_days = 14;
    int snapshot_days = 7;
    int busy_wait_seconds = 10;

    bool is_hub() const { return hub == board; }
};

// A LeagueError names the file and the line of the first setting that cannot be followed.
LeagueConfig read_league_config(std::string_view bytes, std::string_view file_name,
                                const std::filesystem::path& game_directory);

// A LeagueError (naming the key's line) unless the key file is a regular file that only its
// owner may read or write (mode 0600 or 0400).
void check_key_file_mode(FileSystem& file_system, const LeagueConfig& config);

// The settings as a file, for join to write the first one.
std::string league_config_text(const LeagueConfig& config,
                               const std::filesystem::path& game_directory);

}  // namespace sandmyre::league
