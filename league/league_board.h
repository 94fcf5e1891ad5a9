// A board in its league, as one run of sandtool finds it: the settings, the member list in force
// and the coordinator's pinned key, the journal of its own stream, the state and its books. Every
// run holds LEAGUE.LCK from before it opens the board until after it saved it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "league/board_records.h"
#include "league/journal.h"
#include "league/league_config.h"
#include "league/league_error.h"
#include "league/league_folder.h"
#include "league/league_state.h"
#include "league/league_view.h"
#include "league/member_list.h"
#include "league/our_clock.h"
#include "league/outbound.h"
#include "league/signature.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct LeagueBoard {
    // A board of these settings that holds nothing yet.
    LeagueBoard(const GameDirectory& game_directory, LeagueConfig settings, const LocalTime& time)
        : game(game_directory),
          folder(game_directory),
          config(std::move(settings)),
          now(moment_of(time)) {}

    GameDirectory game;
    LeagueFolder folder;
    LeagueConfig config;
    std::string member_list_bytes;
    MemberList members;
    PublicKey pinned{};
    Journal journal;
    LeagueState state;
    HeardBook heard;
    SentBook sent;
    // On the hub: the stored packets (and "members", the list in force) still to be passed on.
    std::vector<std::string> relay_queue;
    Moment now;
    // What opening had to mend, for the report: a state rebuilt, a journal caught up.
    std::vector<std::string> notes;
    // The board's files as they were read or last written, so that saving rewrites only those
    // that changed.
    std::map<std::string, std::string> saved;

    Outbound outbound() const { return Outbound(folder, config); }
};

// LEAGUE.CFG of the game directory; a LeagueError when there is none or it cannot be followed.
LeagueConfig read_config_of(const GameDirectory& game);

// The board as its files hold it; a LeagueError when it has not joined a league.
LeagueBoard open_league_board(const GameDirectory& game, const LocalTime& now);
// On the hub, queues a stored packet (or "members") to be passed on by the next relay.
void queue_for_relay(LeagueBoard& board, const std::string& name);

// Writes the state, the journal, the books, the relay queue and LEAGUE.DAT.
void save_league_board(LeagueBoard& board);

// The board's private key, once its file's mode has been checked.
SigningKey board_key(const LeagueBoard& board);

// The node of a member.
Destination destination_of(const LeagueBoard& board, const std::string& tag);
// Whom this board sends to: the hub sends to every active member, a member to the hub alone.
std::vector<std::string> peers_of(const LeagueBoard& board);

// What the door and the score bulletins show.
LeagueView league_view_of(const LeagueBoard& board);

// The state folded anew from the archive, every packet verified again.
LeagueState state_from_archive(const LeagueFolder& folder, const MemberList& members);

// Puts a verified, newer member list in force. A list of a later season starts the season here:
// the archive moves to league/season-N/, the state begins empty and this board's stream begins
// afresh under a new incarnation. On the hub the list is queued to be passed on.
void put_member_list_in_force(LeagueBoard& board, std::string bytes, MemberList list);

// A new incarnation for this board: a generation above every one it is known to have had.
Incarnation next_incarnation(const LeagueBoard& board);

// The coordinator's key as league/pinned holds it.
std::string pinned_text(const PublicKey& key);

}  // namespace sandmyre::league
