// sandtool league as the sysops run it: the coordinator's key and lists, joining, the statuses
// of import (0 clean, 1 with packets quarantined, 2 for a setting or a file), what import takes
// from the inbound and what it leaves, a packet kept aside until its member list comes, a new
// season, exports that never number an event twice, status, and the league in the scores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "league/packet_store.h"
#include "platform/files.h"
#include "records/shared_text_file.h"
#include "records/text_records.h"
#include "tests/league/league_world.h"
#include "tests/tool/json_reader.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// What the board sent, to the boards of the world (a board that joined by itself gets none).
void carry(LeagueWorld& world, const std::string& from) {
    for (const auto& [receiver, path] : world.outgoing(from)) {
        const std::vector<std::string>& tags = world.tags();
        if (std::find(tags.begin(), tags.end(), receiver) != tags.end()) {
            world.deliver(receiver, path.filename().string(), file_text(path));
            std::filesystem::remove(path);
        }
    }
}

// A night of the league, everyone in turn: the hub first, the mail carried at once.
void night(LeagueWorld& world) {
    for (const std::string& tag : world.tags()) {
        ASSERT_LT(world.sandtool(tag, {"league", "import"}).status, 2) << tag;
        if (tag == world.hub()) {
            ASSERT_EQ(world.sandtool(tag, {"league", "relay"}).status, 0);
        }
        const CommandRun exported = world.sandtool(tag, {"league", "export"});
        ASSERT_EQ(exported.status, 0) << exported.errors;
        carry(world, tag);
    }
}

std::filesystem::path league_file(LeagueWorld& world, const std::string& tag,
                                  const std::string& name) {
    return world.board(tag).game->path() / "league" / name;
}

