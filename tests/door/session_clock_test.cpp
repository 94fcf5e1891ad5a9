// The minute clock, the status bar and the sysop's F10 key, on the virtual clock.
#include <gtest/gtest.h>

#include "door/session_clock.h"
#include "tests/count_of.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A returning soldier who reaches the command prompt and then stops typing.
struct PromptCall : DoorSession {
    // The roster entry carries the caller's name, so he is taken as a returning soldier. The
    // answers are read in the order queued; with none left after the third, time alone moves the
    // call on at the command prompt.
    explicit PromptCall(std::string_view minutes) {
        game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 5)});
        remote_caller("JOE CALLER", "MONO", minutes);
        type("");   // screen 1
        type("");   // the greeting's pause
        type("N");  // no lotto today
    }
};

TEST(MinuteClock, ThreeMinutesWarnAtTwoAndOneThenEndTheGame) {
    PromptCall session("3");
    // Must arrive after the third tick, or the command prompt would take it.
    session.type("", 5min);  // the end-of-day screen's pause
    session.run();
    const std::string text = session.received_text();
    // A warning follows a tick, so the starting 3 is not announced: the ticks give 2, 1 and then
    // 0, which is the limit.
    EXPECT_EQ(count_of(text, "** You have 3 minutes remaining! **"), 0u);
    EXPECT_EQ(count_of(text, "** You have 2 minutes remaining! **"), 1u);
    EXPECT_EQ(count_of(text, "** You have 1 minutes remaining! **"), 1u);
    const std::size_t limit = text.find("Time Limit has been Exceeded!\r\n");
    ASSERT_NE(limit, std::string::npos);
    EXPECT_LT(text.find("** You have 1 minutes"), limit);
    EXPECT_NE(text.find("<screen5.asc>", limit), std::string::npos);
    // The time limit ends the game normally: the soldier was parked and the records stored.
    EXPECT_EQ(session.game.sector(5).occupants[0].trimmed(), "DUSTY");
    EXPECT_EQ(session.game.roster().at(0).last_played, "12-22-2026");
}

TEST(MinuteClock, ZeroMinutesEndAtTheFirstTick) {
    PromptCall session("0");
    // Holds back the remaining answers until just past the first tick, so that the closing screens
    // take them.
    session.pause(61s);
    session.type("");   // the end-of-day screen
    session.type("N");  // no scores
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    const std::string text = session.received_text();
    EXPECT_EQ(count_of(text, "minutes remaining"), 0u);
    EXPECT_NE(text.find("Time Limit has been Exceeded!"), std::string::npos);
    // From 0 the first tick gives -1, so the limit has to apply below zero as well as at it.
    EXPECT_EQ(session.call.clock.minutes_left, -1);
}

TEST(MinuteClock, TicksGoOnDuringTheClosingScreensAndTheInactivityLimitStillApplies) {
    PromptCall session("1");
    session.run();
    EXPECT_NE(session.received_text().find("Time Limit has been Exceeded!"), std::string::npos);
    // Nobody answered the end-of-day pause: three more ticks, then the time-out.
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::no_input);
    // The first tick takes 1 to 0 and ends play; the closing pause then runs three full ticks to
    // -3. The idle minute at the prompt is not counted towards that pause's three.
    EXPECT_EQ(session.call.clock.minutes_left, -3);
    EXPECT_NE(session.received_text().find("No input in 3 minutes!"), std::string::npos);
    EXPECT_EQ(session.game.sector(5).occupants[0].trimmed(), "DUSTY");
}

TEST(MinuteClock, TimeLimitBeforeTheDesertLeavesTheSectorsAlone) {
    // A bare session, since PromptCall's queued answers would carry the soldier past the welcome
    // screen before the limit.
    DoorSession session;
    session.game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 5)});
    SectorRecord sector = blank_sector(5);
    sector.paths = {4, 6, 0, 0};
    session.game.put_sector(sector);
    // Taken after put_sector, so that a byte-for-byte match at the end shows the soldier was not
    // parked in sector 5.
    const std::string desert = session.game.read("SANDMYRE.DAT");
    session.remote_caller("JOE CALLER", "MONO", "1");
    session.pause(61s);  // the welcome screen's pause is not answered before the limit
    session.type("");    // the end-of-day screen
    session.type("N");   // no scores
    session.run();
    EXPECT_NE(session.received_text().find("Time Limit has been Exceeded!"), std::string::npos);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    EXPECT_EQ(session.game.read("SANDMYRE.DAT"), desert);
}

