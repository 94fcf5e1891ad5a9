// The league: a member board importing a whole season at once, as one that joins late or comes
// back from a long silence does: ten boards' daily packets of 365 days, each a few scores, a
// headline and a heartbeat, signed by its board. sandtool league import as a process, wall time
// and CPU time, against cat reading the same files.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/reference_program.h"
#include "league/coordinator.h"
#include "league/joining.h"
#include "league/packet.h"
#include "league/packet_store.h"
#include "platform/files.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

// Times a child process that imports a season of signed packets, and cat reading the same packets,
// over one or three rounds. SeasonLeague does the untimed work once: it makes the keys, the signed
// member list and the packets, and joins B1 to the league. Its reset() has to run before each
// import, because the rounds share one game directory and one inbound. The import's wall time is
// held to a fixed bound, its CPU time to a ratio against cat's.
constexpr int boards = 10;
constexpr int days = 365;
const std::filesystem::path sandtool_program = SANDTOOL_PROGRAM;

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string board_tag(int board) {
    return "B" + std::to_string(board);
}

// Serves both the member list and the packet headers, so a board's address agrees in the two:
// board 3 is {21, 1, 103, 0} in each.
league::FtnAddress board_address(int board) {
    return {21, 1, 100 + board, 0};
}

// A league of ten boards whose member B1 is the bench's game directory, and every other board's
// season of packets in `season`.
class SeasonLeague {
  public:
    SeasonLeague() {
        const league::SigningKey coordinator = league::SigningKey::generate();
        league::MemberList list;
        list.league = "BENCHNET";
        list.coordinator = coordinator.public_key();
        // Indexed by board number: keys[1] becomes B1's key file, and write_packets signs with
        // keys[board], which must match the public key listed for that board.
        std::vector<league::SigningKey> keys;
        for (int board = 0; board < boards; ++board) {
            keys.push_back(league::SigningKey::generate());
            list.members.push_back({board_tag(board), board_address(board), true,
                                    keys.back().public_key(), "Board " + std::to_string(board)});
        }
        write_file(root() / "members.txt", league::signed_member_list(list, coordinator));
        const std::filesystem::path key = root() / "B1.key";
        write_file(key, keys[1].pem());
        std::filesystem::permissions(
            key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::create_directories(game());
        // A game of no soldiers yet: sandtool runs only in a game's directory.
        write_file(game() / "USER.DAT", "");
        std::filesystem::create_directories(inbound());
        std::filesystem::create_directories(root() / "outbound");
        std::filesystem::create_directories(season());
        league::JoinRequest request;
        request.member_list = root() / "members.txt";
        request.board = "B1";
        request.hub = "B0";
        request.key = key;
        request.transport = league::Transport::directory;
        request.outbound = root() / "outbound";
        request.inbound = inbound();
        const GameDirectory directory(game(), posix_file_system());
        league::join_league(directory, SystemClock().local_time(), request, nullptr);
        write_packets(list, keys);
    }

    const std::filesystem::path& root() const { return directory_.path(); }
    std::filesystem::path game() const { return root() / "game"; }
    std::filesystem::path inbound() const { return root() / "inbound"; }
    std::filesystem::path season() const { return root() / "season"; }
    const std::vector<std::string>& files() const { return files_; }
    std::size_t bytes() const { return bytes_; }

    // The inbound full of the season again, and the board as it was before its first import.
    void reset() const {
        const std::filesystem::path folder = game() / "league";
        for (const char* name : {"state", "heard", "sent"}) {
            std::filesystem::remove(folder / name);
        }
        std::filesystem::remove_all(folder / "packets");
        std::filesystem::create_directory(folder / "packets");
        // The old inbound has to go first, as a copy with default options fails on a file that
        // already exists. Such a copy makes the target directory and takes the files directly in
        // the source but no subdirectories, which suits the flat season folder.
        std::filesystem::remove_all(inbound());
        std::filesystem::copy(season(), inbound());
    }

  private:
    void write_packets(const league::MemberList& list,
                       const std::vector<league::SigningKey>& keys) {
        for (int board = 0; board < boards; ++board) {
            // 10 + board keeps the ending at two digits, 10 to 19, so the strings are equally
            // long. The heartbeat's holdings build the same pair for each board and must change
            // along with it.
            const league::Incarnation stream{20000, "00000000000000" + std::to_string(10 + board)};
            // Runs on through the whole season instead of starting again each day: day 1 takes 1
            // to 5, day 2 takes 6 to 10, and day 365 ends at 1825.
            std::uint64_t seq = 1;
            for (int day = 1; day <= days; ++day) {
                league::Packet packet;
                // The range is taken before the events below advance seq, so seq + 4 must be the
                // number of the last one: three scores, the news and the heartbeat make five.
                packet.header = {list.league,
                                 1,
                                 board_tag(board),
                                 board_address(board),
                                 stream,
                                 {seq, seq + 4},
                                 static_cast<std::uint64_t>(day),
                                 "12-01-2026"};
                for (int soldier = 0; soldier < 3; ++soldier) {
                    league::LeagueEvent& event = packet.events.emplace_back();
                    event.seq = seq++;
                    event.kind = league::EventKind::score;
                    // Day 18 gives 18 % 17 = 1 and so the same names as day 1, soldiers 3 to 5.
                    // The score grows by 1000 a day, so a returning name brings a higher one:
                    // soldier 3 has 1000 on day 1 and 18000 on day 18.
                    event.score = {"SOLDIER " + std::to_string(soldier + 3 * (day % 17)),
                                   1000.0 * day + soldier, 1 + soldier, true};
                }
                league::LeagueEvent& news = packet.events.emplace_back();
                news.seq = seq++;
                news.kind = league::EventKind::news;
                news.news = "12-01-2026 SOLDIER " + std::to_string(day % 17) + " fought SOLDIER " +
                            std::to_string(day % 13) + " !! AND WON";
                league::LeagueEvent& heartbeat = packet.events.emplace_back();
                heartbeat.seq = seq++;
                heartbeat.kind = league::EventKind::heartbeat;
                heartbeat.member_list = list.number;
                // Each board, the sender included, is reported as held up to the end of the day
                // before: 5 * (day - 1) is 0 on day 1, 5 on day 2 and 1820 on day 365. The 5 is
                // the number of events in a packet.
                for (int other = 0; other < boards; ++other) {
                    heartbeat.holdings.push_back(
                        {board_tag(other),
                         {20000, "00000000000000" + std::to_string(10 + other)},
                         static_cast<std::uint64_t>(5 * (day - 1)),
                         {}});
                }
                // The header and the events must be complete by now, as the signature is made over
                // the packet and the file name is worked out from the header and the signed bytes.
                const std::string bytes = league::signed_packet(packet, keys[board]);
                const std::string name = league::stored_packet_name(packet.header, bytes);
                write_file(season() / name, bytes);
                // The path in the season folder, not in the inbound, so cat can read the file
                // whatever an import does to the inbound.
                files_.push_back((season() / name).string());
                bytes_ += bytes.size();
            }
        }
    }

    testing::TemporaryDirectory directory_;
    std::vector<std::string> files_;
    std::size_t bytes_ = 0;
};

}  // namespace

