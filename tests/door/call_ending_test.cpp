// The endings a Linux host gives a call, on the fake machine: a hang-up signal wherever the door
// waits, a line that refuses output for a minute, F10 while the caller holds XOFF, and a hang-up
// after the soldier was parked. Each keeps the soldier's day exactly once.
#include <gtest/gtest.h>

#include <functional>

#include "door/caller_output.h"
#include "tests/count_of.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// The slots of a sector that hold an alias.
int slots_holding(const SectorRecord& sector, std::string_view alias) {
    int held = 0;
    for (const auto& occupant : sector.occupants) {
        held += occupant.trimmed() == alias ? 1 : 0;
    }
    return held;
}

// A screen file too long to wait for the next prompt: it is sent while it is shown.
std::string long_screen() {
    std::string screen;
    for (int line = 1; screen.size() < 5 * output_send_size; ++line) {
        screen += "A LONG SCREEN, LINE " + std::to_string(line) + "\r\n";
    }
    return screen + "THE END OF THE LONG SCREEN\r\n";
}

// A battle fought to the finish on a fast line, long enough to pause between many blows: BOB
// with 100 mercenaries stands in DUSTY's sector.
void fight_to_the_finish(PlayingCall& session) {
    RosterEntry bob = roster_entry("BOB", "BOB CALLER", 50, 1);
    bob.army = " 2";
    bob.mercenaries = " 100";
    session.roster.front().mercenaries = " 100";
    session.roster.push_back(bob);
    SectorRecord sector = blank_sector(1);
    sector.occupants[0] = "BOB";
    session.game.put_sector(sector);
    session.type("F");
    session.type("");
    session.type("Y");
    session.type("2");
}

// Every row of the local screen, one text.
std::string local_screen(const DoorSession& session) {
    std::string rows;
    for (int row = 1; row <= screen_rows; ++row) {
        rows += session.screen_row(row) + "\n";
    }
    return rows;
}

// What every carrier-lost ending leaves: the sysop told, the day stored, the soldier parked once.
void expect_day_kept_and_parked_once(const DoorSession& session) {
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    const std::string screen = local_screen(session);
    EXPECT_NE(screen.find("Carrier Dropped !!!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Updating Records..."), std::string::npos) << screen;
    EXPECT_EQ(session.game.roster().front().last_played, "12-22-2026");
    EXPECT_EQ(slots_holding(session.game.sector(1), "DUSTY"), 1);
    EXPECT_TRUE(session.call.error_lines.empty());
}

struct SignalCase {
    const char* name;
    // What the caller does before the signal comes, and how long after the last step it comes.
    void (*before)(PlayingCall& session);
    std::chrono::milliseconds delay;
};

class HangUpSignal : public ::testing::TestWithParam<SignalCase> {};

// SIGHUP, SIGTERM and Ctrl-C at the console end the call as a lost carrier: the door notices at
// once wherever it waits, parks the soldier once and stores his day.
TEST_P(HangUpSignal, EndsTheCallAsALostCarrierAtOnce) {
    PlayingCall session;
    GetParam().before(session);
    session.signal(GetParam().delay);
    EXPECT_EQ(session.play(), 0);
    expect_day_kept_and_parked_once(session);
    EXPECT_EQ(session.platform.input.steps_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HangUpSignal,
    ::testing::Values(SignalCase{"AtTheCommandPrompt", [](PlayingCall&) {}, 5s},
                      SignalCase{"BetweenBlows",
                                 [](PlayingCall& session) {
                                     session.remote_caller("JOE CALLER", "MONO", "60", "100",
                                                           "9600");
                                     fight_to_the_finish(session);
                                 },
                                 500ms},
                      SignalCase{"WhileTheLineRefusesOutput",
                                 [](PlayingCall& session) {
                                     session.game.write("screen3.asc", long_screen());
                                     session.refuse_output();
                                     session.type("F");
                                 },
                                 5s}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(HangUpSignal, CtrlCAtTheConsoleEndsALocalCallTheSameWay) {
    DoorSession session;
    session.game.write_roster({roster_entry("DUSTY", "SYSOP", 100, 1)});
    session.type("");
    session.type("");
    session.type("N");
    session.signal(5s);
    EXPECT_EQ(session.run("LOCAL"), 0);
    expect_day_kept_and_parked_once(session);
}

TEST(HangUpSignal, CutsThePauseBetweenBlowsShort) {
    PlayingCall session;
    session.remote_caller("JOE CALLER", "MONO", "60", "100", "9600");
    fight_to_the_finish(session);
    session.signal(2500ms);
    session.play();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    // Two whole pauses of a second and half of the third.
    EXPECT_EQ(session.platform.input.paused(), 2500ms);
}

TEST(HangUpSignal, DuringTheStartUpStoresNothing) {
    DoorSession session;
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1)});
    session.remote_caller("JOE CALLER");
    const std::string roster = session.game.read("USER.DAT");
    // The caller holds the start-up's screen back with XOFF, so the door waits there.
    session.platform.line.refuse_output(true);
    session.signal(1s);
    session.run();
    EXPECT_EQ(session.platform.clock.monotonic_time(), 1s);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::failure);
    EXPECT_EQ(session.screen_row(2), "Carrier Dropped !!!");
    EXPECT_EQ(session.game.read("USER.DAT"), roster);
    EXPECT_TRUE(session.call.error_lines.empty());
}

