// The sysop's balance settings over whole calls: each changes what it says and nothing else, so
// that a call its rule does not touch is the same call byte for byte with it on and off.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// DUSTY with $500 at the command prompt, the configuration followed by `settings`.
struct SetUpCall : PlayingCall {
    explicit SetUpCall(std::string_view settings)
        : PlayingCall(roster_entry("DUSTY", "JOE CALLER", 500, 1)) {
        game.write("DOOR.CFG", game.read("DOOR.CFG") + std::string(settings));
    }
    // H, screen 9's pause, a bet of 100 on a 3 that rolls 5, and whether to bet again.
    void lose_a_bet(std::string_view again) {
        type("H");
        type("");
        type("100");
        platform.random.will_draw(6, 5);
        type("3");
        type(again);
    }
};

const std::string refused = "\r\n\r\nTHE CLUB TAKES NO MORE OF YOUR BETS TODAY!\r\n\r\n";

TEST(ClubBetsPerDay, TheCapEndsTheBetsOfTheDayAcrossVisitsAndNothingBeforeIt) {
    std::string received[2];
    for (const bool capped : {false, true}) {
        SCOPED_TRACE(capped ? "a cap of two" : "no cap");
        SetUpCall session(capped ? "CLUB_BETS_PER_DAY 2\r\n" : "");
        session.lose_a_bet("N");
        session.lose_a_bet("Y");
        // The third bet: refused with a pause under the cap, else asked for and left.
        session.type(capped ? "" : "E");
        if (capped) {
            // A later visit of the day finds the club as closed.
            session.type("H");
            session.type("");
            session.type("");
        }
        session.quit();
        EXPECT_EQ(session.play(), 0);
        EXPECT_EQ(session.game.roster().at(0).money, " 300");
        EXPECT_EQ(session.platform.input.steps_left(), 0u);
        const std::string text = session.received_text();
        EXPECT_EQ(count_of(text, refused + "                         Press [ENTER] to continue"),
                  capped ? 2u : 0u);
        EXPECT_EQ(count_of(text, "BET => "), capped ? 2u : 3u);
        received[capped ? 1 : 0] = text;
    }
    const std::string second_again = "CARE TO BE AGAIN (Y/N) ? Y\r\n";
    const std::size_t until = received[0].rfind(second_again) + second_again.size();
    EXPECT_EQ(received[1].substr(0, until), received[0].substr(0, until));
    EXPECT_EQ(received[1].substr(until, refused.size()), refused);
}

TEST(ClubBetsPerDay, BetsUnderTheCapAreTheClassicCall) {
    std::string received[2];
    for (const bool capped : {false, true}) {
        SetUpCall session(capped ? "CLUB_BETS_PER_DAY 2\r\n" : "");
        session.lose_a_bet("N");
        session.lose_a_bet("N");
        session.quit();
        session.play();
        received[capped ? 1 : 0] = session.received();
    }
    EXPECT_EQ(received[1], received[0]);
}

// DUSTY's caller stops typing: at the command prompt (in the desert), or at the lotto's question.
TEST(IdleCallParks, AnIdleCallInTheDesertLeavesTheSoldierWhereHeCanBeFought) {
    for (const bool in_desert : {true, false}) {
        std::string received[2];
        for (const bool parks : {false, true}) {
            SCOPED_TRACE(std::string(in_desert ? "in the desert" : "at the lotto") +
                         (parks ? ", parked" : ", classic"));
            DoorSession session;
            session.game.write_roster({roster_entry("DUSTY", "JOE CALLER", 500, 1)});
            session.remote_caller("JOE CALLER");
            session.game.write("DOOR.CFG", session.game.read("DOOR.CFG") +
                                               (parks ? "IDLE_CALL_PARKS YES\r\n" : ""));
            session.type("");  // the welcome screen
            session.type("");  // the greeting
            if (in_desert) {
                session.type("N");  // no lotto: the sector view and the prompt
            }
            session.pause(10min);
            EXPECT_EQ(session.run(), 0);
            EXPECT_EQ(session.call.progress.exit_reason, ExitReason::no_input);
            const SectorRecord sector = session.game.sector(1);
            EXPECT_EQ(sector.occupants[0].trimmed(), parks && in_desert ? "DUSTY" : "");
            const RosterEntry after = session.game.roster().at(0);
            EXPECT_EQ(after.last_played, "12-22-2026");
            EXPECT_EQ(after.money, " 500");
            received[parks ? 1 : 0] = session.received();
        }
        EXPECT_EQ(received[1], received[0]);
    }
}

}  // namespace
}  // namespace sandmyre::testing
