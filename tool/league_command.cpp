// sandtool league: the league's commands, for the coordinator (keygen, create, member), for
// every board (join, export, import, status, resend) and for the hub (relay). The work is the
// league library's; this file reads the command line, hands over what the game's files say of
// the board now, and prints what each run did. Every failure is one line on standard error:
// status 2 for a setting, a key, a list or a file that cannot be used.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "league/coordinator.h"
#include "league/exporting.h"
#include "league/importing.h"
#include "league/joining.h"
#include "league/league_error.h"
#include "league/league_text.h"
#include "league/packet.h"
#include "league/relaying.h"
#include "league/status.h"
#include "records/shared_text_file.h"
#include "records/text.h"
#include "records/text_events.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

using namespace league;

// Runs one league subcommand from the command line. league_command finds the name in a table and
// calls its function, which takes its options and operands, calls finish, and only then hands the
// request to the league library and prints the report that comes back. The exporting and joining
// commands also pass on the game's news, streamed through each_headline. Results go to
// context.output, busy outbounds and errors to context.errors. This status is returned when the
// library throws a LeagueError or a SignatureError.
constexpr int failure_status = 2;

// The news of the game directory as headlines, an event a line, read an event at a time.
void each_headline(const GameDirectory& game, const HeadlineSink& each) {
    // An event's records are gathered into one line, which is handed on when the next event starts
    // or the news ends. Records ahead of the first event have no date yet, so finish drops them.
    FileBytes bytes = text_file_bytes(game, news_file_name);
    TextEventReader events(bytes, TextFileKind::news);
    std::string line;
    std::string date;
    // Hands on the gathered event when it has both a date and text, and clears the line in either
    // case, so that nothing of one event runs into the next.
    const auto finish = [&] {
        if (!date.empty() && !line.empty()) {
            each({shown_text(line, longest_news), *day_number(date)});
        }
        line.clear();
    };
    while (const std::optional<EventRecord> read = events.next()) {
        if (read->starts_event) {
            // The finished event has to go out before `date` is overwritten, since finish pairs
            // the line with the date held at that moment.
            finish();
            date = read->date;
        }
        const std::string text = trim_both(read->read.record.text);
        // The length is tested before a record is added, so the line can pass longest_news by the
        // last record; shown_text gets the limit in finish. Once the limit is reached, further
        // records of the event are skipped, which bounds the memory one event takes.
        if (!text.empty() && line.size() < longest_news) {
            line += (line.empty() ? "" : " ") + text;
        }
    }
    // No further event starts after the last one, so it is handed on here.
    finish();
}

// The board as the game's files have it now: the soldiers richest first, and the news.
BoardNow board_now(const GameDirectory& game) {
    BoardNow now;
    PlayerRoster roster = player_roster_of(load_roster_text(game));
    // Sorted before the loop, as the soldiers are listed in the order of these entries.
    sort_roster(roster);
    for (const RosterEntry& entry : roster.entries) {
        const std::string alias = shown_text(trim_both(stored_alias(entry.alias)), longest_alias);
        // A soldier whose alias comes out empty is left off the board.
        if (!alias.empty()) {
            now.soldiers.push_back({alias, wealth_of(entry), typed_values(entry).army, true});
        }
    }
    // The news is not read here but each time the function is called. It keeps its own copy of
    // `game`, because it is returned in `now` and outlives this call.
    now.headlines = [game](const HeadlineSink& each) { each_headline(game, each); };
    return now;
}

// Takes an option the command cannot do without. An empty value counts as a missing one, and
// either ends in a UsageError that names the option.
std::string required_value(Arguments& arguments, std::string_view option) {
    std::optional<std::string> value = arguments.take_value(option);
    if (!value || value->empty()) {
        throw UsageError{std::string(option) + " is needed"};
    }
    return *value;
}

// Takes the next operand. `what` has to complete the question "which ...?": "key file" gives
// "which key file?", and "of add or retire" gives "which of add or retire?".
std::string required_operand(Arguments& arguments, std::string_view what) {
    std::optional<std::string> operand = arguments.take_operand();
    if (!operand) {
        throw UsageError{"which " + std::string(what) + "?"};
    }
    return *operand;
}

