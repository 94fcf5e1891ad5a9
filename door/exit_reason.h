// How a call ended, and what close_door does for each ending. Every place that ends a call names
// its reason; close_door reads the table, never the reason itself.
#pragma once

#include <array>
#include <cstddef>

namespace sandmyre {

enum class ExitReason {
    failure,        // a run-time error, or the carrier lost before the roster was read; also the
                    // reason until something sets one
    no_room,        // a new caller and no room left in the roster
    played_today,   // the soldier has already played today
    game_complete,  // the normal end of the day's game: the Q command, or the time limit
    no_input,       // nothing typed for three minutes
    carrier_lost,   // the carrier lost once the roster was read
    time_limit,     // the minutes are up; the end of the game that follows sets game_complete
    sysop_return,   // the sysop pressed F10
    soldier_awake,  // the soldier plays on another node, or a battle there holds him
};

// What close_door does for one ending.
struct Ending {
    ExitReason reason;
    bool stores_records;  // "Updating Records...", then USER.DAT rewritten from the soldier
    bool offers_scores;   // then the question whether to show the scores
};

inline constexpr std::array endings = {
    Ending{ExitReason::failure, false, false},       Ending{ExitReason::no_room, false, false},
    Ending{ExitReason::played_today, false, false},  Ending{ExitReason::game_complete, true, true},
    Ending{ExitReason::no_input, true, false},       Ending{ExitReason::carrier_lost, true, false},
    Ending{ExitReason::time_limit, true, false},     Ending{ExitReason::sysop_return, false, false},
    Ending{ExitReason::soldier_awake, false, false},
};

constexpr const Ending& ending_of(ExitReason reason) {
    return endings[static_cast<std::size_t>(reason)];
}

static_assert(
    [] {
        for (std::size_t place = 0; place < endings.size(); ++place) {
            if (static_cast<std::size_t>(endings[place].reason) != place) {
                return false;
            }
        }
        return true;
    }(),
    "each ending stands at the place of its reason");

}  // namespace sandmyre