TEST(MinuteClock, TheStatusBarCountsTheMinutesDown) {
    PromptCall session("60");
    session.run();
    const ScreenModel& screen = session.call.screen();
    // The time-out came at the third tick; the field is left-aligned in five columns.
    EXPECT_EQ(screen.row_text(24).substr(75), " 57  ");
    // Cell columns count from 1 and string positions from 0, so column 76 is the start of the
    // field read above at 75.
    EXPECT_EQ(screen.cell(24, 76).attribute,
              pc_attribute(pc_colour::bright_white, pc_colour::blue));
}

// The status bar as the first wait of the call finds it, before any tick.
ScreenModel status_bar_at_first_wait(DoorSession& session) {
    ScreenModel seen;
    // Registered before the run, and copies the screen, because the model goes on changing until
    // the call ends.
    session.meanwhile([&] { seen = session.call.screen(); });
    session.run();
    return seen;
}

TEST(StatusBar, LinesTwentyFourAndTwentyFiveInWhiteOnBlue) {
    DoorSession session;
    const ScreenModel screen = status_bar_at_first_wait(session);
    std::string expected(80, ' ');
    expected.replace(1, 5, "SYSOP");
    expected.replace(26, 25, "SAND-MYRES! Version # 1.0");
    expected.replace(59, 7, "{Local}");
    // Before any tick the field shows 999 after two blanks; a tick rewrites it left-aligned after
    // one.
    expected.replace(75, 5, "  999");
    EXPECT_EQ(screen.row_text(24), expected);
    std::string keys(80, ' ');
    keys.replace(1, 19, "[F10]=Return to BBS");
    keys.replace(22, 21, "[Alt-R]=Return to BBS");
    EXPECT_EQ(screen.row_text(25), keys);
    // Row text holds characters alone, so the colours, those of the blanks included, are checked
    // cell by cell; the assert stops at the first wrong one.
    for (int column = 1; column <= screen_columns; ++column) {
        ASSERT_EQ(screen.cell(24, column).attribute,
                  pc_attribute(pc_colour::bright_white, pc_colour::blue));
        ASSERT_EQ(screen.cell(25, column).attribute,
                  pc_attribute(pc_colour::bright_white, pc_colour::blue));
    }
}

TEST(StatusBar, LongCallerNameStopsWhereTheTitleBegins) {
    DoorSession session;
    session.remote_caller("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const ScreenModel screen = status_bar_at_first_wait(session);
    // The name starts at position 1 and the title at 26, so 25 of the 30 characters fit, A to Y: 1
    // + 25 + 11 gives the 37 compared.
    EXPECT_EQ(screen.row_text(24).substr(0, 37), " ABCDEFGHIJKLMNOPQRSTUVWXYSAND-MYRES!");
}

TEST(SysopKey, F10AtAPromptSendsTheCallerBackWithoutStoring) {
    PromptCall session("60");
    const std::string roster_before = session.game.read("USER.DAT");
    session.press_f10(10s);
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::sysop_return);
    const std::string text = session.received_text();
    EXPECT_NE(text.find("Sysop has requested that you return to TEST BBS\r\n\r\n\r\n"
                        "Closing the Door and Returning to TEST BBS\r\nPlease Wait...\r\n\r\n"
                        "\r\n     Closing the Door and Returning to TEST BBS\r\n"
                        "     Please Wait...\r\n\r\n"),
              std::string::npos);
    // The roster is unchanged because a sysop return skips the storing that the time limit
    // performs.
    EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
}

TEST(SysopKey, AltRDoesWhatF10Does) {
    PromptCall session("60");
    const std::string roster_before = session.game.read("USER.DAT");
    // Escape followed by r is how a terminal sends Alt-R.
    session.sysop_types("\x1br", 10s);
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::sysop_return);
    EXPECT_NE(session.received_text().find("Sysop has requested that you return to TEST BBS"),
              std::string::npos);
    EXPECT_EQ(session.game.read("USER.DAT"), roster_before);
}

}  // namespace
}  // namespace sandmyre::testing
