// The join run.
#include "league/joining.h"

#include <fcntl.h>

#include "league/league_board.h"
#include "platform/open_file.h"

namespace sandmyre::league {

namespace {

// Turns a signed member list into a working membership, with the refusals first and the writes
// after. The list is read and its signature checked, settings are taken from LEAGUE.CFG or
// composed from the options, and both are held against the pinned key and the board's own key.
// Only then does join_league write the settings and the pin. From there a board with a usable
// journal moves on to the newer list, while one without is rebuilt from the archive. Either way
// the board is saved once, at the end.
struct OfferedList {
    std::string bytes;
    MemberList list;
};

// Reads one offered list and throws LeagueError, with the path in the text, unless it parses and
// its signature holds. The raw bytes are returned beside the parsed list because the bytes are
// what is stored later.
OfferedList read_list_file(FileSystem& file_system, const std::filesystem::path& path) {
    OpenFile file = OpenFile::open(file_system, path, O_RDONLY);
    OfferedList offered{file.read_all(largest_document), {}};
    std::variant<ReadMemberList, Refused> read = read_member_list(offered.bytes);
    if (const Refused* refused = std::get_if<Refused>(&read)) {
        throw LeagueError{path.string() + " is not a member list: " + refused->reason};
    }
    // This shows only that the list matches the key it names itself. Whether that key is the
    // league's coordinator is settled in join_league, against the pin.
    if (!std::get<ReadMemberList>(read).signed_by_coordinator) {
        throw LeagueError{path.string() + " is not signed by the coordinator's key it names"};
    }
    offered.list = std::move(std::get<ReadMemberList>(read).list);
    return offered;
}

// The key league/pinned holds, when it holds one.
std::optional<PublicKey> pinned_key(const LeagueFolder& folder) {
    // Exactly one row of two fields is accepted, the second being the key in hex. An absent file
    // and a malformed one both give nullopt, so the caller must ask exists() to tell them apart.
    const std::optional<std::string> pinned = folder.read("pinned", largest_document);
    const std::optional<Table> table = pinned ? read_table(*pinned) : std::nullopt;
    return table && table->size() == 1 && table->front().size() == 2
               ? public_key_of_hex(table->front()[1])
               : std::nullopt;
}

// first_settings calls this option by option, so the error names the first one missing in that
// order.
std::string required(const std::optional<std::string>& value, std::string_view option) {
    if (!value) {
        throw LeagueError{"there is no LEAGUE.CFG yet: join wants " + std::string(option) +
                          " to write one (or write it by hand, as sandtool(8) shows)"};
    }
    return *value;
}

// Goes through text to share the error above; the string returned becomes a path again.
std::filesystem::path required(const std::optional<std::filesystem::path>& value,
                               std::string_view option) {
    return required(value ? std::optional<std::string>(value->string()) : std::nullopt, option);
}

// LEAGUE.CFG from the options, the board's node as the list has it; written once the join is
// sure to go through.
std::string first_settings(const GameDirectory& game, const JoinRequest& request,
                           const MemberList& list) {
    LeagueConfig config;
    config.board = required(request.board, "--board TAG");
    // The board tag is needed before the other options, because the address is looked up under it.
    // Whether the member is active is left to check_list_names_board.
    const Member* member = list.member(config.board);
    if (member == nullptr) {
        throw LeagueError{"member list " + std::to_string(list.number) + " has no board " +
                          config.board};
    }
    config.address = member->address;
    config.hub = required(request.hub, "--hub TAG");
    config.key_file = required(request.key, "--key FILE");
    config.transport = request.transport.value_or(Transport::binkley);
    config.outbound = required(request.outbound, "--outbound DIR");
    config.inbound = required(request.inbound, "--inbound DIR");
    config.nonsecure_inbound = request.nonsecure_inbound;
    // join_league passes the same absolute root when it reads this text back.
    const std::filesystem::path root = std::filesystem::absolute(game.root());
    return league_config_text(config, root);
}

// Holds the list against the settings and the key on disk; the first mismatch throws. It changes
// nothing, so it can run before any file is written.
void check_list_names_board(const LeagueBoard& board, const MemberList& list,
                            const SigningKey& key) {
    const std::string& tag = board.config.board;
    const Member* own = list.member(tag);
    if (own == nullptr || !own->active) {
        throw LeagueError{"member list " + std::to_string(list.number) + " has no active board " +
                          tag};
    }
    // A first LEAGUE.CFG took its address from this same list, so this matters for settings that
    // were there before.
    if (own->address != board.config.address) {
        throw LeagueError{"member list " + std::to_string(list.number) + " has " + tag + " at " +
                          ftn_address_text(own->address) + ", " + board.config.file_name + " at " +
                          ftn_address_text(board.config.address)};
    }
    // Without this the board could join with a key the other members do not have for it.
    if (own->key != key.public_key()) {
        throw LeagueError{"member list " + std::to_string(list.number) + " has another key for " +
                          tag + " than " + board.config.key_file.string() + " holds (" +
                          fingerprint(own->key) + ")"};
    }
    const Member* hub = list.member(board.config.hub);
    if (hub == nullptr || !hub->active) {
        throw LeagueError{"member list " + std::to_string(list.number) + " has no active hub " +
                          board.config.hub};
    }
}

}  // namespace

// Tells whether any option meant for a first LEAGUE.CFG was given. member_list and rebuild are
// left out, since both are allowed when the file exists; a new settings field must be added here
// too.
bool JoinRequest::has_settings() const {
    return board || hub || key || transport || outbound || inbound || nonsecure_inbound;
}

JoinReport join_league(const GameDirectory& game, const LocalTime& now, const JoinRequest& request,
                       const HeadlineSource& headlines) {
    // Taken before the first read and held in scope until return, so the checks and the writes
    // that rest on them are under one lock.
    const LeagueLock lock(game);
    OfferedList offered = read_list_file(game.file_system(), request.member_list);
    const std::string offered_name = request.member_list.string();
    JoinReport report;
    // Stays empty when LEAGUE.CFG already exists; the two tests below use that to choose where
    // settings are read from and whether to write them.
    std::string new_settings;
    if (!game.exists(league_config_file_name)) {
        new_settings = first_settings(game, request, offered.list);
    } else if (request.has_settings()) {
        throw LeagueError{std::string(league_config_file_name) +
                          " exists: its settings stand, and are changed there"};
    }
    // The settings as they will be read: a bad option is refused as the file would be.
    LeagueBoard board(game,
                      new_settings.empty()
                          ? read_config_of(game)
                          : read_league_config(new_settings, league_config_file_name,
                                               std::filesystem::absolute(game.root())),
                      now);
    const std::optional<PublicKey> pinned = pinned_key(board.folder);
    // A pinned file that cannot be parsed leaves pinned empty, which differs from any key, so the
    // join is refused. A damaged pin is thus never replaced by whatever key the offered list
    // carries.
    if (board.folder.exists("pinned") && pinned != offered.list.coordinator) {
        throw LeagueError{offered_name + " is signed by another coordinator (" +
                          fingerprint(offered.list.coordinator) + ") than the one pinned" +
                          (pinned ? " (" + fingerprint(*pinned) + ")" : std::string())};
    }
    check_list_names_board(board, offered.list, board_key(board));
    // The settings are written only after the pin, the node, the key and the hub have been
    // checked, so a refusal up to here leaves no new LEAGUE.CFG behind.
    if (!new_settings.empty()) {
        game.replace(league_config_file_name, new_settings);
        report.settings_written = true;
    }
    board.folder.make();
    if (!pinned) {
        board.folder.write("pinned", pinned_text(offered.list.coordinator));
        report.pinned_now = true;
    }
    report.coordinator_fingerprint = fingerprint(offered.list.coordinator);

    // Both files must exist and the journal must parse. A journal that read_journal rejects counts
    // as lost, and the board takes the first-join path with a new incarnation. The exists() test
    // also guards the dereference of read().
    const bool joined = board.folder.exists("members") && board.folder.exists("journal") &&
                        read_journal(*board.folder.read("journal", largest_document));
    if (joined) {
        board = open_league_board(game, now);
        // The league is compared before the number, as list numbers of two leagues say nothing
        // about each other.
        if (offered.list.league != board.members.league) {
            throw LeagueError{offered_name + " is a list of league " + offered.list.league +
                              "; this board plays in " + board.members.league};
        }
        if (offered.list.number < board.members.number) {
            throw LeagueError{"member list " + std::to_string(offered.list.number) +
                              " is older than list " + std::to_string(board.members.number) +
                              " in force"};
        }
        // With list 7 in force, 6 is refused, 8 is put in force, and 7 changes nothing, so the
        // same list can be given again, for instance with --rebuild.
        if (offered.list.number > board.members.number) {
            put_member_list_in_force(board, std::move(offered.bytes), std::move(offered.list));
        }
    } else {
        // A first join, or one whose journal was lost: the archive, if any, is folded anew.
        board.pinned = offered.list.coordinator;
        // The members file gets the very bytes whose signature was checked, not a text written
        // anew. The coordinator is copied out above, before the list is moved away, and members
        // must be set before the archive is folded, which needs it.
        board.member_list_bytes = std::move(offered.bytes);
        board.members = std::move(offered.list);
        board.folder.write("members", board.member_list_bytes);
        board.state = state_from_archive(board.folder, board.members);
    }
    if (!joined || request.rebuild) {
        Journal fresh;
        // Drawn while board still holds the old journal, which is replaced only at the end of this
        // block.
        fresh.incarnation = next_incarnation(board);
        // The day count goes on across incarnations: with day 12 carried over, the next date's
        // export is day 13.
        fresh.day = board.journal.day;
        fresh.date = board.journal.date;
        const NewHeadlines before_joining = new_headlines(fresh, headlines);
        // The newest headline becomes the mark, so later exports start after it. With no headlines
        // the mark is left as it was.
        if (const std::optional<Headline>& newest = before_joining.newest()) {
            fresh.news_mark = newest->text;
            fresh.news_mark_day = newest->day;
        }
        // The fresh journal lists no soldiers, so the next export reports each one present, in a
        // snapshot or as single scores.
        board.journal = std::move(fresh);
        report.new_incarnation = true;
    }
    save_league_board(board);
    report.league = board.members.league;
    report.season = board.members.season;
    report.member_list = board.members.number;
    report.incarnation = incarnation_text(board.journal.incarnation);
    report.notes = board.notes;
    return report;
}

}  // namespace sandmyre::league
