// The supply depot: its menu, the weapons screen with the weapon list and the sale, the three
// stores of counted goods and the defensive weapons mart. The screens lead into each other, so a
// visit runs as a chain of steps until one of them sends the soldier back to the sector view.
#include "game/depot.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "door/game_records.h"
#include "door/input.h"
#include "door/output.h"
#include "records/desert.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

enum class DepotStep {
    menu,
    weapons_screen,
    weapon_list,
    sale,
    landmine_store,
    mercenary_store,
    turn_store,
    defensive_mart,
    leave,  // back to the sector view
};

// Whether a sale was entered from a pick-up: accepted, it hands over the weapon lying here.
enum class PickUp { none, pending };

struct WeaponTrade {
    double price;
    std::string_view offer;      // half the price, as shown and credited
    std::string_view list_line;  // the weapon's line in the weapon list
};

// By weapon index from 1.
constexpr std::array weapon_trades = {
    WeaponTrade{500, "250", "   1.  Bayonette Knife                 500 "},
    WeaponTrade{2000, "1000", "   2.  M-1 Rifle                      2000 "},
    WeaponTrade{5000, "2500", "   3.  Bazooka                        5000 "},
    WeaponTrade{7500, "3750", "   4.  Howitzer                       7500 "},
    WeaponTrade{10000, "5000", "   5.  Tank                          10000 "},
    WeaponTrade{15000, "7500", "   6.  S.L.A.M. Missles              15000 "},
    WeaponTrade{20000, "10000", "   7.  Chemical Gas                  20000 "},
    WeaponTrade{30000, "15000", "   8.  Stealth Bomber                30000 "},
    WeaponTrade{50000, "25000", "   9.  Nuclear Warhead               50000 "},
};

// The counts are 16-bit in the roster: a purchase must not carry one past this.
constexpr double largest_count = std::numeric_limits<std::int16_t>::max();
// A quantity typed in four or more characters is not read at all.
constexpr std::size_t longest_quantity = 3;
constexpr double defensive_price = 40;

struct CountedGoods {
    std::string_view title;
    std::string_view price_label;
    std::string_view price_text;
    std::string_view cash_label;
    std::string_view question;
    std::string_view success_lead;
    std::string_view success_tail;
    double price;
    int CurrentSoldier::*count;
};

constexpr CountedGoods landmine_goods = {
    "                             THE LANDMINE'S ARE US STORE",
    "        LANDMINES COST",
    " $200 ",
    "        YOU HAVE $",
    "        HOW MANY LANDMINES DO YOU WISH TO PURCHASE",
    " OK SOLDIER! YOU NOW OWN ",
    " LANDMINE(S)!",
    200,
    &CurrentSoldier::landmines,
};

constexpr CountedGoods mercenary_goods = {
    "                      SOLDIER OF FORTUNE EMPLOYMENT OFFICE",
    "      COST TO HIRE EACH MERCENARY SOLDIER",
    " $200 ",
    "      YOU HAVE $",
    "      HOW MANY SOLDIERS DO YOU WISH TO PURCHASE",
    " OK MATE! YOU NOW HAVE HIRED ",
    " SOLDIERS(S)!",
    200,
    &CurrentSoldier::mercenaries,
};

constexpr CountedGoods turn_goods = {
    "                  SILLY WAZOO'S PRE-OWNED TURN SALES",
    "      COST PER TURN IS",
    " $20 ",
    "      YOU HAVE $",
    "      HOW MANY TURNS DO YOU WISH TO PURCHASE",
    " OK SOLDIER! YOU NOW HAVE ",
    " TURN(S)!",
    20,
    &CurrentSoldier::turns,
};

void rule(Call& call, int width, Colour colour) {
    print_in_colour(call, std::string(static_cast<std::size_t>(width), '='), colour);
}

