// What the end-to-end tests of the door share: a game directory set up for a remote caller, the
// caller answering a prompt once the door waits for him, and today's date as the door writes it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_game.h"

namespace sandmyre::testing {

inline constexpr std::chrono::seconds patience{20};
inline const std::filesystem::path door_program = SANDMYRE_PROGRAM;

inline std::string today() {
    return date_text(SystemClock().local_time());
}

// A game directory with a door configuration and a DOOR.SYS for the remote caller JOE CALLER
// on port 1.
struct RemoteGame : TestGame {
    explicit RemoteGame(std::string_view graphics_mode, std::string_view baud_rate = "2400") {
        write("DOOR.CFG",
              "TEST BBS\r\nx\r\ny\r\nDOOR.SYS\r\n" + std::string(baud_rate) + "\r\n100\r\n60\r\n");
        write("DOOR.SYS", door_sys_text("JOE CALLER", graphics_mode));
    }
    std::vector<std::string> door_arguments() const { return {(path() / "DOOR.CFG").string()}; }
};

// The door's environment that gives it the modem line as port 1.
inline std::vector<std::pair<std::string, std::string>> line_environment(const ModemLine& modem) {
    return {{"SANDMYRE_COM1", modem.device()}};
}

// DUSTY, JOE CALLER's soldier, in sector 1; BOB of the other army beside him, both with
// mercenaries enough for a long battle.
inline void lay_out_soldiers(TestGame& game, std::string_view dusty_real_name = "JOE CALLER") {
    RosterEntry dusty = roster_entry("DUSTY", dusty_real_name, 100, 1);
    dusty.mercenaries = " 100";
    RosterEntry bob = roster_entry("BOB", "BOB CALLER", 50, 1);
    bob.army = " 2";
    bob.mercenaries = " 100";
    game.write_roster({dusty, bob});
    SectorRecord sector = blank_sector(1);
    sector.occupants[0] = "BOB";
    game.put_sector(sector);
}

// The sysop enlists at the console under his own name and reaches the command prompt.
inline void enlist_at_the_console(PtyProgram& door) {
    ASSERT_TRUE(door.wait_for_screen("<SCREEN1.ANS>", patience)) << door.screen().text();
    door.send("\r");
    ASSERT_TRUE(door.wait_for_screen("WOULD YOU LIKE TO USE AN ALIAS", patience));
    door.send("n\r");
    ASSERT_TRUE(door.wait_for_screen("Which Military", patience));
    door.send("1\r");
    ASSERT_TRUE(door.wait_for_screen("draft card lotto", patience));
    door.send("N\r");
    ASSERT_TRUE(door.wait_for_screen("Your Command", patience));
}

// The caller answers at a prompt once the door waits for him (earlier keys would be type-ahead).
inline void answer(PtyProgram& door, ModemLine& modem, std::string_view prompt,
                   std::string_view reply) {
    ASSERT_TRUE(modem.wait_for(prompt, patience)) << modem.received();
    ASSERT_TRUE(door.wait_until_idle(patience));
    modem.send(reply);
}

}  // namespace sandmyre::testing
