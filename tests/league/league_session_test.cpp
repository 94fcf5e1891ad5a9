// Three boards and a hub over many days of play, their mail carried by a mailer that drops,
// duplicates, delays (and so reorders) and corrupts files, with forged packets and one of an
// old season put in on the way. At the end every board holds the same league state, and it is
// the fold of every event the boards wrote: what was dropped was asked for again by the
// heartbeats and sent again, what was corrupt is quarantined, and nothing forged or of another
// season ever reached a state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "league/league_text.h"
#include "league/league_view.h"
#include "platform/files.h"
#include "records/shared_text_file.h"
#include "tests/league/league_world.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

constexpr int days_with_faults = 20;
constexpr int days_of_play = 24;
constexpr int days_in_all = 28;

// The mailer: each file it carries is lost, doubled, held back a few nights or damaged, or
// arrives as it was.
class FaultyMailer {
  public:
    explicit FaultyMailer(LeagueWorld& world) : world_(world) {}

    void carry_from(const std::string& tag, bool faults) {
        for (const auto& [receiver, path] : world_.outgoing(tag)) {
            std::string bytes = file_text(path);
            const std::string name = path.filename().string();
            std::filesystem::remove(path);
            const int fate = faults ? std::uniform_int_distribution<int>(0, 99)(dice_) : 99;
            if (fate < 10) {
                ++dropped;
            } else if (fate < 20) {
                ++doubled;
                world_.deliver(receiver, name, bytes);
                world_.deliver(receiver, name, bytes);
            } else if (fate < 30) {
                ++delayed;
                held_.push_back({night_ + std::uniform_int_distribution<int>(1, 3)(dice_), receiver,
                                 name, std::move(bytes)});
            } else if (fate < 35) {
                ++corrupted;
                // Among the events, past the seven lines that say whose they are.
                std::size_t start = 0;
                for (int line = 0; line < 7; ++line) {
                    start = bytes.find('\n', start) + 1;
                }
                const std::size_t at =
                    std::uniform_int_distribution<std::size_t>(start, bytes.size() - 2)(dice_);
                bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
                world_.deliver(receiver, name, bytes);
            } else {
                world_.deliver(receiver, name, bytes);
            }
        }
    }

    // The files held back until tonight.
    void new_night() {
        ++night_;
        std::erase_if(held_, [&](const Held& file) {
            if (file.night > night_) {
                return false;
            }
            world_.deliver(file.receiver, file.name, file.bytes);
            return true;
        });
    }

    int dropped = 0;
    int doubled = 0;
    int delayed = 0;
    int corrupted = 0;

  private:
    struct Held {
        int night;
        std::string receiver;
        std::string name;
        std::string bytes;
    };
    LeagueWorld& world_;
    std::mt19937 dice_{20261201};
    std::vector<Held> held_;
    int night_ = 0;
};

// The soldiers of one board and a day of their play: money won and lost, a soldier who enlists
// now and then, one who is deleted, and a battle in the news.
class BoardPlay {
  public:
    BoardPlay(std::string tag, std::uint32_t seed) : tag_(std::move(tag)), dice_(seed) {
        for (int soldier = 0; soldier < 4; ++soldier) {
            enlist();
        }
    }

    void play_a_day(const TestGame& game, const std::string& date) {
        for (RosterEntry& entry : roster_) {
            const double money =
                typed_values(entry).money + std::uniform_int_distribution<int>(-40, 400)(dice_);
            entry.money = " " + std::to_string(static_cast<long>(money < 0 ? 0 : money));
        }
        const int roll = std::uniform_int_distribution<int>(0, 9)(dice_);
        if (roll == 0) {
            enlist();
        } else if (roll == 1 && roster_.size() > 2) {
            roster_.erase(roster_.begin() + 1);
        }
        game.write_roster(roster_);
        const GameDirectory files(game.path(), posix_file_system());
        append_text_records(files, news_file,
                            fight_news(date, roster_.front().alias, roster_.back().alias));
    }

    const std::vector<RosterEntry>& roster() const { return roster_; }

  private:
    void enlist() {
        const std::string alias = tag_ + " SOLDIER " + std::to_string(++enlisted_);
        roster_.push_back(roster_entry(alias, alias + " CALLER", 50));
    }

