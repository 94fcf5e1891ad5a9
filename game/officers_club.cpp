// officers_club and draft_lotto.
#include "game/officers_club.h"

#include <array>

#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr double odds = 10;
constexpr int lotto_match_prize = 20;

// What the lotto says of no match, one, two and three.
constexpr std::array<Markup<0>, 4> lotto_results = {
    "{green}Sorry, you didn't match any numbers!\n",
    "{blue}You matched one number and win $20!\n",
    "{blue}You matched two numbers and win $40!\n",
    "{blue}You matched all three for $60!!!\n",
};

// A bet question until the stake fits the cash on hand; false when the soldier leaves.
bool place_bet(Call& call, double& stake) {
    for (;;) {
        print_markup(call,
                     "\n\n"
                     "{green}FEELING LUCKY? THE ODDS ARE A TEN TO ONE PAYOFF!\n"
                     "{yellow}PLACE YOUR BETS ON THE ROLL OF THE DICE!{white} (E TO EXIT!)\n"
                     "{cyan}YOU HAVE {} BUCKS!\n"
                     "{white}BET => ",
                     trim_both(number_text(call.records.soldier.money)));
        read_line(call);
        if (call.line.input_line == "E") {
            return false;
        }
        const double bet = read_number(call.line.input_line);
        // The bet is played rounded: that is what the cash must cover, or a lost throw would
        // take more than the soldier has.
        stake = round_half_even(bet);
        if (stake > call.records.soldier.money) {
            print_markup(call, "{red}YOU DON'T HAVE THAT MUCH!\n");
        } else if (bet < 1) {
            print_markup(call, "{red}NO NEGATIVE BETS!\n");
        } else {
            return true;
        }
    }
}

// The sysop's cap on a soldier's bets in a day, when he has set one, leaves room for another.
bool bet_allowed(const Call& call) {
    const int cap = call.setup.settings.club_bets_per_day;
    return cap == 0 || call.club_bets < cap;
}

void throw_dice(Call& call, double stake) {
    int roll = 0;
    double guess = 0;
    do {
        roll = random_whole_number(call.platform.random, 6);
        print_markup(call, "{white}WHAT WILL THE DICE ROLL BE ( 1 - 6) ? ");
        read_line(call);
        guess = read_number(call.line.input_line);
    } while (guess > 6 || guess < 1);
    const double prize = odds * stake;
    if (roll == guess) {
        call.records.soldier.money += prize;
        print_markup(call, "{white}YOU WON! AT 10 TO ONE ODDS YOU GRAB ${red}{}{white} !\n",
                     trim_both(number_text(prize)));
    } else {
        call.records.soldier.money -= stake;
        print_markup(call, "{white}NOPE, IT WAS A {red}{}{white} !\n",
                     trim_both(number_text(roll)));
    }
}

bool wants_lotto(Call& call) {
    for (;;) {
        clear_screen(call);
        print_markup(
            call,
            "\n\n\n"
            "{yellow}Since theres not much to do in the desert except sweat and drink water\n"
            "{yellow}how about a little wager? Lets bet on what the next draft card numbers\n"
            "{yellow}to be called up will be!\n\n"
            "{cyan}Would you like to bet on the draft card lotto today? ([Y]/n)? ");
        read_line(call);
        if (call.line.input_line.size() <= 1) {
            return call.line.input_line != "N";
        }
    }
}

std::string lotto_pick(Call& call) {
    for (;;) {
        print_markup(call, "\n{white}Pick three numbers? (Ex. 346) => ");
        read_line(call);
        if (call.line.input_line.size() <= 3 && read_number(call.line.input_line) >= 111) {
            return call.line.input_line;
        }
    }
}

}  // namespace

void officers_club(Call& call) {
    clear_screen(call);
    print_markup(call,
                 "{cyan}                   WELCOME TO THE OFFICERS CLUB!\n"
                 "{blue}                   -----------------------------\n");
    for (;;) {
        if (!bet_allowed(call)) {
            print_markup(call, "\n\n{red}THE CLUB TAKES NO MORE OF YOUR BETS TODAY!\n\n");
            wait_for_enter(call);
            return;
        }
        double stake = 0;
        if (!place_bet(call, stake)) {
            return;
        }
        throw_dice(call, stake);
        call.club_bets += 1;
        print_markup(call, "\n{cyan}CARE TO BE AGAIN (Y/N) ? ");
        read_line(call);
        if (call.line.input_line != "Y") {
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
    call.records.soldier.money += lotto_prize;
    print_line(call);
    // A prize past three matches (a number drawn or picked twice matches more than once) is paid
    // without a word.
    if (lotto_prize < static_cast<int>(lotto_results.size()) * lotto_match_prize) {
        print_markup(call,
                     lotto_results[static_cast<std::size_t>(lotto_prize / lotto_match_prize)]);
    }
    print_line(call);
}

}  // namespace sandmyre
