// The league's own files in the game directory, beside LEAGUE.CFG and LEAGUE.DAT:
//
//   LEAGUE.LCK          held by every league run of sandtool, so that two never overlap
//   league/members      the member list in force, as the coordinator signed it
//   league/pinned       the coordinator's public key, pinned when the board joined
//   league/journal      this board's own stream: what it has numbered and sent of itself
//   league/state        the fold of every verified event (league_state.h); rebuilt from
//                       league/packets/ when it is lost
//   league/heard        when each board's newest events reached this board, by its own clock
//   league/sent         what went to whom, and what was known of them then
//   league/packets/     every verified packet, byte for byte: the season's archive
//   league/outbox/TAG/  copies queued for board TAG until the mailer takes them
//   league/attached/TAG/  copies named in the flow file of TAG's node, until sent
//   league/quarantine/  packets refused, each with NAME.why, never deleted
//   league/later/       files for a later version or a member list not yet here, retried
//   league/dropped/     packets of another league, an old season or a superseded stream
//   league/relay        the hub's packets still to be passed on, a name a line
//
// Every file is replaced whole (platform/file_replacement.h) while LEAGUE.LCK is held.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "platform/files.h"

namespace sandmyre::league {

inline constexpr std::string_view league_lock_name = "LEAGUE.LCK";

class LeagueFolder {
  public:
    explicit LeagueFolder(const GameDirectory& game);

    FileSystem& file_system() const { return game_.file_system(); }
    const GameDirectory& game() const { return game_; }
    // A file of the league's folder, or of one of its subfolders ("packets/NAME").
    std::filesystem::path path(std::string_view name) const;

    // Creates the folder and its subfolders where missing.
    void make() const;
    bool exists(std::string_view name) const;
    // Nothing when the file does not exist.
    std::optional<std::string> read(std::string_view name, std::size_t size_limit) const;
    void write(std::string_view name, std::string_view bytes) const;
    // The names of the files in a subfolder, sorted; none when it does not exist. Names that
    // start with a dot are files still being written.
    std::vector<std::string> names_in(std::string_view folder) const;
    void remove(std::string_view name) const;
    // Within the folder; a file on another file system is copied, flushed and then removed.
    void move(const std::filesystem::path& from, const std::filesystem::path& to) const;

  private:
    GameDirectory game_;
    std::filesystem::path root_;
};

// Many new files of one folder made durable together, as an import stores a season of packets:
// each is written under a name starting with a dot, and at commit all are flushed, named and
// their folder flushed once, so that the disk is waited for once and not for every file. A run
// that ends before its commit leaves only dotted names, which `LeagueFolder::names_in` passes
// over and the next run removes.
class FileBatch {
  public:
    FileBatch(const LeagueFolder& folder, std::string_view subfolder);
    void write(const std::string& name, std::string_view bytes);
    bool holds(const std::string& name) const;
    void commit();

  private:
    const LeagueFolder& folder_;
    std::string subfolder_;
    std::vector<std::string> names_;
};

// Removes the dotted files a run that ended early left in a subfolder; only under LEAGUE.LCK.
void remove_unfinished_files(const LeagueFolder& folder, std::string_view subfolder);

// The lock of a league run, held while it lives.
class LeagueLock {
  public:
    explicit LeagueLock(const GameDirectory& game);

  private:
    FileLock lock_;
};

// The small files of the folder are tables: a line per row, its fields tokens (league_text.h).
using Table = std::vector<std::vector<std::string>>;
std::string table_text(const Table& table);
// Nothing when a line does not read.
std::optional<Table> read_table(std::string_view text);

// Writes `bytes` as a file of `directory` that no reader sees before it is whole: first under a
// name starting with a dot, flushed, then renamed. For folders a mailer or another program reads.
void write_whole_file(FileSystem& file_system, const std::filesystem::path& directory,
                      std::string_view name, std::string_view bytes);

}  // namespace sandmyre::league