// The head every depot screen opens with: the title between two rules of 76.
void screen_head(Call& call, std::string_view title) {
    clear_screen(call);
    rule(call, 76, Colour::yellow);
    print_line(call);
    print_in_colour(call, title, Colour::white);
    print_line(call);
    rule(call, 76, Colour::yellow);
    print_lines(call, 3);
}

// A refused quantity: the message in red, three line breaks and the pause.
void refuse_purchase(Call& call, std::string_view message) {
    print_line(call);
    print_in_colour(call, message, Colour::red);
    print_lines(call, 3);
    wait_for_enter(call);
}

DepotStep depot_menu(Call& call) {
    constexpr std::array<std::string_view, 6> items = {
        " WEAPONS", " LANDMINES",         " MERCENARY SOLDIERS",
        " TURNS",   " DEFENSIVE WEAPONS", " EXIT THE DEPOT"};
    constexpr std::array<DepotStep, 6> choices = {
        DepotStep::weapons_screen, DepotStep::landmine_store, DepotStep::mercenary_store,
        DepotStep::turn_store,     DepotStep::defensive_mart, DepotStep::leave};
    for (;;) {
        call.soldier.turns -= 1;
        screen_head(call, "                        SILLY WAZOO'S USED SUPPLY DEPOT");
        print_in_colour(call, " WHAT TYPE OF MERCHANDISE ARE YOU INTERESTED IN BUYING? ",
                        Colour::cyan);
        print_lines(call, 2);
        for (std::size_t i = 0; i < items.size(); ++i) {
            print_in_colour(call, std::string(26, ' ') + std::to_string(i + 1) + ".", Colour::red);
            print_in_colour(call, items[i], Colour::white);
            print_line(call);
        }
        print_line(call);
        print_in_colour(call, "                                 => ", Colour::yellow);
        read_line(call);
        const std::string& reply = call.input_line;
        if (reply.size() == 1 && reply[0] >= '1' && reply[0] <= '6') {
            return choices[static_cast<std::size_t>(reply[0] - '1')];
        }
    }
}

DepotStep weapons_screen(Call& call) {
    screen_head(call, "                       SILLY WAZOO'S WEAPONS DEPOT");
    print_in_colour(call, "Would you like to ", Colour::white);
    print_in_colour(call, "(", Colour::red);
    print_in_colour(call, "B", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, "uy or ", Colour::white);
    print_in_colour(call, "(", Colour::red);
    print_in_colour(call, "S", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, "ell? ", Colour::white);
    read_line(call);
    if (call.input_line.size() > 1) {
        print_line(call);
        print_in_colour(call, "Not a proper selection!", Colour::white);
        print_line(call);
        wait_for_enter(call);
        return DepotStep::menu;
    }
    if (call.input_line == "B") {
        return DepotStep::weapon_list;
    }
    if (call.input_line == "S") {
        return DepotStep::sale;
    }
    return DepotStep::leave;
}

void buy_weapon(Call& call, int weapon) {
    CurrentSoldier& soldier = call.soldier;
    soldier.weapon = weapon;
    soldier.weapon_name = weapon_name_of(weapon);
    soldier.money -= weapon_trades[static_cast<std::size_t>(weapon - 1)].price;
    print_line(call);
    rule(call, 75, Colour::yellow);
    print_line(call);
    print_in_colour(call,
                    "Thank you for shopping at Silly Wazoo's Supply Depot. Return again soon!",
                    Colour::white);
    print_line(call);
    print_in_colour(call, "You now have the following Weapon: ", Colour::white);
    print_in_colour(call, soldier.weapon_name, Colour::yellow);
    print_lines(call, 2);
    wait_for_enter(call);
}

