// Opening and saving a board's league, and the view it gives the door.
#include "league/league_board.h"

#include <algorithm>
#include <tuple>

#include "league/packet_store.h"
#include "league/verification.h"
#include "platform/door_error.h"

namespace sandmyre::league {

namespace {

// Loads a board's files into one LeagueBoard, which a run changes in memory and then writes back.
// Opening goes from the settings to the pinned key, from the key to the member list it vouches
// for, and from the list to the state, since each step checks against the one before. The texts as
// read are remembered in `saved`, and saving compares against them to decide what to write. In
// between, the other functions answer from the open board: whom to send to, which key signs, what
// the door shows. A member list of a new season replaces the journal, the state, the sent book and
// the relay queue together.
constexpr std::size_t small_file_limit = std::size_t{64} * 1024 * 1024;
constexpr std::size_t news_shown_per_board = 5;
constexpr std::int64_t seconds_a_day = 86400;

// For the files a board cannot open without: its pinned key, member list and journal. The other
// files have a fallback when absent and are read without this.
std::string must_read(const LeagueFolder& folder, std::string_view name) {
    std::optional<std::string> bytes = folder.read(name, small_file_limit);
    if (!bytes) {
        throw LeagueError{"this board has not joined a league (no league/" + std::string(name) +
                          "); sandtool league join makes it a member"};
    }
    return std::move(*bytes);
}

// Wants exactly one row of two cells, the key in hex being the second, which is the shape
// pinned_text writes. A table that cannot be read, a second row or a bad key all end in the same
// error.
PublicKey read_pinned(const LeagueFolder& folder) {
    const std::optional<Table> table = read_table(must_read(folder, "pinned"));
    const std::optional<PublicKey> key = table && table->size() == 1 && table->front().size() == 2
                                             ? public_key_of_hex(table->front()[1])
                                             : std::nullopt;
    if (!key) {
        throw LeagueError{
            "league/pinned holds no key; sandtool league join --members FILE pins "
            "the coordinator's key again"};
    }
    return *key;
}

// Hands back the parsed list and, through `bytes`, the file exactly as stored, which the board
// keeps beside it.
MemberList read_members_in_force(const LeagueFolder& folder, const PublicKey& pinned,
                                 std::string& bytes) {
    bytes = must_read(folder, "members");
    std::variant<ReadMemberList, Refused> read = read_member_list(bytes);
    const ReadMemberList* list = std::get_if<ReadMemberList>(&read);
    // The list names its own coordinator, so a good signature is not enough: that coordinator must
    // also be the one this board pinned.
    if (list == nullptr || !list->signed_by_coordinator || list->list.coordinator != pinned) {
        throw LeagueError{
            "league/members is not a member list the pinned coordinator signed; "
            "sandtool league join --members FILE puts one in force"};
    }
    return list->list;
}

// Packets of this board that the journal does not know yet: written by a run that ended before
// it noted them.
void catch_up_journal(LeagueBoard& board) {
    for (const StoredPacket& stored : stored_packets(board.folder)) {
        // Skips other boards' packets, those of an earlier stream of this board, and those the
        // journal already counts. With next_seq 8, a packet of 5 to 7 is skipped and one of 8 to
        // 10 is applied.
        if (stored.origin != board.config.board ||
            stored.incarnation != board.journal.incarnation ||
            stored.range.last < board.journal.next_seq) {
            continue;
        }
        const std::optional<std::string> bytes =
            board.folder.read("packets/" + stored.name, largest_document);
        // A file that is not there takes the shape of a refused packet, so that one test below
        // covers both.
        std::variant<ReadPacket, Refused> read =
            bytes ? read_packet(*bytes) : std::variant<ReadPacket, Refused>(Refused{});
        if (const ReadPacket* packet = std::get_if<ReadPacket>(&read)) {
            apply_own_packet(board.journal, packet->packet);
            board.notes.push_back("the journal caught up with " + stored.name);
        }
    }
}

// This board counts as heard without a look at the book, and a board with no entry there is
// silent, not dropped. With silent_days 3 and dropped_days 14, a board last heard 2 days ago is
// heard, 3 days ago silent and 14 days ago dropped.
BoardHeard heard_of(const LeagueBoard& board, const std::string& tag) {
    if (tag == board.config.board) {
        return BoardHeard::heard;
    }
    const Moment* heard = board.heard.last_heard(tag);
    if (heard == nullptr) {
        return BoardHeard::silent;
    }
    // Whole days only: 259199 seconds make 2 days, 259200 make 3.
    const std::int64_t days = (board.now.seconds - heard->seconds) / seconds_a_day;
    // The longer limit is tested first; the other way round, a dropped board would be reported as
    // silent.
    if (days >= board.config.dropped_days) {
        return BoardHeard::dropped;
    }
    return days >= board.config.silent_days ? BoardHeard::silent : BoardHeard::heard;
}

}  // namespace

LeagueConfig read_config_of(const GameDirectory& game) {
    const std::filesystem::path path = game.locate(league_config_file_name);
    if (!file_exists(game.file_system(), path)) {
        throw LeagueError{std::string(league_config_file_name) +
                          ": there is none, so this board is in no league; sandtool league join "
                          "writes one"};
    }
    // The root is made absolute, so relative paths in the settings do not depend on the directory
    // the program was started from.
    return read_league_config(game.read(league_config_file_name, small_file_limit),
                              league_config_file_name, std::filesystem::absolute(game.root()));
}

// A packet that cannot be read, or that the given list does not accept, is left out without a
// note. The result therefore depends on the list as well as on the archive.
LeagueState state_from_archive(const LeagueFolder& folder, const MemberList& members) {
    LeagueState state;
    state.league = members.league;
    state.season = members.season;
    for (const StoredPacket& stored : stored_packets(folder)) {
        const std::optional<std::string> bytes =
            folder.read("packets/" + stored.name, largest_document);
        if (!bytes) {
            continue;
        }
        std::variant<ReadPacket, Refused> read = read_packet(*bytes);
        const ReadPacket* packet = std::get_if<ReadPacket>(&read);
        if (packet != nullptr && verify_packet(*packet, members).verdict == Verdict::accepted) {
            apply_packet(state, packet->packet);
        }
    }
    return state;
}

LeagueBoard open_league_board(const GameDirectory& game, const LocalTime& now) {
    LeagueBoard board(game, read_config_of(game), now);
    board.pinned = read_pinned(board.folder);
    board.members = read_members_in_force(board.folder, board.pinned, board.member_list_bytes);
    const std::string journal_bytes = must_read(board.folder, "journal");
    std::optional<Journal> journal = read_journal(journal_bytes);
    if (!journal) {
        throw LeagueError{
            "league/journal cannot be read; sandtool league join --rebuild starts "
            "this board's stream afresh under a new incarnation"};
    }
    board.journal = std::move(*journal);
    const std::optional<std::string> state_bytes = board.folder.read("state", small_file_limit);
    std::optional<LeagueState> state = state_bytes ? read_league_state(*state_bytes) : std::nullopt;
    // A state of another league or season is treated like a missing or unreadable one and rebuilt,
    // as its scores do not belong to the list in force.
    if (state && state->league == board.members.league && state->season == board.members.season) {
        board.state = std::move(*state);
    } else {
        board.state = state_from_archive(board.folder, board.members);
        board.notes.push_back("the state was folded anew from league/packets");
    }
    // These three may be missing, which reads as empty. Relay rows without exactly one cell are
    // dropped.
    const std::string heard = board.folder.read("heard", small_file_limit).value_or("");
    const std::string sent = board.folder.read("sent", small_file_limit).value_or("");
    const std::string relay = board.folder.read("relay", small_file_limit).value_or("");
    board.heard = HeardBook::read(heard);
    board.sent = SentBook::read(sent);
    for (const std::vector<std::string>& row : read_table(relay).value_or(Table{})) {
        if (row.size() == 1) {
            board.relay_queue.push_back(row.front());
        }
    }
    // Holds the texts as they were on disk, before the journal catches up and even when the state
    // was rebuilt, so that the next save sees the difference and writes them. The view has no
    // entry here, so the first save of a run compares it with an empty text.
    board.saved = {{"state", state_bytes.value_or("")},
                   {"journal", journal_bytes},
                   {"heard", heard},
                   {"sent", sent},
                   {"relay", relay}};
    remove_unfinished_files(board.folder, "packets");
    catch_up_journal(board);
    return board;
}

// Does nothing on a board that is not the hub. A name already waiting keeps its place and is not
// queued twice.
void queue_for_relay(LeagueBoard& board, const std::string& name) {
    std::vector<std::string>& queue = board.relay_queue;
    if (board.config.is_hub() && std::find(queue.begin(), queue.end(), name) == queue.end()) {
        queue.push_back(name);
    }
}

void save_league_board(LeagueBoard& board) {
    const auto save = [&](const std::string& name, std::string text) {
        // A missing file counts as empty text, so an empty new text does not create it. The
        // remembered copy changes only after the write, so a write that throws leaves the file due
        // for the next save.
        if (board.saved[name] != text) {
            board.folder.write(name, text);
            board.saved[name] = std::move(text);
        }
    };
    save("state", league_state_text(board.state));
    save("journal", journal_text(board.journal));
    save("heard", board.heard.text());
    save("sent", board.sent.text());
    Table relay;
    for (const std::string& name : board.relay_queue) {
        relay.push_back({name});
    }
    save("relay", table_text(relay));
    const std::string view = league_view_text(league_view_of(board));
    // Written apart from the others because the view goes to the game directory, not to the league
    // folder.
    if (board.saved["view"] != view) {
        board.game.replace(league_view_file_name, view);
        board.saved["view"] = view;
    }
}

// The mode is checked before the key is read. A key that cannot be read is reported at the `key`
// line of the settings, where its path can be corrected.
SigningKey board_key(const LeagueBoard& board) {
    check_key_file_mode(board.game.file_system(), board.config);
    try {
        return read_signing_key(board.game.file_system(), board.config.key_file);
    } catch (const SignatureError& error) {
        throw LeagueError{board.config.file_name + ":" + std::to_string(board.config.key_line) +
                          ": " + error.message};
    }
}

Destination destination_of(const LeagueBoard& board, const std::string& tag) {
    const Member* member = board.members.member(tag);
    if (member == nullptr) {
        throw LeagueError{"no board " + tag + " in member list " +
                          std::to_string(board.members.number)};
    }
    return {member->tag, member->address};
}

std::vector<std::string> peers_of(const LeagueBoard& board) {
    if (!board.config.is_hub()) {
        return {board.config.hub};
    }
    std::vector<std::string> peers;
    for (const Member& member : board.members.members) {
        if (member.active && member.tag != board.config.board) {
            peers.push_back(member.tag);
        }
    }
    return peers;
}

// Walks the active members in order of their tags, so members and news come out grouped that way;
// the standings are then ranked across all boards.
LeagueView league_view_of(const LeagueBoard& board) {
    LeagueView view;
    view.league = board.members.league;
    view.season = board.members.season;
    view.board = board.config.board;
    view.made = board.now.text;
    std::vector<const Member*> active;
    for (const Member& member : board.members.members) {
        if (member.active) {
            active.push_back(&member);
        }
    }
    std::sort(active.begin(), active.end(),
              [](const Member* a, const Member* b) { return a->tag < b->tag; });
    for (const Member* member : active) {
        const auto stream = board.state.boards.find(member->tag);
        ViewMember shown{member->tag, heard_of(board, member->tag), 0, "", member->name};
        // A member with no stream in the state is still listed, with day 0 and no date, but adds
        // no standings or news.
        if (stream == board.state.boards.end()) {
            view.members.push_back(std::move(shown));
            continue;
        }
        shown.day = stream->second.day;
        shown.as_of = stream->second.date;
        view.members.push_back(std::move(shown));
        for (const SoldierScore& soldier : standing_soldiers(stream->second)) {
            view.standings.push_back({member->tag, soldier.wealth, soldier.army, soldier.alias});
        }
        // This board's own soldiers are in the standings by now; only its own news is kept out of
        // the view.
        if (member->tag == board.config.board) {
            continue;
        }
        std::size_t shown_news = 0;
        // Goes from the end of the stored news backwards: of 8 entries, the last 5 are shown, the
        // 8th first.
        for (auto news = stream->second.news.rbegin();
             news != stream->second.news.rend() && shown_news < news_shown_per_board;
             ++news, ++shown_news) {
            view.news.push_back({member->tag, news->second});
        }
    }
    std::stable_sort(view.standings.begin(), view.standings.end(),
                     [](const ViewStanding& a, const ViewStanding& b) {
                         // Wealth is compared with a and b swapped, which puts the richest first,
                         // while tag and alias stay ascending. A soldier of 900 precedes one of
                         // 500, and two of 500 follow their tags.
                         return std::tie(b.wealth, a.tag, a.alias) <
                                std::tie(a.wealth, b.tag, b.alias);
                     });
    return view;
}

Incarnation next_incarnation(const LeagueBoard& board) {
    std::uint64_t generation = board.journal.incarnation.generation;
    const auto own = board.state.boards.find(board.config.board);
    if (own != board.state.boards.end()) {
        // The folded state may remember a later generation of this board than the journal does, so
        // the higher one counts.
        generation = std::max(generation, own->second.incarnation.generation);
    }
    // A board that lost its whole league folder knows no generation of its own any more; its
    // clock's day still puts the new stream above one it began on an earlier day.
    const auto today =
        static_cast<std::uint64_t>(std::max<std::int64_t>(board.now.seconds / seconds_a_day, 0));
    // With generation 20300 on day 20305 the new one is 20305; a second on that day is 20306.
    return {std::max(generation + 1, today), random_hex(8)};
}

void put_member_list_in_force(LeagueBoard& board, std::string bytes, MemberList list) {
    // Has to run before the new list is stored below, as the archive's name and the note use the
    // season that is ending.
    if (list.season > board.members.season) {
        std::string archive = "season-" + std::to_string(board.members.season);
        // A name already taken gets a plus sign until it is free, such as season-3+, so an earlier
        // archive is not mixed with this one.
        while (board.folder.exists(archive)) {
            archive += "+";
        }
        board.folder.move(board.folder.path("packets"), board.folder.path(archive));
        board.folder.make();
        Journal fresh;
        // Reads the journal and the state for past generations, so it comes before either is
        // replaced.
        fresh.incarnation = next_incarnation(board);
        // Numbering and sent scores start over, but the day counter goes on, and the news mark
        // stays so that headlines already sent are not taken for new ones.
        fresh.day = board.journal.day;
        fresh.date = board.journal.date;
        fresh.news_mark = board.journal.news_mark;
        board.journal = std::move(fresh);
        board.state = LeagueState{list.league, list.season, {}};
        board.sent = SentBook{};
        board.relay_queue.clear();
        board.notes.push_back(
            "season " + std::to_string(list.season) + " begins; the packets of season " +
            std::to_string(board.members.season) + " are kept in league/" + archive);
    }
    // Written at once, since save_league_board does not write the member list.
    board.folder.write("members", bytes);
    board.member_list_bytes = std::move(bytes);
    board.members = std::move(list);
    // Comes after the season's clearing of the queue, which would otherwise drop the new list from
    // it.
    queue_for_relay(board, "members");
    board.notes.push_back("member list " + std::to_string(board.members.number) + " is in force");
}

std::string pinned_text(const PublicKey& key) {
    return table_text({{"coordinator", hex_text(key)}});
}

}  // namespace sandmyre::league