// Only a count of 1 takes the singular, so 0 gives "0 scores". A plural that is not made with an
// "s" is passed in: 2 with "copy" and "copies" gives "2 copies".
std::string counted(std::size_t count, const std::string& thing, const std::string& things = {}) {
    return std::to_string(count) + " " +
           (count == 1       ? thing
            : things.empty() ? thing + "s"
                             : things);
}

// Prints the public key and its fingerprint, which the coordinator's `member add` asks for and
// shows; of the private key only the file's name is printed.
int keygen(Arguments& arguments, CommandContext& context) {
    const std::string file = required_operand(arguments, "key file");
    arguments.finish();
    const PublicKey key = make_key_file(context.directory.file_system(), file);
    context.output << "wrote the private key " << file
                   << " (mode 0600): keep it safe, and to yourself\n"
                   << "public key   " << hex_text(key) << "\n"
                   << "fingerprint  " << fingerprint(key) << "\n";
    return 0;
}

// Braced values are evaluated from left to right, so when both options are missing it is --key
// that is asked for.
CoordinatorFiles coordinator_files(Arguments& arguments) {
    return {required_value(arguments, "--key"), required_value(arguments, "--members")};
}

void print_list(CommandContext& context, const std::string& file, const MemberList& list) {
    std::size_t active = 0;
    for (const Member& member : list.members) {
        // Retired members stay in the list but are not counted in the line printed below.
        active += member.active ? 1 : 0;
    }
    context.output << "member list " << file << ": league " << list.league << ", season "
                   << list.season << ", list " << list.number << ", "
                   << counted(active, "active member") << "\n"
                   << "coordinator  " << fingerprint(list.coordinator) << "\n";
}

int create(Arguments& arguments, CommandContext& context) {
    const std::string league_id = required_value(arguments, "--league");
    const std::optional<long> season = arguments.take_number("--season", 1, 1'000'000'000);
    const CoordinatorFiles files = coordinator_files(arguments);
    arguments.finish();
    // A season that was not given is passed on as no value, which leaves the choice to
    // create_member_list. One that was given was asked for with a lower limit of 1, so the change
    // to an unsigned type keeps its value.
    const MemberList list = create_member_list(
        context.directory.file_system(), files, league_id,
        season ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*season)) : std::nullopt);
    print_list(context, files.member_list.string(), list);
    return 0;
}

// Adds a board to the member list or retires one. Both actions share the key, the list and the
// tag, which are taken first; `retire` needs nothing more, while `add` goes on to the address, the
// public key and the name. The tag is checked before the action, so with both wrong the message is
// about the tag.
int member(Arguments& arguments, CommandContext& context) {
    const std::string action = required_operand(arguments, "of add or retire");
    const CoordinatorFiles files = coordinator_files(arguments);
    const std::string tag = required_operand(arguments, "board (its tag)");
    if (!is_board_tag(tag)) {
        throw UsageError{"a board's tag is 1 to 8 capital letters and digits, not '" + tag + "'"};
    }
    FileSystem& file_system = context.directory.file_system();
    if (action == "retire") {
        // Called in this branch by itself, because `add` still has operands to take and calls it
        // further down.
        arguments.finish();
        print_list(context, files.member_list.string(), retire_member(file_system, files, tag));
        return 0;
    }
    if (action != "add") {
        throw UsageError{"member add or member retire, not member " + action};
    }
    Member added;
    added.tag = tag;
    const std::string address = required_operand(arguments, "node (zone:net/node)");
    const std::optional<FtnAddress> node = ftn_address_of(address);
    if (!node) {
        throw UsageError{"an address is zone:net/node or zone:net/node.point, not '" + address +
                         "'"};
    }
    added.address = *node;
    const std::string key = required_operand(arguments, "public key (64 hex digits)");
    const std::optional<PublicKey> public_key = public_key_of_hex(key);
    if (!public_key) {
        throw UsageError{"a public key is 64 hex digits, as keygen prints it, not '" + key + "'"};
    }
    added.key = *public_key;
    // The name comes last because it takes every operand that is left: Dune and Post typed as two
    // words become "Dune Post". Each word is turned from UTF-8 into CP437, the form that
    // json_string and html_text expect of texts.
    for (std::optional<std::string> word; (word = arguments.take_operand());) {
        added.name += (added.name.empty() ? "" : " ") + cp437_of_utf8(*word);
    }
    if (added.name.empty()) {
        throw UsageError{"which name has the board?"};
    }
    arguments.finish();
    print_list(context, files.member_list.string(), add_member(file_system, files, added));
    context.output << tag << " at " << address << ", key " << fingerprint(added.key) << "\n";
    return 0;
}

