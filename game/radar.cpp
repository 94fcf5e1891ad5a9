// radar_command: the knocked-out draw, the target question, the price and the jump.
#include "game/radar.h"

#include <cstdlib>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "game/sector_view.h"
#include "platform/random.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

constexpr std::size_t longest_target_entry = 4;
constexpr int sectors_per_move = 3;

// Only a sector of the desert other than the soldier's own leaves the question.
int ask_target(Call& call) {
    for (;;) {
        print_markup(call, "{cyan} What Desert Sector would you like to try to go to? ");
        read_line(call);
        const double typed = read_number(call.line.input_line);
        if (call.line.input_line.size() > longest_target_entry || typed < 1 ||
            typed > desert_sectors) {
            continue;
        }
        const int target = static_cast<int>(round_half_even(typed));
        if (target != call.records.soldier.sector) {
            return target;
        }
        print_markup(call, "{red}Get real! Your already here!\n");
    }
}

}  // namespace

AfterCommand radar_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    print_line(call);
    soldier.turns -= 1;
    if (random_whole_number(call.platform.random, 2) == 1) {
        print_markup(call, "{red} Sorry! Directional Radar is knocked out. Try again later!\n\n");
        return AfterCommand::prompt;
    }
    print_markup(call, "{white} The Directional Radar System is Now Functioning!\n");
    const int target = ask_target(call);
    int moves = std::abs(target - soldier.sector) / sectors_per_move;
    if (soldier.turns < moves) {
        print_markup(call, "\n{red}Sorry! You don't have enough turns left to get there!\n\n");
        return AfterCommand::prompt;
    }
    // A neighbouring number still costs a move, and only after the test above.
    if (moves <= 0) {
        moves = 1;
    }
    print_markup(call,
                 "{blue} I can get you there in {cyan}{}{blue} Moves!\n"
                 "{green} Do you want to proceed? {white}(Y/N)",
                 number_text(moves));
    read_line(call);
    if (call.line.input_line != "Y") {
        return AfterCommand::prompt;
    }
    travel_to(call, target, moves);
    return AfterCommand::prompt;
}

}  // namespace sandmyre