DepotStep weapon_list(Call& call) {
    if (call.soldier.weapon > 0) {
        print_line(call);
        print_in_colour(call, "YOU ALREADY OWN A WEAPON! ", Colour::yellow);
        print_line(call);
        print_line(call, "YOU MUST SELL YOUR PRESENT WEAPON IN ORDER TO UPGRADE!");
        print_lines(call, 2);
        wait_for_enter(call);
        return DepotStep::weapons_screen;
    }
    for (;;) {
        clear_screen(call);
        print_in_colour(call, "Please select from the following quality (One owner) Weapons!",
                        Colour::white);
        print_lines(call, 2);
        rule(call, 76, Colour::yellow);
        print_line(call);
        print_in_colour(call, "       ITEM                          COST", Colour::yellow);
        print_line(call);
        print_in_colour(call, "       -----                         ----", Colour::red);
        for (const WeaponTrade& trade : weapon_trades) {
            print_line(call);
            print_in_colour(call, trade.list_line, Colour::white);
        }
        print_line(call);
        print_in_colour(call, "   0.  EXIT SUPPLY DEPOT         ", Colour::yellow);
        print_line(call);
        rule(call, 75, Colour::yellow);
        print_lines(call, 3);
        print_in_colour(call, "CASH ON HAND = ", Colour::white);
        print_in_colour(call, number_text(call.soldier.money), Colour::white);
        print_lines(call, 2);
        print_in_colour(call, "What do you wish to purchase? ", Colour::white);
        read_line(call);
        const std::string& reply = call.input_line;
        if (reply == "0") {
            return DepotStep::leave;
        }
        if (reply.size() != 1 || reply[0] < '1' || reply[0] > '9') {
            continue;
        }
        const int weapon = reply[0] - '0';
        if (call.soldier.money < weapon_trades[static_cast<std::size_t>(weapon - 1)].price) {
            print_line(call);
            print_in_colour(call, "Sorry but you don't have enough money to buy that!",
                            Colour::white);
            print_lines(call, 2);
            wait_for_enter(call);
            continue;
        }
        buy_weapon(call, weapon);
        return DepotStep::leave;
    }
}

// A weapon index outside the table (only a hand-edited roster holds one) is worth nothing.
std::string_view offer_for(int weapon) {
    if (weapon < 1 || weapon > weapon_count) {
        return "0";
    }
    return weapon_trades[static_cast<std::size_t>(weapon - 1)].offer;
}

void take_weapon_here(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    // Another node may have taken it while the sale went on.
    int weapon = 0;
    update_sector(call, soldier.sector, [&](SectorRecord& record) {
        weapon = record.weapon_here;
        if (!known_weapon(weapon)) {
            return false;
        }
        record.weapon_here = 0;
        return true;
    });
    if (!known_weapon(weapon)) {
        print_line(call);
        print_in_colour(call, " There is no weapon in the sector to Pick Up!!!", Colour::red);
        print_lines(call, 2);
        return;
    }
    soldier.weapon = weapon;
    soldier.weapon_name = weapon_name_of(soldier.weapon);
    print_line(call);
    print_in_colour(call, "OK, You Sold Your Weapon and Now Own a  ", Colour::white);
    print_in_colour(call, soldier.weapon_name, Colour::red);
    print_in_colour(call, "!!!!", Colour::white);
    print_lines(call, 2);
}

