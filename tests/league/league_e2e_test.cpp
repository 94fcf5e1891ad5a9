// The league between three real binkd mailers on loopback: a hub and two members, each board a
// game directory laid out by sandinit, the programs run as a sysop runs them. A soldier plays a
// day on ALPHA; ALPHA exports, the mailers carry the packet, the hub imports and relays it, BRAVO
// imports it, and BRAVO's door shows ALPHA's soldier in the League Standings with ALPHA's tag.
// Then BRAVO's mailer is stopped while ALPHA plays on, and BRAVO catches up once it is back; and
// a packet whose signature is forged, left in BRAVO's inbound, is quarantined.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

#include "tests/league/binkd_node.h"
#include "tests/league/league_files.h"
#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr auto patience = 30s;
const std::filesystem::path sandtool_program = SANDTOOL_PROGRAM;
const std::filesystem::path sandinit_program = SANDINIT_PROGRAM;
const std::filesystem::path door_program = SANDMYRE_PROGRAM;

struct Board {
    std::string tag;
    league::FtnAddress address;
    int port = 0;
    std::filesystem::path game;
    std::filesystem::path key;
    std::unique_ptr<BinkdNode> mailer;
};

// A conversation with a door: each text waited for on its screen, then the keys typed once the
// door sleeps waiting for them.
void converse(PtyProgram& door, const std::vector<std::pair<std::string, std::string>>& steps) {
    for (const auto& [shown, typed] : steps) {
        ASSERT_TRUE(door.wait_for_screen(shown, patience)) << shown << "\n" << door.screen().text();
        ASSERT_TRUE(door.wait_until_idle(patience));
        door.send(typed);
    }
}

const std::vector<std::pair<std::string, std::string>> quitting = {
    {"Your Command", "Q\r"}, {"Press [ENTER]", "\r"}, {"score's", "N\r"}};

// A new soldier enlists under `alias` in `military` (1 to 5) and comes to his first command.
std::vector<std::pair<std::string, std::string>> enlisting(const std::string& alias,
                                                           char military) {
    return {{"] to continue...", "\r"},
            {"WOULD YOU LIKE TO USE AN ALIAS", "Y\r"},
            {"What Alias", alias + "\r"},
            {"Which Military", std::string(1, military) + "\r"}};
}