    std::string tag_;
    std::mt19937 dice_;
    std::vector<RosterEntry> roster_;
    int enlisted_ = 0;
};

league::Packet packet_claiming(const LeagueWorld& world, const std::string& origin,
                               const league::FtnAddress& address, std::uint64_t season,
                               std::uint64_t first, const std::string& alias) {
    league::Packet packet;
    packet.header = {"SANDNET",
                     season,
                     origin,
                     address,
                     {9, "00000000000000ff"},
                     {first, first},
                     99,
                     date_text(world.today())};
    league::LeagueEvent event;
    event.seq = first;
    event.kind = league::EventKind::score;
    event.score = {alias, 1e9, 1, true};
    packet.events.push_back(event);
    return packet;
}

// The files set aside in a folder, without the reasons beside them.
std::size_t set_aside_in(const std::filesystem::path& folder) {
    return file_names(folder).size() - files_ending(folder, ".why");
}

// A packet put in on the way, and what the board it reaches says of it.
struct Forgery {
    int day;
    std::string receiver;
    std::string origin;    // the board it claims to be of
    std::uint64_t season;  // of the packet
    std::string alias;     // of the soldier it makes up
    std::string signer;    // the board whose key signs it; empty for a key no board has
    int status;            // of the receiver's import that night
    std::string said;
};

const std::vector<Forgery> forgeries = {
    {5, "BRAVO", "ALPHA", 2, "FORGER", "", 1, "the signature is not ALPHA's"},
    // A board signs events of another board's soldiers.
    {6, "HUB", "BRAVO", 2, "IMPOSTOR", "CHARLIE", 1, "the signature is not BRAVO's"},
    // A board's own key, but the season before.
    {7, "BRAVO", "ALPHA", 1, "OLD SEASON", "ALPHA", -1,
     "a packet of season 1, before this one (2)"},
};

class LeagueOverAFaultyMailer : public ::testing::Test {
  protected:
    LeagueOverAFaultyMailer() {
        std::uint32_t seed = 7;
        for (const std::string& tag : world_.tags()) {
            play_.emplace(tag, BoardPlay(tag, seed++));
        }
        EXPECT_EQ(
            world_.sandtool_in(world_.root(), {"league", "keygen", stranger_key_.string()}).status,
            0);
    }

    void play_a_day() {
        for (const std::string& tag : world_.tags()) {
            if (tag != world_.hub()) {
                play_.at(tag).play_a_day(*world_.board(tag).game, date_text(world_.today()));
            }
        }
    }

    void put_in_forgeries(int day) {
        for (const Forgery& forgery : forgeries) {
            if (forgery.day == day) {
                const std::filesystem::path key =
                    forgery.signer.empty() ? stranger_key_ : world_.board(forgery.signer).key;
                world_.deliver(
                    forgery.receiver, forgery.alias + ".lgp",
                    LeagueWorld::packet_of(packet_claiming(world_, forgery.origin,
                                                           world_.board(forgery.origin).address,
                                                           forgery.season, 1, forgery.alias),
                                           key));
            }
        }
    }

    // What the board's import says of a forgery put in today.
    static void check_forgeries(int day, const std::string& tag, const CommandRun& import) {
        for (const Forgery& forgery : forgeries) {
            if (forgery.day == day && forgery.receiver == tag) {
                if (forgery.status >= 0) {
                    EXPECT_EQ(import.status, forgery.status) << tag << " day " << day;
                }
                EXPECT_THAT(import.output, HasSubstr(forgery.said)) << tag << " day " << day;
            }
        }
    }

    // A night of every board in turn, the hub first: import, relay on the hub, export.
    void night(int day, bool faults) {
        for (const std::string& tag : world_.tags()) {
            const CommandRun import = world_.sandtool(tag, {"league", "import"});
            ASSERT_NE(import.status, 2) << tag << " day " << day << ": " << import.errors;
            import_failures_[tag] += import.status;
            check_forgeries(day, tag, import);
            if (tag == world_.hub()) {
                ASSERT_EQ(world_.sandtool(tag, {"league", "relay"}).status, 0);
            }
            const CommandRun exported = world_.sandtool(tag, {"league", "export"});
            ASSERT_EQ(exported.status, 0) << exported.errors;
            mailer_.carry_from(tag, faults);
        }
    }