// The pick-up lives only as this parameter: whatever way the sale ends, the next one starts
// without it.
DepotStep sell_weapon(Call& call, PickUp pick_up) {
    CurrentSoldier& soldier = call.soldier;
    if (soldier.weapon == 0) {
        print_line(call);
        print_in_colour(call, "YOU HAVE NOTHING TO SELL!!!", Colour::yellow);
        print_lines(call, 2);
        wait_for_enter(call);
        return DepotStep::weapons_screen;
    }
    const std::string_view offer = offer_for(soldier.weapon);
    clear_screen(call);
    rule(call, 75, Colour::red);
    print_line(call);
    print_in_colour(call, "                            SILLY WAZOO'S SALE 'A RAMA", Colour::white);
    print_line(call);
    rule(call, 75, Colour::red);
    print_lines(call, 2);
    print_in_colour(call, "YOU NOW OWN A ", Colour::white);
    print_in_colour(call, soldier.weapon_name, Colour::white);
    print_line(call);
    print_in_colour(call, "WE OFFER YOU TODAY ONLY THE FOLLOWING PRICE FOR IT!", Colour::white);
    print_line(call);
    print_in_colour(call, "               << ", Colour::red);
    print_in_colour(call, "$", Colour::white);
    print_in_colour(call, offer, Colour::white);
    print_in_colour(call, " >>", Colour::red);
    print_lines(call, 2);
    print_in_colour(call, "DO YOU ACCEPT THIS OFFER? ", Colour::white);
    print_in_colour(call, "(", Colour::red);
    print_in_colour(call, "Y", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, " es Or ", Colour::white);
    print_in_colour(call, "(", Colour::red);
    print_in_colour(call, "N", Colour::white);
    print_in_colour(call, ")", Colour::red);
    print_in_colour(call, "o ? ", Colour::white);
    read_line(call);
    if (call.input_line.size() > 1) {
        print_line(call);
        print_in_colour(call, "NOT A PROPER SELECTION!", Colour::red);
        wait_for_enter(call);
        return DepotStep::leave;
    }
    if (call.input_line != "Y") {
        return DepotStep::leave;
    }
    soldier.money += read_number(offer);
    soldier.weapon = 0;
    soldier.weapon_name = "NONE";
    print_line(call);
    print_in_colour(call, "SOLD!!!! YOU NOW HAVE ON HAND $", Colour::white);
    print_line(call, number_text(soldier.money));
    if (pick_up == PickUp::pending) {
        take_weapon_here(call);
    }
    print_line(call);
    wait_for_enter(call);
    return DepotStep::leave;
}

DepotStep counted_goods_store(Call& call, const CountedGoods& goods) {
    CurrentSoldier& soldier = call.soldier;
    for (;;) {
        screen_head(call, goods.title);
        print_in_colour(call, goods.price_label, Colour::blue);
        print_in_colour(call, goods.price_text, Colour::white);
        print_in_colour(call, "EACH!! ", Colour::blue);
        print_lines(call, 2);
        print_in_colour(call, goods.cash_label, Colour::white);
        print_in_colour(call, number_text(soldier.money), Colour::cyan);
        print_in_colour(call, " ON HAND.", Colour::white);
        print_lines(call, 2);
        print_in_colour(call, goods.question, Colour::white);
        print_in_colour(call, "(E To Exit)", Colour::cyan);
        print_in_colour(call, "? ", Colour::yellow);
        read_line(call);
        if (call.input_line == "E") {
            return DepotStep::leave;
        }
        if (call.input_line.size() > longest_quantity) {
            continue;
        }
        // The count is raised by the rounded sum; the price is paid on the quantity as typed.
        const double quantity = read_number(call.input_line);
        const double new_count = round_half_even(soldier.*goods.count + quantity);
        if (quantity < 1) {
            refuse_purchase(call, " NO NEGATIVE NUMBERS!");
        } else if (quantity * goods.price > soldier.money) {
            refuse_purchase(call, " YOU DON'T HAVE THAT MUCH MONEY ON HAND!");
        } else if (new_count > largest_count) {
            refuse_purchase(call, " YOU CAN'T CARRY THAT MANY!");
        } else {
            soldier.*goods.count = static_cast<int>(new_count);
            soldier.money -= quantity * goods.price;
            print_lines(call, 2);
            print_in_colour(call, goods.success_lead, Colour::white);
            print_in_colour(call, number_text(soldier.*goods.count), Colour::red);
            print_in_colour(call, goods.success_tail, Colour::white);
            print_lines(call, 2);
            return DepotStep::leave;
        }
    }
}