// Fills a JoinRequest from the options and prints what join_league reports. Only --members is
// required; an option that is not given stays without a value in the request, and the library
// decides what that means.
int join(Arguments& arguments, CommandContext& context) {
    JoinRequest request;
    request.member_list = required_value(arguments, "--members");
    request.rebuild = arguments.take_flag("--rebuild");
    request.board = arguments.take_value("--board");
    request.hub = arguments.take_value("--hub");
    request.key = arguments.take_value("--key");
    if (const std::optional<std::string> transport = arguments.take_value("--transport")) {
        constexpr std::pair<std::string_view, Transport> transports[] = {
            {"binkley", Transport::binkley},
            {"filebox", Transport::filebox},
            {"directory", Transport::directory}};
        for (const auto& [name, kind] : transports) {
            if (*transport == name) {
                request.transport = kind;
            }
        }
        // Still without a value after the loop means that the word matched no name in the table.
        // An absent --transport never gets here, so it is no error.
        if (!request.transport) {
            throw UsageError{"--transport is binkley, filebox or directory, not '" + *transport +
                             "'"};
        }
    }
    request.outbound = arguments.take_value("--outbound");
    request.inbound = arguments.take_value("--inbound");
    request.nonsecure_inbound = arguments.take_value("--inbound-nonsecure");
    arguments.finish();
    const JoinReport report =
        join_league(context.directory, context.clock.local_time(), request,
                    [&](const HeadlineSink& each) { each_headline(context.directory, each); });
    if (report.settings_written) {
        context.output << "wrote " << league_config_file_name << "\n";
    }
    context.output << "in league " << report.league << ", season " << report.season
                   << ", under member list " << report.member_list << "\n";
    // Shown only on the run that pins the key, the moment when the fingerprint has to be compared
    // with what the coordinator says.
    if (report.pinned_now) {
        context.output << "pinned the coordinator's key " << report.coordinator_fingerprint
                       << "\n  check this fingerprint with the coordinator another way (a call, "
                          "a letter) before you trust it\n";
    }
    context.output << "this board's stream: incarnation " << report.incarnation
                   << (report.new_incarnation ? " (new)" : "") << "\n";
    for (const std::string& note : report.notes) {
        context.output << note << "\n";
    }
    return 0;
}

// A busy outbound is a notice and no failure: it goes to the error stream, yet the commands that
// call this still return 0.
void print_busy(CommandContext& context, const std::vector<std::string>& busy) {
    for (const std::string& tag : busy) {
        context.errors << "sandtool: league: the outbound of " << tag
                       << " is busy (the mailer holds its .bsy); its files stay queued for the "
                          "next run\n";
    }
}

void print_resent(CommandContext& context, const std::vector<Resent>& resent) {
    for (const Resent& file : resent) {
        context.output << "sent again to " << file.to << ": " << file.name << "\n";
    }
}

// Takes the board's soldiers and news from the game's files, lets export_packet make and send the
// packet, and prints the result. The notes come first, then the new packet, then what was sent
// again and which outbounds were busy.
int export_run(Arguments& arguments, CommandContext& context) {
    arguments.finish();
    const ExportReport report =
        export_packet(context.directory, context.clock.local_time(), board_now(context.directory));
    for (const std::string& note : report.notes) {
        context.output << note << "\n";
    }
    // A snapshot reports the number of soldiers it holds, any other packet its number of scores:
    // "a snapshot of 12 soldiers, 3 headlines, a heartbeat" or "1 score, 0 headlines, a
    // heartbeat".
    std::string what = report.snapshot
                           ? "a snapshot of " + counted(report.snapshot_soldiers, "soldier")
                           : counted(report.scores, "score");
    what += ", " + counted(report.headlines, "headline") + ", a heartbeat";
    context.output << "exported events " << report.range.first << "-" << report.range.last << " ("
                   << what << ") as " << report.packet << "\n";
    for (const std::string& tag : report.sent_to) {
        context.output << "sent to " << tag << "\n";
    }
    print_resent(context, report.resent);
    print_busy(context, report.busy);
    return 0;
}

