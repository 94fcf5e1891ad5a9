// radar_command: the knocked-out draw, the target question, the price and the jump.
#include "game/radar.h"

#include <cstdlib>

#include "door/game_records.h"
#include "door/input.h"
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
        print_in_colour(call, " What Desert Sector would you like to try to go to? ", Colour::cyan);
        read_line(call);
        const double typed = read_number(call.input_line);
        if (call.input_line.size() > longest_target_entry || typed < 1 || typed > desert_sectors) {
            continue;
        }
        const int target = static_cast<int>(round_half_even(typed));
        if (target != call.soldier.sector) {
            return target;
        }
        print_in_colour(call, "Get real! Your already here!", Colour::red);
        print_line(call);
    }
}

}  // namespace

AfterCommand radar_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    print_line(call);
    soldier.turns -= 1;
    if (random_whole_number(call.platform.random, 2) == 1) {
        print_in_colour(call, " Sorry! Directional Radar is knocked out. Try again later!",
                        Colour::red);
        print_lines(call, 2);
        return AfterCommand::prompt;
    }
    print_in_colour(call, " The Directional Radar System is Now Functioning!", Colour::white);
    print_line(call);
    const int target = ask_target(call);
    int moves = std::abs(target - soldier.sector) / sectors_per_move;
    if (soldier.turns < moves) {
        print_line(call);
        print_in_colour(call, "Sorry! You don't have enough turns left to get there!", Colour::red);
        print_lines(call, 2);
        return AfterCommand::prompt;
    }
    // A neighbouring number still costs a move, and only after the test above.
    if (moves <= 0) {
        moves = 1;
    }
    print_in_colour(call, " I can get you there in ", Colour::blue);
    print_in_colour(call, number_text(moves), Colour::cyan);
    print_in_colour(call, " Moves!", Colour::blue);
    print_line(call);
    print_in_colour(call, " Do you want to proceed? ", Colour::green);
    print_in_colour(call, "(Y/N)", Colour::white);
    read_line(call);
    if (call.input_line != "Y") {
        return AfterCommand::prompt;
    }
    travel_to(call, target, moves);
    return AfterCommand::prompt;
}

}  // namespace sandmyre