DepotStep defensive_mart(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    for (;;) {
        screen_head(call, "                       DEFENSIVE WEAPONS MART");
        print_in_colour(call, "  GAS MASKS AND PATRIOT MISSLES COST ", Colour::blue);
        print_in_colour(call, " $40 ", Colour::white);
        print_in_colour(call, "EACH!! ", Colour::blue);
        print_lines(call, 2);
        print_in_colour(call, "  YOU HAVE $", Colour::white);
        print_in_colour(call, number_text(soldier.money), Colour::cyan);
        print_in_colour(call, " ON HAND.", Colour::white);
        print_lines(call, 3);
        constexpr ColouredText mart_menu[] = {
            {"                     1. BUY GAS MASKS", Colour::white, 1},
            {"                     2. BUY PATRIOT MISSLES", Colour::white, 1},
            {"                     3. LEAVE STORE", Colour::white, 1},
            {"                     => ", Colour::red},
        };
        print_block(call, mart_menu);
        read_line(call);
        int CurrentSoldier::*count = nullptr;
        std::string_view item;
        if (call.input_line == "1") {
            count = &CurrentSoldier::gas_masks;
            item = "GAS MASKS";
        } else if (call.input_line == "2") {
            count = &CurrentSoldier::patriots;
            item = "PATRIOT MISSLES";
        } else if (call.input_line == "3") {
            return DepotStep::leave;
        } else {
            continue;
        }
        print_line(call);
        print_in_colour(call, "      HOW MANY " + std::string(item) + " DO YOU WISH TO PURCHASE",
                        Colour::white);
        print_in_colour(call, "? ", Colour::yellow);
        read_line(call);
        if (call.input_line == "0") {
            return DepotStep::leave;
        }
        if (call.input_line.size() > longest_quantity) {
            continue;
        }
        const double typed = read_number(call.input_line);
        const double quantity = round_half_even(typed);
        const double cost = quantity * defensive_price;
        if (typed < 1) {
            refuse_purchase(call, " NO NEGATIVE NUMBERS!");
        } else if (cost > soldier.money) {
            refuse_purchase(call, " YOU DON'T HAVE THAT MUCH MONEY ON HAND!");
        } else if (soldier.*count + quantity > largest_count) {
            refuse_purchase(call, " YOU CAN'T CARRY THAT MANY!");
        } else {
            soldier.*count += static_cast<int>(quantity);
            soldier.money -= cost;
            print_lines(call, 2);
            print_in_colour(call, " OK SOLDIER! YOU NOW HAVE ", Colour::white);
            print_in_colour(call, number_text(soldier.gas_masks), Colour::red);
            print_in_colour(call, " GAS MASK(S) AND ", Colour::white);
            print_in_colour(call, number_text(soldier.patriots), Colour::red);
            print_in_colour(call, " PATRIOT MISSLE(S)!", Colour::white);
            print_lines(call, 2);
            return DepotStep::leave;
        }
    }
}

// Runs the visit from `step` until a screen sends the soldier back to the sector view.
AfterCommand visit_depot(Call& call, DepotStep step, PickUp pick_up) {
    for (;;) {
        switch (step) {
            case DepotStep::menu:
                step = depot_menu(call);
                break;
            case DepotStep::weapons_screen:
                step = weapons_screen(call);
                break;
            case DepotStep::weapon_list:
                step = weapon_list(call);
                break;
            case DepotStep::sale:
                step = sell_weapon(call, std::exchange(pick_up, PickUp::none));
                break;
            case DepotStep::landmine_store:
                step = counted_goods_store(call, landmine_goods);
                break;
            case DepotStep::mercenary_store:
                step = counted_goods_store(call, mercenary_goods);
                break;
            case DepotStep::turn_store:
                step = counted_goods_store(call, turn_goods);
                break;
            case DepotStep::defensive_mart:
                step = defensive_mart(call);
                break;
            case DepotStep::leave:
                return AfterCommand::sector_view;
        }
    }
}

}  // namespace

AfterCommand supply_depot(Call& call) {
    return visit_depot(call, DepotStep::menu, PickUp::none);
}

AfterCommand sell_weapon_for_pick_up(Call& call) {
    return visit_depot(call, DepotStep::sale, PickUp::pending);
}

}  // namespace sandmyre