class LeagueOverBinkd : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::optional<std::filesystem::path> binkd = program_on_path("binkd");
        ASSERT_TRUE(binkd) << "binkd is not installed (Debian: binkd); .ci/run installs it";
        const std::filesystem::path list = root() / "members.txt";
        const std::filesystem::path coordinator = root() / "coordinator.key";
        run({"league", "keygen", coordinator.string()});
        run({"league", "create", "--league", "SANDNET", "--key", coordinator.string(), "--members",
             list.string()});
        int node = 100;
        for (const std::string tag : {"HUB", "ALPHA", "BRAVO"}) {
            Board& board = boards_[tag];
            board.tag = tag;
            board.address = {21, 1, node++, 0};
            board.port = free_loopback_port();
            board.game = root() / tag / "game";
            board.key = root() / tag / "board.key";
            std::filesystem::create_directories(root() / tag);
            ASSERT_EQ(run_program(sandinit_program, {board.game.string()}, root()).status, 0);
            const std::string printed = run({"league", "keygen", board.key.string()});
            const std::string public_key = printed.substr(printed.find("public key   ") + 13, 64);
            run({"league", "member", "add", tag, league::ftn_address_text(board.address),
                 public_key, tag, "Base", "--key", coordinator.string(), "--members",
                 list.string()});
        }
        for (auto& [tag, board] : boards_) {
            std::vector<BinkdPeer> peers;
            for (const auto& [other_tag, other] : boards_) {
                // A star: the members link to the hub alone.
                if (other_tag != tag && (tag == "HUB" || other_tag == "HUB")) {
                    peers.push_back(
                        {other.address, other.port, "pw" + (tag == "HUB" ? other_tag : tag)});
                }
            }
            board.mailer = std::make_unique<BinkdNode>(*binkd, root() / tag / "binkd",
                                                       board.address, board.port, peers);
            run({"league", "join", "--members", list.string(), "--board", tag, "--hub", "HUB",
                 "--key", board.key.string(), "--transport", "binkley", "--outbound",
                 board.mailer->outbound().string(), "--inbound", board.mailer->inbound().string()},
                board.game);
        }
        for (auto& [tag, board] : boards_) {
            ASSERT_TRUE(board.mailer->start(patience))
                << tag << ": " << file_text(board.mailer->log());
        }
    }

    const std::filesystem::path& root() const { return directory_.path(); }

    // sandtool run for real; what it printed, once it ended with 0.
    std::string run(const std::vector<std::string>& words, const std::filesystem::path& in = {}) {
        const ProgramRun ran = run_program(sandtool_program, words, in.empty() ? root() : in);
        EXPECT_EQ(ran.status, 0) << ran.errors << ran.output;
        return ran.output;
    }

    ProgramRun sandtool(const std::string& tag, const std::vector<std::string>& words) {
        return run_program(sandtool_program, words, boards_.at(tag).game);
    }

    // A new soldier's first day on the board: at its console, or through the board's host when
    // `caller` names a caller other than the sysop.
    void play_a_day(const std::string& tag, const std::string& alias, char military,
                    const std::string& caller = {}) {
        const std::filesystem::path& game = boards_.at(tag).game;
        std::vector<std::string> arguments = {"LOCAL"};
        if (!caller.empty()) {
            std::ofstream(game / "HOST.CFG")
                << "HOST BBS\r\nx\r\ny\r\nDOOR32.SYS\r\n38400\r\n100\r\n60\r\n";
            std::ofstream(game / "DOOR32.SYS") << "0\r\n0\r\n38400\r\nHost 1.0\r\n7\r\n"
                                               << caller << "\r\nANN\r\n20\r\n90\r\n0\r\n1\r\n";
            arguments = {(game / "HOST.CFG").string(), "--stdio"};
        }
        PtyProgram door(door_program, arguments, game);
        converse(door, enlisting(alias, military));
        converse(door, {{"draft card lotto", "N\r"}, {"Your Command", "Y\r"}});
        converse(door, quitting);
        ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    }

    // Waits until the board's inbound holds `count` packets that import has not taken yet.
    bool received(const std::string& tag, std::size_t count) {
        const std::filesystem::path inbound = boards_.at(tag).mailer->inbound();
        return wait_in_folder(
            inbound, [&] { return files_ending(inbound, ".lgp") >= count; }, patience);
    }

    TemporaryDirectory directory_;
    std::map<std::string, Board> boards_;
};