TEST(LeagueKeys, AreTheirOwnersAloneAndNeverOverwritten) {
    TemporaryDirectory directory;
    LeagueWorld world({"HUB"});
    const std::filesystem::path key = directory.path() / "board.key";
    const CommandRun made = world.sandtool_in(directory.path(), {"league", "keygen", key.string()});
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_THAT(made.output, HasSubstr("(mode 0600)"));
    EXPECT_THAT(made.output, HasSubstr("\nfingerprint  SHA256:"));
    struct stat status {};
    ASSERT_EQ(stat(key.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_THAT(file_text(key), StartsWith("-----BEGIN PRIVATE KEY-----\n"));
    const std::string first = file_text(key);
    const CommandRun again =
        world.sandtool_in(directory.path(), {"league", "keygen", key.string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_THAT(again.errors, HasSubstr("sandtool: league: cannot use"));
    EXPECT_EQ(file_text(key), first);
}

TEST(LeagueJoin, PinsTheCoordinatorAndChecksTheBoardsNodeAndKey) {
    LeagueWorld world({"HUB", "ALPHA"});
    EXPECT_THAT(file_text(world.board("ALPHA").game->path() / "LEAGUE.CFG"),
                HasSubstr("board ALPHA\naddress 21:1/101\nhub HUB\n"));
    // A list signed by another coordinator is refused, whatever it says.
    LeagueWorld other({"HUB", "ALPHA"});
    const CommandRun foreign =
        world.sandtool("ALPHA", {"league", "join", "--members", other.member_list().string()});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_THAT(foreign.errors, HasSubstr("is signed by another coordinator"));
    // The key of another board is not this board's.
    TestGame stranger;
    const CommandRun wrong_key = world.sandtool_in(
        stranger.path(), {"league", "join", "--members", world.member_list().string(), "--board",
                          "ALPHA", "--hub", "HUB", "--key", world.board("HUB").key.string(),
                          "--transport", "directory", "--outbound", "out", "--inbound", "in"});
    EXPECT_EQ(wrong_key.status, 2);
    EXPECT_THAT(wrong_key.errors, HasSubstr("has another key for ALPHA than"));
    const CommandRun no_board = world.sandtool_in(
        stranger.path(), {"league", "join", "--members", world.member_list().string()});
    EXPECT_EQ(no_board.status, 2);
    EXPECT_THAT(no_board.errors, HasSubstr("join wants --board TAG"));
}

TEST(LeagueImport, EndsZeroOneOrTwo) {
    LeagueWorld world({"HUB", "ALPHA"});
    EXPECT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    world.deliver("HUB", "damaged.lgp",
                  "SANDMYRE LEAGUE PACKET 1.0\nleague SANDNET\nsignature ed25519 00\n");
    const CommandRun quarantined = world.sandtool("HUB", {"league", "import"});
    EXPECT_EQ(quarantined.status, 1);
    EXPECT_THAT(quarantined.output,
                HasSubstr("quarantined " + (world.board("HUB").inbound / "damaged.lgp").string() +
                          ": line 3: the signature is not 128 hex digits (now "
                          "league/quarantine/damaged.lgp)\n"));
    EXPECT_THAT(quarantined.output, HasSubstr("import: 0 applied, 0 duplicates, 1 quarantined"));
    EXPECT_THAT(file_text(league_file(world, "HUB", "quarantine/damaged.lgp.why")),
                StartsWith("line 3: the signature is not 128 hex digits\nfound "));
    // Never deleted, never taken twice.
    EXPECT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(league_file(world, "HUB", "quarantine/damaged.lgp")));
    std::filesystem::remove_all(world.board("HUB").inbound);
    const CommandRun no_inbound = world.sandtool("HUB", {"league", "import"});
    EXPECT_EQ(no_inbound.status, 2);
    EXPECT_THAT(no_inbound.errors, HasSubstr("sandtool: league import: cannot read the folder"));
    const std::filesystem::path settings = world.board("HUB").game->path() / "LEAGUE.CFG";
    std::ofstream(settings, std::ios::app) << "transport smoke-signals\n";
    const CommandRun bad_setting = world.sandtool("HUB", {"league", "import"});
    EXPECT_EQ(bad_setting.status, 2);
    EXPECT_THAT(bad_setting.errors, HasSubstr("LEAGUE.CFG:11: 'transport' is set twice"));
    TestGame outsider;
    const CommandRun not_joined = world.sandtool_in(outsider.path(), {"league", "import"});
    EXPECT_EQ(not_joined.status, 2);
    EXPECT_THAT(not_joined.errors, HasSubstr("this board is in no league"));
}

// The names of the inbound's files are the sender's choice: a damaged packet named to clear the
// sysop's screen is kept under its own name, and every line about it reaches him harmless.
TEST(LeagueImport, NamesTheFilesOfTheInboundHarmlessly) {
    LeagueWorld world({"HUB", "ALPHA"});
    const std::string name = "\x1b[2J\x1b]0;owned\x07\nsent.lgp";
    world.deliver("HUB", name,
                  "SANDMYRE LEAGUE PACKET 1.0\nleague SANDNET\nsignature ed25519 00\n");
    const CommandRun import = world.sandtool("HUB", {"league", "import"});
    EXPECT_EQ(import.status, 1);
    EXPECT_THAT(import.output, HasSubstr("quarantined "));
    EXPECT_THAT(import.output, HasSubstr("sent.lgp: line 3: the signature is not 128 hex digits"));
    EXPECT_TRUE(std::filesystem::exists(league_file(world, "HUB", "quarantine/" + name)));
    const std::string why = file_text(league_file(world, "HUB", "quarantine/" + name + ".why"));
    for (const std::string& shown : {import.output, import.errors, why}) {
        EXPECT_EQ(shown.find_first_of("\x1b\x07"), std::string::npos) << shown;
    }
    EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 2);
}

TEST(LeagueImport, TakesOnlyTheLeaguesFilesAndTheNonSecureInboundOnlyWhenTold) {
    LeagueWorld world({"HUB", "ALPHA"});
    night(world);
    const std::filesystem::path inbound = world.board("ALPHA").inbound;
    std::ofstream(inbound / "0000abcd.pkt") << "netmail of the board";
    std::ofstream(inbound / "notes.txt") << "SANDMYRE but not LEAGUE";
    std::filesystem::create_directory(inbound / "SANDMYRE LEAGUE folder");
    const std::filesystem::path nonsecure = world.root() / "nonsecure";
    std::filesystem::create_directory(nonsecure);
    std::filesystem::copy_file(league_file(world, "HUB", "packets") /
                                   file_names(league_file(world, "HUB", "packets")).front(),
                               nonsecure / "from-a-stranger.lgp");
    std::ofstream(world.board("ALPHA").game->path() / "LEAGUE.CFG", std::ios::app)
        << "inbound-nonsecure " << nonsecure.string() << "\n";
    const CommandRun import = world.sandtool("ALPHA", {"league", "import"});
    EXPECT_EQ(import.status, 0) << import.errors;
    EXPECT_EQ(file_names(inbound),
              (std::vector<std::string>{"0000abcd.pkt", "SANDMYRE LEAGUE folder", "notes.txt"}));
    EXPECT_EQ(file_names(nonsecure), std::vector<std::string>{"from-a-stranger.lgp"});
    std::ofstream(world.board("ALPHA").game->path() / "LEAGUE.CFG", std::ios::app)
        << "accept-nonsecure yes\n";
    const CommandRun accepted = world.sandtool("ALPHA", {"league", "import"});
    EXPECT_EQ(accepted.status, 0) << accepted.errors;
    EXPECT_TRUE(file_names(nonsecure).empty());
    EXPECT_THAT(accepted.output, HasSubstr("1 duplicate"));
}

// A board that joins after the others: DELTA at 21:1/150, added by the coordinator and joined
// in a game of its own, its mail in OUT-DELTA/ and IN-DELTA/. The hub has not taken the new list.
struct LateBoard {
    TestGame game;
    std::filesystem::path outbound;
    std::filesystem::path inbound;
};

void join_late(LeagueWorld& world, LateBoard& delta) {
    const std::filesystem::path delta_key = world.root() / "DELTA.key";
    const CommandRun key =
        world.sandtool_in(world.root(), {"league", "keygen", delta_key.string()});
    const std::string public_key = key.output.substr(key.output.find("public key   ") + 13, 64);
    ASSERT_EQ(
        world
            .sandtool_in(world.root(), {"league", "member", "add", "DELTA", "21:1/150", public_key,
                                        "Delta", "Dunes", "--key", world.coordinator_key().string(),
                                        "--members", world.member_list().string()})
            .status,
        0);
    delta.outbound = world.root() / "OUT-DELTA";
    delta.inbound = world.root() / "IN-DELTA";
    ASSERT_EQ(world
                  .sandtool_in(delta.game.path(),
                               {"league", "join", "--members", world.member_list().string(),
                                "--board", "DELTA", "--hub", "HUB", "--key", delta_key.string(),
                                "--transport", "directory", "--outbound", delta.outbound.string(),
                                "--inbound", delta.inbound.string()})
                  .status,
              0);
    std::filesystem::create_directories(delta.outbound);
    std::filesystem::create_directories(delta.inbound);
}

TEST(LeagueImport, KeepsAPacketAsideUntilItsBoardsMemberListComes) {
    LeagueWorld world({"HUB", "ALPHA"});
    night(world);
    // DELTA joins; its packet reaches ALPHA before the list that names it.
    LateBoard delta;
    ASSERT_NO_FATAL_FAILURE(join_late(world, delta));
    delta.game.write_roster({roster_entry("DELTA FORCE", "D CALLER", 700)});
    ASSERT_EQ(world.sandtool_in(delta.game.path(), {"league", "export"}).status, 0);
    const std::filesystem::path delta_packet =
        *std::filesystem::directory_iterator(delta.outbound / "HUB");
    world.deliver("ALPHA", delta_packet.filename().string(), file_text(delta_packet));
    const CommandRun early = world.sandtool("ALPHA", {"league", "import"});
    EXPECT_EQ(early.status, 0);
    EXPECT_THAT(early.output, HasSubstr("a packet of DELTA, who is not in member list 3"));
    EXPECT_EQ(file_names(league_file(world, "ALPHA", "later")).size(), 2u);
    // The hub takes the new list and passes it on.
    ASSERT_EQ(
        world.sandtool("HUB", {"league", "join", "--members", world.member_list().string()}).status,
        0);
    const CommandRun relay = world.sandtool("HUB", {"league", "relay"});
    EXPECT_THAT(relay.output, HasSubstr("sent the member list to ALPHA"));
    carry(world, "HUB");
    const CommandRun later = world.sandtool("ALPHA", {"league", "import"});
    EXPECT_EQ(later.status, 0) << later.errors;
    EXPECT_THAT(later.output, HasSubstr("member list 4 is in force"));
    EXPECT_THAT(later.output, HasSubstr("applied DELTA 1-2: 2 new events"));
    EXPECT_TRUE(file_names(league_file(world, "ALPHA", "later")).empty());
    EXPECT_THAT(file_text(world.board("ALPHA").game->path() / "LEAGUE.DAT"),
                HasSubstr("standing DELTA 700 1 DELTA%20FORCE\n"));
}

// A board that joins weeks into the season holds nothing: its first heartbeat says so, and the
// hub sends it every packet of the season from its archive, byte for byte.
TEST(LeagueRelay, CatchesUpABoardThatJoinsLate) {
    LeagueWorld world({"HUB", "ALPHA"});
    world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 900)});
    for (int day = 0; day < 3; ++day) {
        night(world);
        world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 1000 + day)});
        world.next_day();
    }
    night(world);
    LateBoard delta;
    ASSERT_NO_FATAL_FAILURE(join_late(world, delta));
    ASSERT_EQ(
        world.sandtool("HUB", {"league", "join", "--members", world.member_list().string()}).status,
        0);
    ASSERT_EQ(world.sandtool_in(delta.game.path(), {"league", "export"}).status, 0);
    for (const auto& file : std::filesystem::directory_iterator(delta.outbound / "HUB")) {
        world.deliver("HUB", file.path().filename().string(), file_text(file.path()));
    }
    ASSERT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    const CommandRun relay = world.sandtool("HUB", {"league", "relay"});
    ASSERT_EQ(relay.status, 0) << relay.errors;
    // Every packet of ALPHA's and of the hub's own stream goes to DELTA as the archive holds it:
    // the one that came in tonight relayed, the others sent again.
    EXPECT_THAT(relay.output, HasSubstr("relayed 2 packets in 2 copies\n"));
    const std::filesystem::path archive = league_file(world, "HUB", "packets");
    std::size_t sent = 0;
    for (const std::string& name : file_names(archive)) {
        if (!name.starts_with("DELTA-")) {
            EXPECT_EQ(file_text(world.board("HUB").outbound / "DELTA" / name),
                      file_text(archive / name));
            ++sent;
        }
    }
    EXPECT_GE(sent, 8u);
    for (const auto& [receiver, path] : world.outgoing("HUB")) {
        if (receiver == "DELTA") {
            std::filesystem::rename(path, delta.inbound / path.filename());
        }
    }
    const CommandRun caught_up = world.sandtool_in(delta.game.path(), {"league", "import"});
    EXPECT_EQ(caught_up.status, 0) << caught_up.errors;
    EXPECT_THAT(caught_up.output, HasSubstr("applied ALPHA 1-"));
    EXPECT_THAT(caught_up.output, Not(HasSubstr("holes in")));
    EXPECT_THAT(file_text(delta.game.path() / "LEAGUE.DAT"),
                HasSubstr("standing ALPHA 1002 1 DUSTY\n"));
    EXPECT_EQ(world.state_of("HUB").boards.at("ALPHA"),
              league::read_league_state(file_text(delta.game.path() / "league" / "state"))
                  ->boards.at("ALPHA"));
}

