// The fold: a set of packets folded in any order, with any duplicates, gives one state; each
// rule that makes it so (highest number wins, snapshots, incarnations, news kept) on its own;
// and the state's file reads back as the state it was written from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "league/league_state.h"
#include "league/signature.h"
#include "tests/league/sample_packets.h"

namespace sandmyre::testing {
namespace {

// Packets, written out by hand or drawn from a seeded generator, are applied one after another to
// an empty state, and the result is judged by the hash of its text, by the soldiers still standing
// on a board, or by single fields. Each test builds its own packets and state, so none depends on
// another having run. The random tests look for any order or repetition that changes the result;
// the others each fix one rule with two or more small packets whose sequence numbers decide the
// outcome.
league::LeagueState empty_state() {
    league::LeagueState state;
    state.league = "SANDNET";
    state.season = 1;
    return state;
}

league::LeagueState fold(const std::vector<league::Packet>& packets) {
    league::LeagueState state = empty_state();
    for (const league::Packet& packet : packets) {
        league::apply_packet(state, packet);
    }
    return state;
}

// Two states match here when league_state_text writes the same text for both, so only what that
// text holds is compared.
std::string digest(const league::LeagueState& state) {
    return league::sha256_hex(league::league_state_text(state));
}

// Draws of a season: whole numbers from `least` to `most`.
class Dice {
  public:
    explicit Dice(std::mt19937& generator) : generator_(generator) {}
    int operator()(int least, int most) {
        return std::uniform_int_distribution<int>(least, most)(generator_);
    }

