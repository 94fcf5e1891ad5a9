// The day of play that follows the door's start-up, and the table of the game's hooks.
#include "game/game_hooks.h"

#include "game/command_loop.h"
#include "game/enlistment.h"
#include "game/officers_club.h"
#include "game/statistics.h"

namespace sandmyre {

namespace {

[[noreturn]] void play_day(Call& call) {
    welcome(call);
    draft_lotto(call);
    command_loop(call);
}

}  // namespace

GameHooks game_hooks() {
    return {.play_day = play_day,
            .end_game = quit_game,
            .show_scores = show_all_soldiers,
            .choose_alias = choose_alias_again};
}

}  // namespace sandmyre