TEST(LeagueSeason, ANewSeasonBeginsAfreshAndTheOldOnesPacketsAreDropped) {
    LeagueWorld world({"HUB", "ALPHA"});
    world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 900)});
    night(world);
    night(world);
    const std::string old_packet = file_names(league_file(world, "ALPHA", "packets")).front();
    const std::string old_bytes = file_text(league_file(world, "ALPHA", "packets/" + old_packet));
    const CommandRun season =
        world.sandtool_in(world.root(), {"league", "create", "--league", "SANDNET", "--season", "2",
                                         "--key", world.coordinator_key().string(), "--members",
                                         world.member_list().string()});
    ASSERT_EQ(season.status, 0) << season.errors;
    EXPECT_THAT(season.output, HasSubstr("season 2, list 4, 2 active members"));
    const CommandRun hub =
        world.sandtool("HUB", {"league", "join", "--members", world.member_list().string()});
    EXPECT_THAT(hub.output, HasSubstr("season 2 begins; the packets of season 1 are kept in "
                                      "league/season-1"));
    ASSERT_EQ(world.sandtool("HUB", {"league", "relay"}).status, 0);
    carry(world, "HUB");
    night(world);
    night(world);
    EXPECT_TRUE(std::filesystem::exists(league_file(world, "ALPHA", "season-1/" + old_packet)));
    const std::optional<league::StoredPacket> fresh =
        league::stored_packet_of_name(file_names(league_file(world, "ALPHA", "packets")).front());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->range.first, 1u);
    EXPECT_EQ(fresh->incarnation.generation,
              league::stored_packet_of_name(old_packet)->incarnation.generation + 1);
    world.deliver("HUB", "late.lgp", old_bytes);
    const CommandRun late = world.sandtool("HUB", {"league", "import"});
    EXPECT_EQ(late.status, 0);
    EXPECT_THAT(late.output, HasSubstr("a packet of season 1, before this one (2)"));
    EXPECT_THAT(late.output, HasSubstr("0 kept aside, 1 dropped"));
    EXPECT_THAT(file_text(world.board("HUB").game->path() / "LEAGUE.DAT"),
                HasSubstr("standing ALPHA 900 1 DUSTY\n"));
}

