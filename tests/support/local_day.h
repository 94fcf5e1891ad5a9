// A new soldier's day at the local console, from the welcome screen to the door's closing lines:
// for the tests that play the programs a build made, as a sysop's first game would.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pty_program.h"

namespace sandmyre::testing {

// Plays the day on `door` (sandmyre LOCAL in a game laid out by sandinit) and waits for its end.
inline void play_a_local_day(PtyProgram& door, std::chrono::milliseconds patience) {
    for (const auto& [shown, typed] :
         std::vector<std::pair<std::string, std::string>>{{"] to continue...", "\r"},
                                                          {"WOULD YOU LIKE TO USE AN ALIAS", "N\r"},
                                                          {"Which Military", "3\r"},
                                                          {"draft card lotto", "N\r"},
                                                          {"Your Command", "Q\r"},
                                                          {"Press [ENTER]", "\r"},
                                                          {"score's", "N\r"}}) {
        ASSERT_TRUE(door.wait_for_screen(shown, patience)) << shown << "\n" << door.screen().text();
        ASSERT_TRUE(door.wait_until_idle(patience));
        door.send(typed);
    }
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    EXPECT_NE(door.screen().text().find("Closing the Door and Returning to DOS"),
              std::string::npos);
}

}  // namespace sandmyre::testing