// One line for each file set aside, with the reason and the name it is kept under; `what` is the
// word that opens the line.
void print_outcomes(CommandContext& context, std::string_view what,
                    const std::vector<FileOutcome>& outcomes) {
    for (const FileOutcome& outcome : outcomes) {
        context.output << what << " " << outcome.file << ": " << outcome.reason << " (now "
                       << outcome.kept_as << ")\n";
    }
}

// Prints every outcome of the run before it returns, so a file that failed does not hide the
// packets that were applied. The summary line comes last and counts duplicates, which have no
// lines of their own.
int import_run(Arguments& arguments, CommandContext& context) {
    arguments.finish();
    const ImportReport report = import_packets(context.directory, context.clock.local_time());
    for (const std::string& note : report.notes) {
        context.output << note << "\n";
    }
    for (const std::string& applied : report.applied) {
        context.output << "applied " << applied << "\n";
    }
    print_outcomes(context, "quarantined", report.quarantined);
    print_outcomes(context, "kept aside", report.kept_aside);
    print_outcomes(context, "dropped", report.dropped);
    for (const auto& [board, holes] : report.holes) {
        context.output << "holes in " << board << ": " << ranges_text(holes) << "\n";
    }
    for (const std::string& error : report.file_errors) {
        context.errors << "sandtool: league import: " << error << "\n";
    }
    context.output << "import: " << report.applied.size() << " applied, "
                   << counted(report.duplicates, "duplicate") << ", " << report.quarantined.size()
                   << " quarantined, " << report.kept_aside.size() << " kept aside, "
                   << report.dropped.size() << " dropped\n";
    // Unlike the other commands, which return 0 once the library has returned, this one takes its
    // status from the report.
    return report.status();
}

// The hub's run: copies can outnumber packets, since each packet is counted once and its copies
// apart, as in "relayed 1 packet in 3 copies".
int relay_run(Arguments& arguments, CommandContext& context) {
    arguments.finish();
    const RelayReport report = relay_packets(context.directory, context.clock.local_time());
    for (const std::string& note : report.notes) {
        context.output << note << "\n";
    }
    context.output << "relayed " << counted(report.relayed, "packet") << " in "
                   << counted(report.copies, "copy", "copies") << "\n";
    for (const std::string& tag : report.member_lists_to) {
        context.output << "sent the member list to " << tag << "\n";
    }
    print_resent(context, report.resent);
    print_busy(context, report.busy);
    return 0;
}

// Each option narrows the request and may be left out, in which case its field keeps no value.
// --from is asked for with a lower limit of 1, so the cast to an unsigned type keeps the number.
int resend_run(Arguments& arguments, CommandContext& context) {
    ResendRequest request;
    request.to = arguments.take_value("--to");
    request.origin = arguments.take_value("--origin");
    if (const std::optional<long> from = arguments.take_number("--from", 1, 4'000'000'000'000)) {
        request.from = static_cast<std::uint64_t>(*from);
    }
    arguments.finish();
    const ResendReport report =
        resend_packets(context.directory, context.clock.local_time(), request);
    print_resent(context, report.resent);
    context.output << "resend: " << counted(report.resent.size(), "packet") << " queued, "
                   << report.still_waiting << " still waiting in the outbound\n";
    print_busy(context, report.busy);
    return 0;
}