TEST_F(LeagueOverBinkd, ASoldierOfOneBoardShowsOnAnotherAndABoardBackFromSilenceCatchesUp) {
    // A soldier plays a day on ALPHA, at its console.
    ASSERT_NO_FATAL_FAILURE(play_a_day("ALPHA", "DUSTY", '1'));
    const ProgramRun exported = sandtool("ALPHA", {"league", "export"});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    EXPECT_THAT(exported.output, HasSubstr("a snapshot of 1 soldier"));
    EXPECT_THAT(
        file_text(boards_.at("ALPHA").mailer->outbound() / "00010064.flo"),
        HasSubstr("^" + (boards_.at("ALPHA").game / "league" / "attached" / "HUB").string()));
    ASSERT_TRUE(received("HUB", 1)) << file_text(boards_.at("ALPHA").mailer->log());
    const ProgramRun hub_import = sandtool("HUB", {"league", "import"});
    EXPECT_EQ(hub_import.status, 0) << hub_import.errors;
    EXPECT_THAT(hub_import.output, HasSubstr("applied ALPHA 1-2: 2 new events"));
    const ProgramRun relayed = sandtool("HUB", {"league", "relay"});
    EXPECT_THAT(relayed.output, HasSubstr("relayed 1 packet in 1 copy"));
    ASSERT_TRUE(received("BRAVO", 1)) << file_text(boards_.at("HUB").mailer->log());
    const ProgramRun bravo_import = sandtool("BRAVO", {"league", "import"});
    EXPECT_EQ(bravo_import.status, 0) << bravo_import.errors;
    EXPECT_THAT(bravo_import.output, HasSubstr("applied ALPHA 1-2"));

    // BRAVO's caller asks for the league.
    {
        PtyProgram door(door_program, {"LOCAL"}, boards_.at("BRAVO").game);
        converse(door, enlisting("SANDY", '2'));
        converse(door, {{"draft card lotto", "N\r"},
                        {"Your Command", "?\r"},
                        {"V - <V>iew the League: Standings, News and Boards", "V\r"}});
        ASSERT_TRUE(door.wait_for_screen("LEAGUE STANDINGS - SANDNET SEASON 1", patience));
        EXPECT_THAT(door.screen().text(), HasSubstr("  1.  [ALPHA]    DUSTY"));
        EXPECT_THAT(door.screen().text(), HasSubstr("YOU ARE NOT IN THE LEAGUE STANDINGS YET"));
        converse(door, {{"LEAGUE STANDINGS", "\r"}, {"LEAGUE NEWS", "\r"}});
        ASSERT_TRUE(door.wait_for_screen("BOARDS OF THE LEAGUE", patience));
        EXPECT_THAT(door.screen().text(), HasSubstr("[ALPHA]    ALPHA Base"));
        converse(door, {{"BOARDS OF THE LEAGUE", "\r"}});
        converse(door, quitting);
        ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    }

    // BRAVO's mailer stops; ALPHA plays on, another soldier enlisting there, and ALPHA exports.
    boards_.at("BRAVO").mailer->stop();
    ASSERT_NO_FATAL_FAILURE(play_a_day("ALPHA", "ROCKY", '3', "Ann Caller"));
    ASSERT_EQ(sandtool("ALPHA", {"league", "export"}).status, 0);
    ASSERT_TRUE(received("HUB", 1));
    const ProgramRun hub_again = sandtool("HUB", {"league", "import"});
    ASSERT_THAT(hub_again.output, ::testing::ContainsRegex("applied ALPHA 3-([0-9]+)"));
    const std::string applied = hub_again.output.substr(hub_again.output.find("applied ALPHA 3-"));
    const std::string alpha_range = applied.substr(8, applied.find(':') - 8);
    ASSERT_EQ(sandtool("HUB", {"league", "relay"}).status, 0);
    const ProgramRun waiting = sandtool("HUB", {"league", "status"});
    EXPECT_THAT(waiting.output, ::testing::ContainsRegex("\nBRAVO .* silent   1, oldest "));
    EXPECT_EQ(files_ending(boards_.at("BRAVO").mailer->inbound(), ".lgp"), 0u);

    // Back: the hub's mailer calls again and BRAVO catches up.
    ASSERT_TRUE(boards_.at("BRAVO").mailer->start(patience));
    ASSERT_TRUE(received("BRAVO", 1)) << file_text(boards_.at("HUB").mailer->log());
    const ProgramRun caught_up = sandtool("BRAVO", {"league", "import"});
    EXPECT_EQ(caught_up.status, 0) << caught_up.errors;
    EXPECT_THAT(caught_up.output, HasSubstr("applied " + alpha_range + ":"));
    EXPECT_THAT(file_text(boards_.at("BRAVO").game / "LEAGUE.DAT"),
                ::testing::ContainsRegex("\nstanding ALPHA [0-9]+ 3 ROCKY\n"));
    EXPECT_THAT(caught_up.output, ::testing::Not(HasSubstr("holes in")));

    // A packet of ALPHA's whose signature was tampered with.
    const std::filesystem::path archive = boards_.at("BRAVO").game / "league" / "packets";
    std::string forged = file_text(*std::filesystem::directory_iterator(archive));
    forged[forged.size() - 2] = forged[forged.size() - 2] == '0' ? '1' : '0';
    std::ofstream(boards_.at("BRAVO").mailer->inbound() / "forged.lgp") << forged;
    const ProgramRun quarantined = sandtool("BRAVO", {"league", "import"});
    EXPECT_EQ(quarantined.status, 1);
    EXPECT_THAT(quarantined.output, HasSubstr("the signature is not ALPHA's"));
    EXPECT_TRUE(
        std::filesystem::exists(boards_.at("BRAVO").game / "league" / "quarantine" / "forged.lgp"));
}

}  // namespace
}  // namespace sandmyre::testing
