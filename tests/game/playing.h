// Fixtures for whole calls of the game: a returning soldier at the command prompt, and the
// typing that finishes a day.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/number_text.h"
#include "records/text_records.h"
#include "tests/count_of.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {

// DUSTY, the soldier of the caller JOE CALLER (army 1), at the command prompt in his sector,
// with the day's turns of the door configuration. Scripted: the welcome screen's pause, the
// greeting's pause and no lotto.
struct PlayingCall : DoorSession {
    explicit PlayingCall(RosterEntry soldier = roster_entry("DUSTY", "JOE CALLER", 100, 1),
                         std::string_view daily_turns = "100", std::string_view graphics = "MONO") {
        roster.push_back(std::move(soldier));
        remote_caller("JOE CALLER", graphics, "60", daily_turns);
        type("");
        type("");
        type("N");
    }

    // Writes the roster (the soldier and any others added) before the call runs.
    int play() {
        game.write_roster(roster);
        return run();
    }

    // Q, the end-of-day screen's pause, and no scores.
    void quit() {
        type("Q");
        type("");
        type("N");
    }

    std::vector<RosterEntry> roster;
};

// A soldier in sector 1 of `army`, with mercenaries and a weapon (by its number).
inline RosterEntry armed_soldier(std::string_view alias, std::string_view real_name, double money,
                                 int army, int mercenaries = 0, int weapon = 0) {
    RosterEntry entry = roster_entry(alias, real_name, money, 1);
    entry.army = number_text(army);
    entry.mercenaries = number_text(mercenaries);
    entry.weapon = number_text(weapon);
    return entry;
}

// "TEXT 1" to "TEXT count", white, for the viewer of the text files.
inline std::vector<TextFileRecord> numbered_records(std::string_view text, int count) {
    std::vector<TextFileRecord> records;
    for (int number = 1; number <= count; ++number) {
        records.push_back({std::string(text) + " " + std::to_string(number), "15"});
    }
    return records;
}

}  // namespace sandmyre::testing