  private:
    // Held by reference, so each draw moves the caller's generator on and the next season drawn
    // from it differs; the generator must outlive the Dice.
    std::mt19937& generator_;
};

const std::vector<std::string> season_aliases = {"DUSTY", "BOB", "SAND RAT", "ANN", "KID"};

// One event of a board's stream, of a kind drawn.
league::LeagueEvent random_event(Dice& draw, const std::string& board, std::uint64_t seq) {
    switch (draw(0, 5)) {
        case 0:
            return news(seq, board + " news " + std::to_string(seq));
        case 1: {
            std::vector<league::SoldierScore> soldiers;
            // Each alias is listed on an even chance, so a snapshot can come out empty, which says
            // that nobody on the board is left.
            for (const std::string& listed : season_aliases) {
                if (draw(0, 1) == 0) {
                    soldiers.push_back({listed, double(draw(0, 9000)), 1, true});
                }
            }
            return snapshot(seq, soldiers);
        }
        case 2:
            // Whichever board writes it, the heartbeat speaks of ALPHA's stream, under the same
            // incarnation that random_season gives ALPHA.
            return heartbeat(seq, {{"ALPHA", incarnation(1, 'a'), seq, {}}},
                             static_cast<std::uint64_t>(draw(1, 3)));
        // Draws 3 to 5 land here, so half of the events are scores; one score in four marks its
        // soldier as gone. C++ leaves the order of these argument draws open, so a seed need not
        // give the same season under every compiler.
        default:
            return score(seq, season_aliases[static_cast<std::size_t>(draw(0, 4))], draw(0, 9000),
                         draw(0, 3) != 0, draw(0, 5));
    }
}

// A season of three boards: each writes a stream of random events cut into packets at random;
// BRAVO begins its stream anew half way; CHARLIE, a broken board, writes two different packets
// under the same numbers once.
std::vector<league::Packet> random_season(std::mt19937& generator) {
    Dice draw(generator);
    std::vector<league::Packet> packets;
    for (const std::string board : {"ALPHA", "BRAVO", "CHARLIE"}) {
        const std::uint64_t generations = board == "BRAVO" ? 2 : 1;
        for (std::uint64_t generation = 1; generation <= generations; ++generation) {
            const league::Incarnation stream = incarnation(generation, board[0] == 'A' ? 'a' : 'b');
            const auto length = static_cast<std::uint64_t>(draw(40, 90));
            // The inner loop moves seq on, by at least one a packet, so no packet is empty and the
            // numbers have no gaps. The last packet may run past length: with length 40 and seq at
            // 40, a count of 6 writes 40 to 45.
            for (std::uint64_t seq = 1; seq <= length;) {
                std::vector<league::LeagueEvent> events;
                for (int count = draw(1, 6); count > 0; --count) {
                    events.push_back(random_event(draw, board, seq++));
                }
                packets.push_back(packet_of(board, stream, std::move(events)));
            }
        }
    }
    // CHARLIE is last in the list of boards, so this copies its final packet. Only the last event
    // changes and it keeps its number, which leaves the fold to settle on the same one of the two
    // whichever arrives first.
    league::Packet equivocation = packets.back();
    equivocation.events.back() = news(equivocation.events.back().seq, "the other story");
    packets.push_back(equivocation);
    return packets;
}

TEST(LeagueFold, AnyOrderAndAnyDuplicatesGiveOneState) {
    std::mt19937 dice(2026);
    for (int season = 0; season < 5; ++season) {
        const std::vector<league::Packet> packets = random_season(dice);
        const std::string expected = digest(fold(packets));
        for (int order = 0; order < 60; ++order) {
            // Starting from a full copy means nothing is ever missing; only repeats and order
            // vary, so the digest has to equal that of the packets folded as written.
            std::vector<league::Packet> delivered = packets;
            for (int copies = std::uniform_int_distribution<int>(0, 20)(dice); copies > 0;
                 --copies) {
                delivered.push_back(packets[std::uniform_int_distribution<std::size_t>(
                    0, packets.size() - 1)(dice)]);
            }
            std::shuffle(delivered.begin(), delivered.end(), dice);
            ASSERT_EQ(digest(fold(delivered)), expected)
                << "season " << season << ", order " << order;
        }
    }
}

TEST(LeagueFold, TheStatesFileReadsBackAsTheState) {
    std::mt19937 dice(7);
    const league::LeagueState state = fold(random_season(dice));
    const std::optional<league::LeagueState> read =
        league::read_league_state(league::league_state_text(state));
    ASSERT_TRUE(read);
    // Compares the states themselves, so a field lost in writing or reading shows up even if the
    // text would look alike.
    EXPECT_EQ(*read, state);
    EXPECT_FALSE(league::read_league_state("SANDMYRE LEAGUE STATE 1\nleague SANDNET 1\nheld 1\n"));
    EXPECT_FALSE(league::read_league_state(""));
}

// Each soldier comes out as alias and wealth cut to a whole number, such as "KID 60". The board
// must have a stream in the state, since at() throws otherwise.
std::vector<std::string> standing(const league::LeagueState& state, const std::string& board) {
    std::vector<std::string> shown;
    for (const league::SoldierScore& soldier : league::standing_soldiers(state.boards.at(board))) {
        shown.push_back(soldier.alias + " " + std::to_string(static_cast<int>(soldier.wealth)));
    }
    return shown;
}

TEST(LeagueFold, TheHighestNumberWinsWhicheverComesFirst) {
    const league::Packet older = packet_of("ALPHA", incarnation(1), {score(3, "DUSTY", 100)});
    const league::Packet newer = packet_of("ALPHA", incarnation(1), {score(7, "Dusty", 250)});
    // DUSTY and Dusty are one soldier, shown as the event with the higher number, 7, spells him.
    EXPECT_EQ(standing(fold({older, newer}), "ALPHA"), std::vector<std::string>{"Dusty 250"});
    EXPECT_EQ(standing(fold({newer, older}), "ALPHA"), std::vector<std::string>{"Dusty 250"});
    const league::Packet gone = packet_of("ALPHA", incarnation(1), {score(9, "DUSTY", 250, false)});
    // The departure, number 9, is folded first, so this also shows that the later arrival of 7 and
    // 3 does not bring him back.
    EXPECT_TRUE(standing(fold({gone, newer, older}), "ALPHA").empty());
}

TEST(LeagueFold, ASnapshotSaysEveryoneItDoesNotListIsGone) {
    const league::Packet early = packet_of("ALPHA", incarnation(1), {score(2, "BOB", 10)});
    const league::Packet full =
        packet_of("ALPHA", incarnation(1), {snapshot(5, {{"DUSTY", 40, 1, true}})});
    const league::Packet later = packet_of("ALPHA", incarnation(1), {score(8, "KID", 60)});
    // The snapshot is number 5: BOB's score at 2 is below it and he is not listed, while KID's at
    // 8 is above it and stands.
    const std::vector<std::string> expected = {"DUSTY 40", "KID 60"};
    EXPECT_EQ(standing(fold({early, full, later}), "ALPHA"), expected);
    // BOB's score arrives after the snapshot that left him out: he is still gone.
    EXPECT_EQ(standing(fold({later, full, early}), "ALPHA"), expected);
}

TEST(LeagueFold, AHigherIncarnationBeginsTheBoardAfreshAndAnOlderOneCountsForNothing) {
    // Number 40 of the first incarnation must lose to number 1 of the second: sequence numbers are
    // only compared within one incarnation.
    const league::Packet first = packet_of("ALPHA", incarnation(1), {score(40, "OLD", 10)});
    const league::Packet rebuilt = packet_of("ALPHA", incarnation(2), {score(1, "NEW", 20)});
    league::LeagueState state = fold({first, rebuilt});
    EXPECT_EQ(standing(state, "ALPHA"), std::vector<std::string>{"NEW 20"});
    // The held numbers start over too; a leftover 40 here would make the new stream look far ahead
    // of what it has written.
    EXPECT_EQ(state.boards.at("ALPHA").held.highest(), 1u);
    const league::Applied late = league::apply_packet(state, first);
    EXPECT_TRUE(late.superseded);
    EXPECT_EQ(late.new_events, 0u);
    EXPECT_EQ(standing(state, "ALPHA"), std::vector<std::string>{"NEW 20"});
}

TEST(LeagueFold, KeepsTheNewestNewsOfEachBoard) {
    std::vector<league::Packet> packets;
    for (std::uint64_t seq = 1; seq <= league::kept_news + 10; ++seq) {
        packets.push_back(packet_of("ALPHA", incarnation(1), {news(seq, std::to_string(seq))}));
    }
    // Newest first, so the ten oldest arrive when the news is already full and must not push out
    // newer items. Numbers 11 to kept_news + 10 remain.
    std::reverse(packets.begin(), packets.end());
    const league::LeagueState state = fold(packets);
    const league::BoardStream& stream = state.boards.at("ALPHA");
    ASSERT_EQ(stream.news.size(), league::kept_news);
    EXPECT_EQ(stream.news.begin()->first, 11u);
    EXPECT_EQ(stream.news.rbegin()->second, std::to_string(league::kept_news + 10));
    // News that was not kept still counts as held, so it leaves no hole in the stream.
    EXPECT_EQ(stream.held.contiguous(), league::kept_news + 10);
}

TEST(LeagueFold, WhatIsKnownOfAStreamCountsWhatItsBoardAndTheHubReportOfIt) {
    const league::Packet alpha = packet_of("ALPHA", incarnation(1), {score(1, "DUSTY", 1)});
    const league::Packet alpha_later = packet_of("ALPHA", incarnation(1), {score(4, "DUSTY", 2)});
    const league::Packet bravo = packet_of(
        "BRAVO", incarnation(1, 'b'), {heartbeat(1, {{"ALPHA", incarnation(1), 9, {{2, 3}}}})});
    const league::LeagueState state = fold({alpha, alpha_later, bravo});
    // BRAVO's word counts when BRAVO is the hub; a member's claim about ALPHA is not believed.
    EXPECT_EQ(league::highest_known(state, "ALPHA", "BRAVO"), 9u);
    // With HUB as the hub, BRAVO's 9 is ignored and the highest number held, 4, stands.
    EXPECT_EQ(league::highest_known(state, "ALPHA", "HUB"), 4u);
    // ALPHA's 1 and 4 are held, so up to 9 the holes are 2 to 3 and 5 to 9.
    EXPECT_EQ(state.boards.at("ALPHA").held.holes(9),
              (std::vector<league::SeqRange>{{2, 3}, {5, 9}}));
    // ALPHA's own heartbeat says how far its stream goes, whoever the hub is.
    const league::Packet alpha_says = packet_of(
        "ALPHA", incarnation(1), {heartbeat(7, {{"ALPHA", incarnation(1), 12, {{2, 3}}}})});
    const league::LeagueState told = fold({alpha, alpha_later, bravo, alpha_says});
    // The heartbeat is itself number 7, yet the answer is the 12 it reports.
    EXPECT_EQ(league::highest_known(told, "ALPHA", "HUB"), 12u);
    const std::vector<league::Holding> holdings = league::holdings_of(state);
    ASSERT_EQ(holdings.size(), 2u);
    EXPECT_EQ(holdings[0].board, "ALPHA");
    // Holdings tell what this state has, not what others claim: 4 rather than BRAVO's 9, and so
    // only the hole below 4.
    EXPECT_EQ(holdings[0].highest, 4u);
    EXPECT_EQ(holdings[0].holes, (std::vector<league::SeqRange>{{2, 3}}));
}

}  // namespace
}  // namespace sandmyre::testing