    // The last night's files reach everyone: the hub takes the members' and passes them on.
    void last_night() {
        world_.next_day();
        mailer_.new_night();
        for (const std::string& tag : world_.tags()) {
            EXPECT_EQ(world_.sandtool(tag, {"league", "import"}).status, 0) << tag;
            if (tag == world_.hub()) {
                ASSERT_EQ(world_.sandtool(tag, {"league", "relay"}).status, 0);
            }
            mailer_.carry_from(tag, false);
        }
    }

    // Every board's state is the fold, and none has a hole: what was lost came again.
    void expect_every_board_holds(const league::LeagueState& expected) {
        const std::string expected_text = league::league_state_text(expected);
        for (const std::string& tag : world_.tags()) {
            const league::LeagueState state = world_.state_of(tag);
            EXPECT_EQ(league::league_state_text(state), expected_text) << tag;
            for (const auto& [board, stream] : state.boards) {
                EXPECT_EQ(stream.held.ranges().size(), 1u)
                    << tag << " holds " << board << " as "
                    << league::ranges_text(stream.held.ranges());
                EXPECT_EQ(stream.held.highest(), league::highest_known(state, board, world_.hub()))
                    << tag;
            }
        }
        for (const Forgery& forgery : forgeries) {
            EXPECT_THAT(expected_text, ::testing::Not(HasSubstr(league::token_of(forgery.alias))));
        }
    }

    // Each damaged file in the quarantine of the board it reached, and the two forged ones; the
    // old season's packet dropped.
    void expect_set_aside() {
        std::size_t quarantined = 0;
        for (const std::string& tag : world_.tags()) {
            quarantined += set_aside_in(world_.board(tag).game->path() / "league" / "quarantine");
        }
        EXPECT_EQ(quarantined, static_cast<std::size_t>(mailer_.corrupted) + 2);
        EXPECT_EQ(set_aside_in(world_.board("BRAVO").game->path() / "league" / "dropped"), 1u);
        EXPECT_GT(import_failures_["BRAVO"], 0);
    }

    // The fold is right, not only agreed: each board's soldiers as its roster last had them,
    // and the door's file holds every soldier of the league.
    void expect_the_rosters_in(const league::LeagueState& expected) {
        std::size_t soldiers = 0;
        for (const std::string& tag : world_.tags()) {
            if (tag == world_.hub()) {
                continue;
            }
            std::map<std::string, double> standing;
            for (const league::SoldierScore& soldier :
                 league::standing_soldiers(expected.boards.at(tag))) {
                standing[soldier.alias] = soldier.wealth;
            }
            std::map<std::string, double> roster;
            for (const RosterEntry& entry : play_.at(tag).roster()) {
                roster[entry.alias] = wealth_of(entry);
            }
            EXPECT_EQ(standing, roster) << tag;
            soldiers += roster.size();
        }
        const std::optional<league::LeagueView> view = league::read_league_view(
            file_text(world_.board("CHARLIE").game->path() / "LEAGUE.DAT"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->standings.size(), soldiers);
    }

    LeagueWorld world_{{"HUB", "ALPHA", "BRAVO", "CHARLIE"}, 2};
    FaultyMailer mailer_{world_};
    std::map<std::string, BoardPlay> play_;
    std::filesystem::path stranger_key_ = world_.root() / "stranger.key";
    std::map<std::string, int> import_failures_;
};

TEST_F(LeagueOverAFaultyMailer, EveryBoardEndsWithTheFoldOfEveryEvent) {
    for (int day = 1; day <= days_in_all; ++day) {
        world_.next_day();
        mailer_.new_night();
        if (day <= days_of_play) {
            play_a_day();
        }
        put_in_forgeries(day);
        night(day, day <= days_with_faults);
    }
    last_night();
    // The mailer did all it can do to a file, more than once.
    EXPECT_GT(mailer_.dropped, 3);
    EXPECT_GT(mailer_.doubled, 3);
    EXPECT_GT(mailer_.delayed, 3);
    EXPECT_GT(mailer_.corrupted, 3);
    const league::LeagueState expected = world_.fold_of_every_own_packet("SANDNET", 2);
    expect_every_board_holds(expected);
    expect_set_aside();
    expect_the_rosters_in(expected);
}

}  // namespace
}  // namespace sandmyre::testing