TEST(HangUp, AtTheQuitScreensPauseParksTheSoldierOnce) {
    PlayingCall session;
    session.type("Q");
    session.hang_up(1s);
    session.play();
    expect_day_kept_and_parked_once(session);
}

TEST(HangUp, AfterTheParkWritesTheSectorNoMore) {
    PlayingCall session;
    session.type("Q");
    // Another node's fight takes DUSTY out of his sector while the quit screen waits.
    session.meanwhile([&] {
        SectorRecord sector = session.game.sector(1);
        ASSERT_EQ(slots_holding(sector, "DUSTY"), 1);
        sector.occupants = {};
        session.game.put_sector(sector);
    });
    session.hang_up(1s);
    session.play();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    EXPECT_EQ(slots_holding(session.game.sector(1), "DUSTY"), 0);
}

TEST(LineThatRefusesOutput, ForAMinuteIsALostCarrierWhileTheClockGoesOn) {
    PlayingCall session;
    session.game.write("screen3.asc", long_screen());
    session.refuse_output();
    session.type("F", 30s);
    session.play();
    expect_day_kept_and_parked_once(session);
    // The minute clock went on while output waited: one tick, seen on the status bar.
    EXPECT_EQ(session.call.clock.minutes_left, 59);
    // The stall counts from the moment the line first took nothing, across every write since.
    EXPECT_EQ(session.platform.clock.monotonic_time(), 30s + output_stall_limit);
}

TEST(LineThatRefusesOutput, LosesNothingOnceTheCallerLetsGoAndAWarningWaitsItsTurn) {
    PlayingCall session;
    session.remote_caller("JOE CALLER", "MONO", "4");
    session.game.write("screen3.asc", long_screen());
    // Held from the prompt until 45 s into the screen; the minute tick falls inside.
    session.refuse_output();
    session.type("F", 30s);
    session.take_output(45s);
    session.type("");
    session.quit();
    session.play();
    const std::string received = session.received();
    // The warning printed while output waited follows the screen the door was sending, whole.
    const std::size_t screen = received.find(long_screen());
    ASSERT_NE(screen, std::string::npos);
    EXPECT_EQ(received.find("\r\n** You have 3 minutes remaining! **\r\n"),
              screen + long_screen().size());
    EXPECT_EQ(count_of(received, "** You have 3 minutes remaining! **"), 1u);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
}

struct SysopKeyCase {
    const char* name;
    const char* command;  // what the caller asked for before he held the line
};

class SysopKeyWhileHeld : public ::testing::TestWithParam<SysopKeyCase> {};

// F10 while the caller holds XOFF, at a prompt or while a screen waits to be sent: the door is
// gone within a few seconds, the closing text dropped, nothing stored.
TEST_P(SysopKeyWhileHeld, EndsTheCallWithinSeconds) {
    PlayingCall session;
    session.game.write("screen3.asc", long_screen());
    session.game.write_roster(session.roster);
    const std::string roster = session.game.read("USER.DAT");
    session.refuse_output();
    session.type(GetParam().command);
    session.press_f10(5s);
    const auto started = session.platform.clock.monotonic_time();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::sysop_return);
    EXPECT_LE(session.platform.clock.monotonic_time() - started, 5s + 2 * closing_output_grace);
    EXPECT_EQ(session.game.read("USER.DAT"), roster);
    EXPECT_TRUE(session.platform.line.closed());
}

INSTANTIATE_TEST_SUITE_P(Waits, SysopKeyWhileHeld,
                         ::testing::Values(SysopKeyCase{"AtThePrompt", "?"},
                                           SysopKeyCase{"WhileAScreenWaits", "F"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
