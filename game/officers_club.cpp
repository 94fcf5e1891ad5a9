// officers_club and draft_lotto.
#include "game/officers_club.h"

#include <array>

#include "door/input.h"
#include "door/output.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr double odds = 10;
constexpr int lotto_match_prize = 20;

// A bet question until the stake fits the cash on hand; false when the soldier leaves.
bool place_bet(Call& call, double& stake) {
    for (;;) {
        print_lines(call, 2);
        constexpr ColouredText bet_offer[] = {
            {"FEELING LUCKY? THE ODDS ARE A TEN TO ONE PAYOFF!", Colour::green, 1},
            {"PLACE YOUR BETS ON THE ROLL OF THE DICE!", Colour::yellow},
            {" (E TO EXIT!)", Colour::white, 1},
        };
        print_block(call, bet_offer);
        print_in_colour(call, "YOU HAVE " + trim_both(number_text(call.soldier.money)) + " BUCKS!",
                        Colour::cyan);
        print_line(call);
        print_in_colour(call, "BET => ", Colour::white);
        read_line(call);
        if (call.input_line == "E") {
            return false;
        }
        const double bet = read_number(call.input_line);
        // The bet is played rounded: that is what the cash must cover, or a lost throw would
        // take more than the soldier has.
        stake = round_half_even(bet);
        if (stake > call.soldier.money) {
            print_in_colour(call, "YOU DON'T HAVE THAT MUCH!", Colour::red);
            print_line(call);
        } else if (bet < 1) {
            print_in_colour(call, "NO NEGATIVE BETS!", Colour::red);
            print_line(call);
        } else {
            return true;
        }
    }
}

void throw_dice(Call& call, double stake) {
    int roll = 0;
    double guess = 0;
    do {
        roll = random_whole_number(call.platform.random, 6);
        print_in_colour(call, "WHAT WILL THE DICE ROLL BE ( 1 - 6) ? ", Colour::white);
        read_line(call);
        guess = read_number(call.input_line);
    } while (guess > 6 || guess < 1);
    const double prize = odds * stake;
    if (roll == guess) {
        print_in_colour(call, "YOU WON! AT 10 TO ONE ODDS YOU GRAB $", Colour::white);
        print_in_colour(call, trim_both(number_text(prize)), Colour::red);
        print_in_colour(call, " !", Colour::white);
        print_line(call);
        call.soldier.money += prize;
    } else {
        print_in_colour(call, "NOPE, IT WAS A ", Colour::white);
        print_in_colour(call, trim_both(number_text(roll)), Colour::red);
        print_in_colour(call, " !", Colour::white);
        print_line(call);
        call.soldier.money -= stake;
    }
}

bool wants_lotto(Call& call) {
    for (;;) {
        clear_screen(call);
        print_lines(call, 3);
        constexpr ColouredText lotto_offer[] = {
            {"Since theres not much to do in the desert except sweat and drink water",
             Colour::yellow, 1},
            {"how about a little wager? Lets bet on what the next draft card numbers",
             Colour::yellow, 1},
            {"to be called up will be!", Colour::yellow, 2},
            {"Would you like to bet on the draft card lotto today? ([Y]/n)? ", Colour::cyan},
        };
        print_block(call, lotto_offer);
        read_line(call);
        if (call.input_line.size() <= 1) {
            return call.input_line != "N";
        }
    }
}

std::string lotto_pick(Call& call) {
    for (;;) {
        print_line(call);
        print_in_colour(call, "Pick three numbers? (Ex. 346) => ", Colour::white);
        read_line(call);
        if (call.input_line.size() <= 3 && read_number(call.input_line) >= 111) {
            return call.input_line;
        }
    }
}

}  // namespace

void officers_club(Call& call) {
    clear_screen(call);
    print_in_colour(call, "                   WELCOME TO THE OFFICERS CLUB!", Colour::cyan);
    print_line(call);
    print_in_colour(call, "                   -----------------------------", Colour::blue);
    print_line(call);
    for (;;) {
        double stake = 0;
        if (!place_bet(call, stake)) {
            return;
        }
        throw_dice(call, stake);
        print_line(call);
        print_in_colour(call, "CARE TO BE AGAIN (Y/N) ? ", Colour::cyan);
        read_line(call);
        if (call.input_line != "Y") {
            return;
        }
    }
}

void draft_lotto(Call& call) {
    if (!wants_lotto(call)) {
        return;
    }
    const std::string pick = lotto_pick(call);
    std::array<int, 3> drawn{};
    for (int& number : drawn) {
        number = random_whole_number(call.platform.random, 9);
    }
    // The first, the last and the second character; anything but a digit 1 to 9 never matches.
    const std::array<double, 3> picked = {read_number(pick.substr(0, 1)),
                                          read_number(pick.substr(pick.size() - 1, 1)),
                                          read_number(pick.substr(1, 1))};
    int lotto_prize = 0;
    for (const int number : drawn) {
        for (const double digit : picked) {
            if (number == digit) {
                lotto_prize += lotto_match_prize;
            }
        }
    }
    call.soldier.money += lotto_prize;
    print_line(call);
    switch (lotto_prize) {
        case 0:
            print_in_colour(call, "Sorry, you didn't match any numbers!", Colour::green);
            break;
        case 20:
            print_in_colour(call, "You matched one number and win $20!", Colour::blue);
            break;
        case 40:
            print_in_colour(call, "You matched two numbers and win $40!", Colour::blue);
            break;
        case 60:
            print_in_colour(call, "You matched all three for $60!!!", Colour::blue);
            break;
        default:
            break;
    }
    if (lotto_prize <= 60) {
        print_line(call);
    }
    print_line(call);
}

}  // namespace sandmyre