std::vector<FigureRow> league_figures(const BenchSettings& settings, const BenchGame& /*game*/) {
    const int rounds = settings.quick ? 1 : 3;
    // Built once and outside the timings, so that making and signing 10 x 365 = 3650 packets is
    // not counted.
    const SeasonLeague league;
    std::vector<double> import_wall;
    std::vector<double> import_cpu;
    std::vector<double> cat_wall;
    std::vector<double> cat_cpu;
    for (int round = 0; round < rounds; ++round) {
        // Before the clock starts, so that copying the season is not counted.
        league.reset();
        Clock::time_point start = Clock::now();
        ReferenceProgram import(sandtool_program, {"league", "import"}, "/dev/null", "/dev/null",
                                league.game().string());
        const rusage imported = import.wait();
        import_wall.push_back(milliseconds_since(start));
        import_cpu.push_back(1000 * cpu_seconds_of(imported));
        start = Clock::now();
        ReferenceProgram cat("/bin/cat", league.files());
        const rusage read = cat.wait();
        cat_wall.push_back(milliseconds_since(start));
        cat_cpu.push_back(1000 * cpu_seconds_of(read));
    }
    const std::string figure = "league import of a season: " + std::to_string(boards) +
                               " boards x " + std::to_string(days) + " days (" +
                               std::to_string(league.files().size()) + " packets, " +
                               std::to_string(league.bytes() / 1024) + " KiB)";
    // A season at once is rare (a board that joins late, or comes back); it should not take long.
    return {compared(figure + ", wall time", "ms", import_wall, "cat of the files", cat_wall,
                     value_at_most(10000, "≤ 10 s")),
            compared(figure + ", CPU time", "ms", import_cpu, "cat of the files", cat_cpu,
                     ratio_at_most(40))};
}

}  // namespace sandmyre::bench