TEST(LeagueExport, SendsEachNewsEventAsOneHeadlineButNothingOfBeforeTheJoin) {
    LeagueWorld world({"HUB", "ALPHA"});
    // ALPHA's game had news before it joined: the world's boards are fresh games, so it is
    // written now, and the join is made again over it under a new stream.
    const GameDirectory alpha(world.board("ALPHA").game->path(), posix_file_system());
    append_text_records(alpha, news_file, fight_news("11-30-2026", "OLD", "TIMES"));
    ASSERT_EQ(world
                  .sandtool("ALPHA", {"league", "join", "--members", world.member_list().string(),
                                      "--rebuild"})
                  .status,
              0);
    append_text_records(alpha, news_file, fight_news("12-01-2026", "DUSTY", "BOB"));
    append_text_records(alpha, news_file, fight_won_news("DUSTY", "BOB", 120, 1, 2));
    const CommandRun exported = world.sandtool("ALPHA", {"league", "export"});
    EXPECT_THAT(exported.output, HasSubstr(", 1 headline, a heartbeat"));
    carry(world, "ALPHA");
    ASSERT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    const std::string view = file_text(world.board("HUB").game->path() / "LEAGUE.DAT");
    EXPECT_THAT(view, HasSubstr("news ALPHA 12-01-2026%20DUSTY%20fought%20BOB%20!!%20"));
    EXPECT_THAT(view, Not(HasSubstr("OLD%20fought%20TIMES")));
}

