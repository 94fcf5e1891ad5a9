// The test league's set-up and its helpers.
#include "tests/league/league_world.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "league/league_folder.h"
#include "league/league_text.h"
#include "league/packet_store.h"
#include "platform/files.h"

namespace sandmyre::testing {

namespace {

// Binary mode keeps the bytes as given, with no line-end translation, so signatures still match.
// The stream closes on return, which is why deliver can rename the file right after the call.
void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// It throws instead of using a gtest ASSERT because it is called from a constructor, where ASSERT
// cannot return. The message carries both streams of the command, so a failed set-up shows its
// cause.
void expect_success(const CommandRun& run, const std::string& what) {
    if (run.status != 0) {
        throw std::runtime_error(what + " failed (" + std::to_string(run.status) +
                                 "): " + run.errors + run.output);
    }
}

// The public key keygen printed.
std::string printed_key(const CommandRun& run) {
    // The label with its three blanks is 13 characters long, so the key starts 13 past the match,
    // and 64 characters are taken. A change in keygen's wording or spacing has to be followed
    // here.
    const std::size_t at = run.output.find("public key   ");
    return run.output.substr(at + 13, 64);
}

// The month is 1 to 12. Years divisible by 100 are leap years only if 400 divides them too:
// February has 28 days in 2100 and 29 in 2000 and 2028.
int days_in_month(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// The set-up goes in two passes. The first makes each board's key and adds the board to the member
// list; the second joins the boards, so each one joins with a list that already names all the
// others. A failing command throws, and no half-built league reaches a test.
LeagueWorld::LeagueWorld(const std::vector<std::string>& tags, std::uint64_t season,
                         LocalTime start)
    : tags_(tags), today_(start) {
    coordinator_key_ = root() / "coordinator.key";
    member_list_ = root() / "members.txt";
    // The key must exist before create, which is given it along with the member list's path.
    expect_success(sandtool_in(root(), {"league", "keygen", coordinator_key_.string()}), "keygen");
    expect_success(sandtool_in(root(), {"league", "create", "--league", "SANDNET", "--season",
                                        std::to_string(season), "--key", coordinator_key_.string(),
                                        "--members", member_list_.string()}),
                   "create");
    int node = 100;
    for (const std::string& tag : tags_) {
        // The reference stays good while later boards are added, because a std::map does not move
        // its entries.
        LeagueBoardFiles& files = boards_[tag];
        files.tag = tag;
        files.address = {21, 1, node, 0};
        files.key = root() / (tag + ".key");
        files.outbound = root() / ("OUT-" + tag);
        files.inbound = root() / ("IN-" + tag);
        files.game = std::make_unique<TestGame>();
        std::filesystem::create_directories(files.outbound);
        std::filesystem::create_directories(files.inbound);
        // The output is kept because the public key, which member add needs, is read from what
        // keygen prints.
        const CommandRun key = sandtool_in(root(), {"league", "keygen", files.key.string()});
        expect_success(key, "keygen " + tag);
        expect_success(
            sandtool_in(root(),
                        {"league", "member", "add", tag, league::ftn_address_text(files.address),
                         printed_key(key), tag + " Base", "--key", coordinator_key_.string(),
                         "--members", member_list_.string()}),
            "member add " + tag);
        ++node;
    }
    // The hub joins like the others, with its own tag as the hub.
    for (const std::string& tag : tags_) {
        LeagueBoardFiles& files = boards_[tag];
        expect_success(
            sandtool(tag,
                     {"league", "join", "--members", member_list_.string(), "--board", tag, "--hub",
                      hub(), "--key", files.key.string(), "--transport", "directory", "--outbound",
                      files.outbound.string(), "--inbound", files.inbound.string()}),
            "join " + tag);
    }
}

// at() throws for a tag that is not in the league, where the [] operator would quietly add an
// empty board with no game.
LeagueBoardFiles& LeagueWorld::board(const std::string& tag) {
    return boards_.at(tag);
}

CommandRun LeagueWorld::sandtool(const std::string& tag, const std::vector<std::string>& words) {
    return sandtool_in(board(tag).game->path(), words);
}

// Each run gets its own streams and a clock fixed at today_, so nothing of one command's output
// leaks into the next, and the date changes only when the test moves it. A command's failure is
// reported in status, not thrown.
CommandRun LeagueWorld::sandtool_in(const std::filesystem::path& directory,
                                    const std::vector<std::string>& words) {
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    FixedClock clock(today_);
    CommandContext context{GameDirectory(directory, posix_file_system()), input, output, errors,
                           clock};
    CommandRun run;
    run.status = run_command(words, context);
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

// The carry runs from day to month to year: 12-31-2026 becomes 01-01-2027. Only the date moves;
// the time of day stays as it was set.
void LeagueWorld::next_day() {
    if (++today_.day > days_in_month(today_.year, today_.month)) {
        today_.day = 1;
        if (++today_.month > 12) {
            today_.month = 1;
            ++today_.year;
        }
    }
}

std::vector<std::pair<std::string, std::filesystem::path>> LeagueWorld::outgoing(
    const std::string& tag) {
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    // There is one directory per receiver and the files lie inside it, so the receiver's name is
    // taken from the directory.
    for (const auto& receiver : std::filesystem::directory_iterator(board(tag).outbound)) {
        for (const auto& file : std::filesystem::directory_iterator(receiver.path())) {
            // A leading dot marks a file still being written, the same convention deliver keeps
            // below.
            if (!file.path().filename().string().starts_with('.')) {
                files.emplace_back(receiver.path().filename().string(), file.path());
            }
        }
    }
    // A directory is listed in no fixed order; sorting by receiver and then path gives tests the
    // same sequence on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// The bytes need not be a good packet, so a test can deliver damaged or foreign files the same
// way.
void LeagueWorld::deliver(const std::string& tag, const std::string& name, std::string_view bytes) {
    const std::filesystem::path inbound = board(tag).inbound;
    std::filesystem::path target = inbound / name;
    // With x.lgp and x.lgp.1 already there, the next one becomes x.lgp.2; without this the rename
    // below could replace a file not yet read.
    for (int copy = 1; std::filesystem::exists(target); ++copy) {
        target = inbound / (name + "." + std::to_string(copy));
    }
    // The bytes go to a dot name first and are then renamed within the same directory, so the
    // final name never stands on a half-written file.
    const std::filesystem::path partial = inbound / ("." + target.filename().string());
    write_file(partial, bytes);
    std::filesystem::rename(partial, target);
}

// The state is read from disk at each call, so a copy taken earlier does not follow later runs of
// sandtool.
league::LeagueState LeagueWorld::state_of(const std::string& tag) {
    const std::optional<league::LeagueState> state =
        league::read_league_state(file_text(board(tag).game->path() / "league" / "state"));
    if (!state) {
        throw std::runtime_error("no state on " + tag);
    }
    return *state;
}

// This gives tests a state to compare a board's own with, built without any mail. The files come
// in no fixed order, so such a comparison also relies on the fold not depending on the order of
// packets.
league::LeagueState LeagueWorld::fold_of_every_own_packet(const std::string& league_id,
                                                          std::uint64_t season) {
    league::LeagueState state;
    state.league = league_id;
    state.season = season;
    for (const std::string& tag : tags_) {
        const std::filesystem::path archive = board(tag).game->path() / "league" / "packets";
        for (const auto& file : std::filesystem::directory_iterator(archive)) {
            const std::optional<league::StoredPacket> stored =
                league::stored_packet_of_name(file.path().filename().string());
            // Files whose names are not those of stored packets are passed over, and so are other
            // boards' packets: each packet is taken only from the archive of the board that wrote
            // it.
            if (!stored || stored->origin != tag) {
                continue;
            }
            const std::string bytes = file_text(file.path());
            const auto read = league::read_packet(bytes);
            // std::get throws if the packet was refused, so an unreadable packet in an archive
            // ends the test instead of being skipped.
            league::apply_packet(state, std::get<league::ReadPacket>(read).packet);
        }
    }
    return state;
}

// The key is not checked against the packet's origin, which lets a test sign one board's packet
// with another's key.
std::string LeagueWorld::packet_of(const league::Packet& packet, const std::filesystem::path& key) {
    const league::SigningKey signing = league::read_signing_key(posix_file_system(), key);
    return league::signed_packet(packet, signing);
}

}  // namespace sandmyre::testing
