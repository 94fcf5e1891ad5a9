// swiss_bank: one turn, then a withdrawal or a deposit.
#include "game/bank.h"

#include <string>
#include <string_view>

#include "door/input.h"
#include "door/output.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

// An amount typed in more characters than this is not proper, unless the balance test caught it.
constexpr std::size_t longest_amount = 8;

// A withdrawal takes from the account into the cash, a deposit the other way.
struct Transfer {
    std::string_view question;
    std::string_view too_much;
    std::string_view thanks;
    double CurrentSoldier::*from;
    double CurrentSoldier::*to;
};

constexpr Transfer withdrawal = {
    "How much do you wish to withdraw? ",
    "You don't have that much money in the bank!",
    "Thank you for your withdraw!",
    &CurrentSoldier::bank,
    &CurrentSoldier::money,
};

constexpr Transfer deposit = {
    "How much do you wish to deposit? ",
    "You don't have that much money on you!",
    "Thank you for your deposit!",
    &CurrentSoldier::money,
    &CurrentSoldier::bank,
};

AfterCommand not_proper(Call& call) {
    print_line(call);
    print_in_colour(call, "Not a proper selection!", Colour::red);
    print_line(call);
    wait_for_enter(call);
    return AfterCommand::sector_view;
}

void show_balance(Call& call, std::string_view label, double amount) {
    print_in_colour(call, label, Colour::white);
    print_in_colour(call, number_text(amount), Colour::white);
}

AfterCommand transfer_money(Call& call, const Transfer& transfer) {
    CurrentSoldier& soldier = call.soldier;
    double amount = 0;
    for (;;) {
        print_line(call);
        print_in_colour(call, transfer.question, Colour::white);
        read_line(call);
        amount = read_number(call.input_line);
        // Nothing, or less, ends the visit before the balance is looked at: with a balance below
        // zero every amount would fail it, and the question would never let go.
        if (amount <= 0) {
            return not_proper(call);
        }
        // The balance is tested before the length of the reply, so a long reply may pass it.
        if (amount <= soldier.*transfer.from) {
            break;
        }
        print_line(call);
        print_in_colour(call, transfer.too_much, Colour::red);
        print_lines(call, 2);
        wait_for_enter(call);
    }
    if (call.input_line.size() > longest_amount) {
        return not_proper(call);
    }
    soldier.*transfer.from -= amount;
    soldier.*transfer.to += amount;
    print_line(call);
    print_in_colour(call, transfer.thanks, Colour::white);
    print_lines(call, 2);
    show_balance(call, "Money on your possession = $", soldier.money);
    print_line(call);
    show_balance(call, "Money in your bank account = $", soldier.bank);
    print_line(call);
    print_in_colour(call, std::string(44, '='), Colour::red);
    print_lines(call, 2);
    return AfterCommand::prompt;
}

}  // namespace

AfterCommand swiss_bank(Call& call) {
    call.soldier.turns -= 1;
    clear_screen(call);
    print_in_colour(call, "                          SWISS BANK AND TRUST ", Colour::red);
    print_line(call);
    print_in_colour(call, std::string(76, '='), Colour::white);
    print_lines(call, 2);
    show_balance(call, "YOUR BANK ACCOUNT = $", call.soldier.bank);
    print_line(call);
    show_balance(call, "MONEY YOU POSSESS = $", call.soldier.money);
    print_lines(call, 2);
    print_in_colour(call, "Would you like to ", Colour::white);
    print_in_colour(call, "(", Colour::red);
    print_in_colour(call, "W", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, "ithdraw or", Colour::white);
    print_in_colour(call, " (", Colour::red);
    print_in_colour(call, "D", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, "eposit money? ", Colour::white);
    read_line(call);
    if (call.input_line == "W") {
        return transfer_money(call, withdrawal);
    }
    if (call.input_line == "D") {
        return transfer_money(call, deposit);
    }
    return not_proper(call);
}

}  // namespace sandmyre