TEST(LeagueExport, NeverNumbersAnEventTwice) {
    LeagueWorld world({"HUB", "ALPHA"});
    world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 900)});
    const CommandRun first = world.sandtool("ALPHA", {"league", "export"});
    EXPECT_THAT(first.output,
                HasSubstr("exported events 1-2 (a snapshot of 1 soldier, 0 headlines, a "
                          "heartbeat) as ALPHA-"));
    const CommandRun nothing_new = world.sandtool("ALPHA", {"league", "export"});
    EXPECT_THAT(nothing_new.output,
                HasSubstr("exported events 3-3 (0 scores, 0 headlines, a heartbeat)"));
    // A run that ended between writing its packet and its journal: the next one goes on
    // after the packet.
    const std::string journal = file_text(league_file(world, "ALPHA", "journal"));
    world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 950)});
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    std::ofstream(league_file(world, "ALPHA", "journal"), std::ios::trunc) << journal;
    const CommandRun after_crash = world.sandtool("ALPHA", {"league", "export"});
    EXPECT_THAT(after_crash.output, HasSubstr("the journal caught up with ALPHA-"));
    EXPECT_THAT(after_crash.output, HasSubstr("exported events 6-6 (0 scores"));
}

TEST(LeagueExport, ABoardBehindTheLeaguesStreamOfItIsToldAndRebuilds) {
    LeagueWorld world({"HUB", "ALPHA"});
    night(world);
    ASSERT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    // ALPHA loses its league folder and joins again, its clock a day behind.
    std::filesystem::remove_all(world.board("ALPHA").game->path() / "league");
    const LocalTime today = world.today();
    world.set_today({2026, 11, 30, 3, 0, 0});
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "join", "--members", world.member_list().string()})
                  .status,
              0);
    world.set_today(today);
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    carry(world, "ALPHA");
    const CommandRun hub = world.sandtool("HUB", {"league", "import"});
    EXPECT_THAT(hub.output, HasSubstr("ALPHA's stream before it began anew as"));
    EXPECT_THAT(hub.output, HasSubstr("sent ALPHA the newest packet of its stream"));
    ASSERT_EQ(world.sandtool("HUB", {"league", "relay"}).status, 0);
    carry(world, "HUB");
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "import"}).status, 0);
    const CommandRun refused = world.sandtool("ALPHA", {"league", "export"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.errors, HasSubstr("sandtool league join --rebuild draws a newer one"));
    const CommandRun rebuilt = world.sandtool(
        "ALPHA", {"league", "join", "--members", world.member_list().string(), "--rebuild"});
    EXPECT_THAT(rebuilt.output, HasSubstr("(new)"));
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    carry(world, "ALPHA");
    EXPECT_THAT(world.sandtool("HUB", {"league", "import"}).output,
                HasSubstr("applied ALPHA 1-2: 2 new events"));
}

