// The sysop's console over whole calls on the fake machine: painted during the pauses between
// blows, painted when the door has gone on for a while without waiting, and painted whole after
// the sysop resizes his terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/count_of.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view first_blow = " You strike hard and fast. Great offensive! ";

// DUSTY, at the prompt in sector 1, where BOB of another army sleeps; F and its screen's pause,
// then Y: the battle menu is next.
struct BattleCall : DoorSession {
    explicit BattleCall(std::string_view baud_rate) {
        RosterEntry bob = roster_entry("BOB", "BOB CALLER", 10, 1);
        bob.army = " 2";
        game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1), bob});
        SectorRecord sector = blank_sector(1);
        sector.occupants[0] = "BOB";
        game.put_sector(sector);
        remote_caller("JOE CALLER", "MONO", "60", "100", baud_rate);
        for (const char* line : {"", "", "N", "F", "", "Y"}) {
            type(line);
        }
    }
    // Both sides at strength 25: two blows of 10 and one of 20 win; then the kill award.
    void fight_to_the_finish() {
        type("2");
        for (const int roll : {1, 1, 3}) {
            platform.random.will_draw(8, roll);
        }
        platform.random.will_draw(5, 1);
        for (const char* line : {"Q", "", "N"}) {
            type(line);
        }
    }
    // The paints whose screen shows the text that many times.
    long paints_showing(std::string_view text, std::size_t times) const {
        const auto& paints = platform.sysop_terminal.paints();
        return std::count_if(paints.begin(), paints.end(), [&](const auto& paint) {
            return count_of(paint.screen, text) == times;
        });
    }
};

TEST(SysopConsole, IsPaintedInThePausesBetweenTheBlowsOfAFightToTheFinish) {
    BattleCall session("9600");
    session.fight_to_the_finish();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    EXPECT_EQ(session.platform.input.paused(), 2s);
    // The sysop saw the first blow alone, then the second, before the battle was over.
    EXPECT_GE(session.paints_showing(first_blow, 1), 1);
    EXPECT_GE(session.paints_showing(first_blow, 2), 1);
}

TEST(SysopConsole, IsPaintedWhenTheDoorHasGoneOnAWhileWithoutWaiting) {
    BattleCall session("2400");
    // A slow disk: every file operation takes a quarter of a second.
    session.platform.files.after_each([&](std::size_t) { session.platform.clock.advance(250ms); });
    session.fight_to_the_finish();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    EXPECT_EQ(session.platform.input.paused(), 0ms);
    // The sysop saw the answer before the battle's first lines, while the door wrote its news.
    const auto& paints = session.platform.sysop_terminal.paints();
    EXPECT_TRUE(std::any_of(paints.begin(), paints.end(), [](const auto& paint) {
        return count_of(paint.screen, "(Y/N) => Y") == 1 &&
               count_of(paint.screen, " The fight is On!!!") == 0;
    }));
}

TEST(SysopConsole, IsPaintedWholeAfterTheSysopResizesHisTerminal) {
    BattleCall session("2400");
    session.resize_terminal(5s);
    session.type("3");  // the battle menu's retreat
    for (const char* line : {"Q", "", "N"}) {
        session.type(line);
    }
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    const RecordedTerminal& terminal = session.platform.sysop_terminal;
    EXPECT_EQ(terminal.resizes(), 1);
    // The paint after the resize shows a screen that had not changed since the paint before.
    const auto& paints = terminal.paints();
    const auto repaint =
        std::adjacent_find(paints.begin(), paints.end(),
                           [](const auto& a, const auto& b) { return a.screen == b.screen; });
    ASSERT_NE(repaint, paints.end());
    EXPECT_EQ(std::next(repaint)->at, repaint->at + 5s);
}

}  // namespace
}  // namespace sandmyre::testing
