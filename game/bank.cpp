// swiss_bank: one turn, then a withdrawal or a deposit.
#include "game/bank.h"

#include <string>
#include <string_view>

#include "door/input.h"
#include "door/markup.h"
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
    print_markup(call, "\n{red}Not a proper selection!\n");
    wait_for_enter(call);
    return AfterCommand::sector_view;
}

AfterCommand transfer_money(Call& call, const Transfer& transfer) {
    CurrentSoldier& soldier = call.records.soldier;
    double amount = 0;
    for (;;) {
        print_markup(call, "\n{white}{}", transfer.question);
        read_line(call);
        amount = read_number(call.line.input_line);
        // Nothing, or less, ends the visit before the balance is looked at: with a balance below
        // zero every amount would fail it, and the question would never let go.
        if (amount <= 0) {
            return not_proper(call);
        }
        // The balance is tested before the length of the reply, so a long reply may pass it.
        if (amount <= soldier.*transfer.from) {
            break;
        }
        print_markup(call, "\n{red}{}\n\n", transfer.too_much);
        wait_for_enter(call);
    }
    if (call.line.input_line.size() > longest_amount) {
        return not_proper(call);
    }
    soldier.*transfer.from -= amount;
    soldier.*transfer.to += amount;
    print_markup(call,
                 "\n{white}{}\n\n"
                 "{white}Money on your possession = ${white}{}\n"
                 "{white}Money in your bank account = ${white}{}\n"
                 "{red}{}\n\n",
                 transfer.thanks, number_text(soldier.money), number_text(soldier.bank),
                 std::string(44, '='));
    return AfterCommand::prompt;
}

}  // namespace

AfterCommand swiss_bank(Call& call) {
    call.records.soldier.turns -= 1;
    clear_screen(call);
    print_markup(call,
                 "{red}                          SWISS BANK AND TRUST \n"
                 "{white}{}\n\n"
                 "{white}YOUR BANK ACCOUNT = ${white}{}\n"
                 "{white}MONEY YOU POSSESS = ${white}{}\n\n"
                 "{white}Would you like to {red}({white}W{red}){white}ithdraw or"
                 "{red} ({white}D{red}){white}eposit money? ",
                 std::string(76, '='), number_text(call.records.soldier.bank),
                 number_text(call.records.soldier.money));
    read_line(call);
    if (call.line.input_line == "W") {
        return transfer_money(call, withdrawal);
    }
    if (call.line.input_line == "D") {
        return transfer_money(call, deposit);
    }
    return not_proper(call);
}

}  // namespace sandmyre