TEST(LeagueRetire, APacketOfARetiredBoardIsDropped) {
    LeagueWorld world({"HUB", "ALPHA"});
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    ASSERT_EQ(world
                  .sandtool_in(world.root(), {"league", "member", "retire", "ALPHA", "--key",
                                              world.coordinator_key().string(), "--members",
                                              world.member_list().string()})
                  .status,
              0);
    ASSERT_EQ(
        world.sandtool("HUB", {"league", "join", "--members", world.member_list().string()}).status,
        0);
    carry(world, "ALPHA");
    const CommandRun import = world.sandtool("HUB", {"league", "import"});
    EXPECT_THAT(import.output, HasSubstr("a packet of ALPHA, who has retired"));
    const CommandRun retire_again =
        world.sandtool_in(world.root(), {"league", "member", "retire", "ALPHA", "--key",
                                         world.coordinator_key().string(), "--members",
                                         world.member_list().string()});
    EXPECT_EQ(retire_again.status, 2);
    EXPECT_THAT(retire_again.errors, HasSubstr("no active member ALPHA"));
}

TEST(LeagueStatus, ShowsEachBoardAndWhatWaitsForIt) {
    LeagueWorld world({"HUB", "ALPHA", "BRAVO"});
    night(world);
    night(world);
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    const CommandRun status = world.sandtool("ALPHA", {"league", "status"});
    ASSERT_EQ(status.status, 0) << status.errors;
    EXPECT_THAT(status.output, HasSubstr("league SANDNET, season 1, member list 4; this board "
                                         "ALPHA (hub HUB)\n"));
    EXPECT_THAT(status.output, HasSubstr("; state sha256:"));
    EXPECT_THAT(status.output,
                HasSubstr("\nALPHA*    4       4         -             1 12-01-2026      "
                          "12-01-2026 03:00:00  heard    \n"));
    // The packet just exported waits for the hub.
    EXPECT_THAT(status.output, HasSubstr("\nHUB       3       3         -             1 "
                                         "12-01-2026      12-01-2026 03:00:00  heard    1, "
                                         "oldest 0 seconds\n"));
    EXPECT_THAT(status.output, HasSubstr("quarantined 0, kept aside 0, dropped 0"));
    const CommandRun relay = world.sandtool("ALPHA", {"league", "relay"});
    EXPECT_EQ(relay.status, 2);
    EXPECT_THAT(relay.errors, HasSubstr("relay is the hub's run; the hub of this board is HUB"));
}

