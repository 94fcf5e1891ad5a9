// A league for tests: a coordinator with his key and member list, a hub and members, each board
// a game directory of its own, joined with sandtool league join, its mail in plain directories
// (the outbound OUT/TAG/ per receiver, the inbound IN/). sandtool runs in-process, on a calendar
// the test moves on; whatever carries the files between the directories is the test's.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_state.h"
#include "league/packet.h"
#include "league/signature.h"
#include "platform/clock.h"
#include "tests/league/league_files.h"
#include "tests/support/test_game.h"
#include "tests/temporary_directory.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {

struct LeagueBoardFiles {
    std::string tag;
    league::FtnAddress address;
    std::filesystem::path key;
    std::filesystem::path outbound;
    std::filesystem::path inbound;
    std::unique_ptr<TestGame> game;
};

class LeagueWorld {
  public:
    // The hub first, then the members; each board at 21:1/100, 21:1/101, ... The member list is of
    // `season`.
    LeagueWorld(const std::vector<std::string>& tags, std::uint64_t season = 1,
                LocalTime start = {2026, 12, 1, 3, 0, 0});

    const std::filesystem::path& root() const { return directory_.path(); }
    const std::filesystem::path& member_list() const { return member_list_; }
    const std::filesystem::path& coordinator_key() const { return coordinator_key_; }
    LeagueBoardFiles& board(const std::string& tag);
    const std::vector<std::string>& tags() const { return tags_; }
    const std::string& hub() const { return tags_.front(); }

    // `sandtool WORDS...` in the board's game directory, today.
    CommandRun sandtool(const std::string& tag, const std::vector<std::string>& words);
    // The same in another directory (the coordinator's commands).
    CommandRun sandtool_in(const std::filesystem::path& directory,
                           const std::vector<std::string>& words);

    const LocalTime& today() const { return today_; }
    void next_day();
    // A clock set by hand, as a sysop might get it wrong.
    void set_today(const LocalTime& today) { today_ = today; }

    // The files waiting in a board's outbound, by receiver.
    std::vector<std::pair<std::string, std::filesystem::path>> outgoing(const std::string& tag);
    // Puts bytes into a board's inbound as a mailer does: a name taken already becomes NAME.1.
    void deliver(const std::string& tag, const std::string& name, std::string_view bytes);

    // The board's league state as its sandtool last saved it.
    league::LeagueState state_of(const std::string& tag);
    // The fold of every packet each board wrote of itself, from each board's own archive.
    league::LeagueState fold_of_every_own_packet(const std::string& league_id,
                                                 std::uint64_t season);
    // A packet as a board would write it, signed by `key` (a board's own, or another's).
    static std::string packet_of(const league::Packet& packet, const std::filesystem::path& key);

  private:
    TemporaryDirectory directory_;
    std::vector<std::string> tags_;
    std::map<std::string, LeagueBoardFiles> boards_;
    std::filesystem::path coordinator_key_;
    std::filesystem::path member_list_;
    LocalTime today_;
};

}  // namespace sandmyre::testing