// Pads to `width`, but leaves at least one space after the text: 4 characters in a column of 10
// get 6 spaces, while 10 characters get 1 and push the rest of the row to the right. Neighbouring
// cells therefore never run together.
std::string column(std::string text, std::size_t width) {
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

int status_run(Arguments& arguments, CommandContext& context) {
    arguments.finish();
    const LeagueStatus status = league_status(context.directory, context.clock.local_time());
    context.output << "league " << status.league << ", season " << status.season << ", member list "
                   << status.member_list << "; this board " << status.board
                   << (status.board == status.hub ? " (the hub)" : " (hub " + status.hub + ")")
                   << "\nstream " << status.incarnation << ", next event " << status.next_seq
                   << "; state " << status.state_digest << "\n";
    // These widths must match those in the row loop below. They add up to 90, so "waiting" starts
    // after 90 characters; as the last column it needs no padding.
    context.output << column("board", 10) << column("last", 8) << column("unbroken", 10)
                   << column("holes", 14) << column("own day", 18) << column("heard here", 21)
                   << column("reads", 9) << "waiting\n";
    for (const BoardStatus& row : status.boards) {
        // A star marks this board and a minus a retired one, so a tag can carry both marks.
        const std::string tag = row.tag + (row.this_board ? "*" : "") + (row.active ? "" : "-");
        // Day 0 stands for no day and shows as "-"; any other day is followed by its date.
        const std::string day = row.day == 0 ? "-" : std::to_string(row.day) + " " + row.date;
        std::string waiting = row.this_board ? "" : std::to_string(row.waiting);
        if (row.oldest_waiting_age) {
            waiting += ", oldest " + age_text(*row.oldest_waiting_age);
        }
        context.output << column(tag, 10) << column(std::to_string(row.last), 8)
                       << column(std::to_string(row.contiguous), 10)
                       << column(ranges_text(row.holes), 14) << column(day, 18)
                       << column(row.heard ? row.heard->text : "never", 21)
                       << column(row.active ? std::string(heard_word(row.heard_state)) : "retired",
                                 9)
                       << waiting << "\n";
    }
    context.output << "quarantined " << status.quarantined << ", kept aside " << status.kept_aside
                   << ", dropped " << status.dropped
                   << " (in league/quarantine, league/later, league/dropped)\n";
    for (const std::string& note : status.notes) {
        context.output << note << "\n";
    }
    return 0;
}

// One row of the table that league_command searches. `run` takes the rest of the command line and
// returns the exit status.
struct Subcommand {
    std::string_view name;
    int (*run)(Arguments& arguments, CommandContext& context);
    bool in_game;  // a board's, in its game directory; else the coordinator's, anywhere
};

// A new command needs its function above and a row here; the lookup compares whole names, so the
// order of the rows does not matter.
constexpr Subcommand subcommands[] = {
    {"keygen", keygen, false},  {"create", create, false},    {"member", member, false},
    {"join", join, true},       {"export", export_run, true}, {"import", import_run, true},
    {"relay", relay_run, true}, {"status", status_run, true}, {"resend", resend_run, true},
};

}  // namespace

// Finds the subcommand and runs it. A UsageError is not caught here, whether thrown below or by
// the subcommand, and goes on to the caller; so does the error for a directory without a game.
int league_command(Arguments& arguments, CommandContext& context) {
    const std::optional<std::string> name = arguments.take_operand();
    if (!name) {
        throw UsageError{"which league command?"};
    }
    for (const Subcommand& subcommand : subcommands) {
        if (subcommand.name != *name) {
            continue;
        }
        // Tested before the subcommand takes any argument, so a wrong directory is reported ahead
        // of a mistake in the options. The coordinator's commands skip this, as they work on the
        // files named on the command line.
        if (subcommand.in_game && !holds_game(context.directory)) {
            throw std::runtime_error(no_game_text(context.directory));
        }
        try {
            return subcommand.run(arguments, context);
        } catch (const LeagueError& error) {
            context.errors << "sandtool: league " << *name << ": " << error.message << "\n";
        } catch (const SignatureError& error) {
            context.errors << "sandtool: league " << *name << ": " << error.message << "\n";
        }
        // Reached only after one of the two errors above was caught, since a run that succeeds has
        // already returned its own status.
        return failure_status;
    }
    // Reached only when no row has this name.
    throw UsageError{"no league command '" + *name + "'"};
}

}  // namespace sandmyre