TEST(LeagueStatus, BoardsThatHoldTheSameEventsShowTheSameDigest) {
    LeagueWorld world({"HUB", "ALPHA", "BRAVO"});
    night(world);
    const auto digest = [&](const std::string& tag) {
        const std::string text = world.sandtool(tag, {"league", "status"}).output;
        return text.substr(text.find("sha256:"), 71);
    };
    // The members' last packets reach the hub, and through it each other.
    ASSERT_EQ(world.sandtool("HUB", {"league", "import"}).status, 0);
    ASSERT_EQ(world.sandtool("HUB", {"league", "relay"}).status, 0);
    carry(world, "HUB");
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "import"}).status, 0);
    ASSERT_EQ(world.sandtool("BRAVO", {"league", "import"}).status, 0);
    EXPECT_EQ(digest("ALPHA"), digest("HUB"));
    EXPECT_EQ(digest("BRAVO"), digest("HUB"));
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    EXPECT_NE(digest("ALPHA"), digest("BRAVO"));
}

TEST(LeagueResend, SendsTheArchiveAgainButNotWhatStillWaits) {
    LeagueWorld world({"HUB", "ALPHA"});
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    ASSERT_EQ(world.sandtool("ALPHA", {"league", "export"}).status, 0);
    const CommandRun waiting = world.sandtool("ALPHA", {"league", "resend"});
    EXPECT_THAT(waiting.output, HasSubstr("resend: 0 packets queued, 2 still waiting"));
    for (const auto& [receiver, path] : world.outgoing("ALPHA")) {
        std::filesystem::remove(path);
    }
    const CommandRun resend = world.sandtool("ALPHA", {"league", "resend", "--from", "3"});
    EXPECT_THAT(resend.output, HasSubstr("resend: 1 packet queued, 0 still waiting"));
    EXPECT_EQ(world.outgoing("ALPHA").size(), 1u);
    const CommandRun elsewhere = world.sandtool("ALPHA", {"league", "resend", "--to", "BRAVO"});
    EXPECT_EQ(elsewhere.status, 2);
    EXPECT_THAT(elsewhere.errors, HasSubstr("a member sends only to its hub, HUB"));
}

TEST(LeagueScores, TheScoresOfABoardInALeagueAddItsStandings) {
    LeagueWorld world({"HUB", "ALPHA", "BRAVO"});
    world.board("ALPHA").game->write_roster({roster_entry("DUSTY", "JOE", 900)});
    world.board("BRAVO").game->write_roster({roster_entry("ROCKY <b>", "ROCK", 1200)});
    night(world);
    night(world);
    const CommandRun json = world.sandtool("BRAVO", {"scores", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.errors;
    const JsonValue scores = read_json(json.output);
    EXPECT_EQ(scores["soldiers"].array.size(), 1u);
    const JsonValue& league = scores["league"];
    EXPECT_EQ(league["league"].string, "SANDNET");
    EXPECT_EQ(league["board"].string, "BRAVO");
    ASSERT_EQ(league["standings"].array.size(), 2u);
    EXPECT_EQ(league["standings"].array[0]["board"].string, "BRAVO");
    EXPECT_EQ(league["standings"].array[1]["alias"].string, "DUSTY");
    EXPECT_EQ(league["standings"].array[1]["wealth"].number, 900);
    EXPECT_EQ(league["boards"].array.size(), 3u);
    const CommandRun html = world.sandtool("BRAVO", {"scores", "--format", "html"});
    EXPECT_THAT(html.output, HasSubstr("<h2>League SANDNET, season 1</h2>"));
    EXPECT_THAT(html.output, HasSubstr("ROCKY &lt;b&gt;"));
    EXPECT_THAT(html.output, Not(HasSubstr("ROCKY <b>")));
    // Off the league, the scores are as they were: an array.
    TestGame alone;
    alone.write_roster({roster_entry("DUSTY", "JOE", 900)});
    EXPECT_THAT(world.sandtool_in(alone.path(), {"scores", "--format", "json"}).output,
                StartsWith("[\n  {\"place\": 1"));
}

}  // namespace
}  // namespace sandmyre::testing
