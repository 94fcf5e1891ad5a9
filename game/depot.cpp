// The supply depot: its menu, the weapons screen with the weapon list and the sale, the three
// stores of counted goods and the defensive weapons mart. The screens lead into each other, so a
// visit runs as a chain of steps until one of them sends the soldier back to the sector view.
#include "game/depot.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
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

// A store of goods counted by the piece: its offer with the cash on hand, and the count bought.
struct CountedGoods {
    std::string_view title;
    Markup<1> offer;
    Markup<1> bought;
    double price;
    int CurrentSoldier::*count;
};

constexpr CountedGoods landmine_goods = {
    "                             THE LANDMINE'S ARE US STORE",
    "{blue}        LANDMINES COST{white} $200 {blue}EACH!! \n\n"
    "{white}        YOU HAVE ${cyan}{}{white} ON HAND.\n\n"
    "{white}        HOW MANY LANDMINES DO YOU WISH TO PURCHASE{cyan}(E To Exit){yellow}? ",
    "\n\n{white} OK SOLDIER! YOU NOW OWN {red}{}{white} LANDMINE(S)!\n\n",
    200,
    &CurrentSoldier::landmines,
};

constexpr CountedGoods mercenary_goods = {
    "                      SOLDIER OF FORTUNE EMPLOYMENT OFFICE",
    "{blue}      COST TO HIRE EACH MERCENARY SOLDIER{white} $200 {blue}EACH!! \n\n"
    "{white}      YOU HAVE ${cyan}{}{white} ON HAND.\n\n"
    "{white}      HOW MANY SOLDIERS DO YOU WISH TO PURCHASE{cyan}(E To Exit){yellow}? ",
    "\n\n{white} OK MATE! YOU NOW HAVE HIRED {red}{}{white} SOLDIERS(S)!\n\n",
    200,
    &CurrentSoldier::mercenaries,
};

constexpr CountedGoods turn_goods = {
    "                  SILLY WAZOO'S PRE-OWNED TURN SALES",
    "{blue}      COST PER TURN IS{white} $20 {blue}EACH!! \n\n"
    "{white}      YOU HAVE ${cyan}{}{white} ON HAND.\n\n"
    "{white}      HOW MANY TURNS DO YOU WISH TO PURCHASE{cyan}(E To Exit){yellow}? ",
    "\n\n{white} OK SOLDIER! YOU NOW HAVE {red}{}{white} TURN(S)!\n\n",
    20,
    &CurrentSoldier::turns,
};

std::string rule(std::size_t width) {
    return std::string(width, '=');
}

// The head every depot screen opens with: the title between two rules of 76.
void screen_head(Call& call, std::string_view title) {
    clear_screen(call);
    print_markup(call, "{yellow}{}\n{white}{}\n{yellow}{}\n\n\n", rule(76), title, rule(76));
}

// A purchase of counted goods as a store reckons it: the quantity as typed, what it costs and
// the count it would leave the soldier with.
struct Purchase {
    double typed;
    double cost;
    double new_count;
};

// What a quantity question got: the word that leaves the store, or a quantity, or neither when
// the reply is too long to be read and the question comes again.
struct QuantityReply {
    bool leave = false;
    std::optional<double> quantity;
};

QuantityReply read_quantity(Call& call, std::string_view leave_word) {
    read_line(call);
    const std::string& reply = call.line.input_line;
    if (reply == leave_word) {
        return {true, std::nullopt};
    }
    if (reply.size() > longest_quantity) {
        return {};
    }
    return {false, read_number(reply)};
}

// Shows why a purchase is refused, and pauses; false when it goes through.
bool refused(Call& call, const Purchase& purchase) {
    std::string_view refusal;
    if (purchase.typed < 1) {
        refusal = " NO NEGATIVE NUMBERS!";
    } else if (purchase.cost > call.records.soldier.money) {
        refusal = " YOU DON'T HAVE THAT MUCH MONEY ON HAND!";
    } else if (purchase.new_count > largest_count) {
        refusal = " YOU CAN'T CARRY THAT MANY!";
    } else {
        return false;
    }
    print_markup(call, "\n{red}{}\n\n\n", refusal);
    wait_for_enter(call);
    return true;
}

// A purchase that is not refused: the soldier's count becomes the new one, the cost leaves his
// cash. False when refused.
bool paid_for(Call& call, int CurrentSoldier::*count, const Purchase& purchase) {
    if (refused(call, purchase)) {
        return false;
    }
    call.records.soldier.*count = static_cast<int>(purchase.new_count);
    call.records.soldier.money -= purchase.cost;
    return true;
}

DepotStep depot_menu(Call& call) {
    constexpr std::array<DepotStep, 6> choices = {
        DepotStep::weapons_screen, DepotStep::landmine_store, DepotStep::mercenary_store,
        DepotStep::turn_store,     DepotStep::defensive_mart, DepotStep::leave};
    for (;;) {
        call.records.soldier.turns -= 1;
        screen_head(call, "                        SILLY WAZOO'S USED SUPPLY DEPOT");
        print_markup(call,
                     "{cyan} WHAT TYPE OF MERCHANDISE ARE YOU INTERESTED IN BUYING? \n\n"
                     "{red}                          1.{white} WEAPONS\n"
                     "{red}                          2.{white} LANDMINES\n"
                     "{red}                          3.{white} MERCENARY SOLDIERS\n"
                     "{red}                          4.{white} TURNS\n"
                     "{red}                          5.{white} DEFENSIVE WEAPONS\n"
                     "{red}                          6.{white} EXIT THE DEPOT\n"
                     "\n"
                     "{yellow}                                 => ");
        read_line(call);
        const std::string& reply = call.line.input_line;
        if (reply.size() == 1 && reply[0] >= '1' && reply[0] <= '6') {
            return choices[static_cast<std::size_t>(reply[0] - '1')];
        }
    }
}

DepotStep weapons_screen(Call& call) {
    screen_head(call, "                       SILLY WAZOO'S WEAPONS DEPOT");
    print_markup(call,
                 "{white}Would you like to {red}({white}B{red}){white}uy or "
                 "{red}({white}S{red}){white}ell? ");
    read_line(call);
    if (call.line.input_line.size() > 1) {
        print_markup(call, "\n{white}Not a proper selection!\n");
        wait_for_enter(call);
        return DepotStep::menu;
    }
    if (call.line.input_line == "B") {
        return DepotStep::weapon_list;
    }
    if (call.line.input_line == "S") {
        return DepotStep::sale;
    }
    return DepotStep::leave;
}

void buy_weapon(Call& call, int weapon) {
    CurrentSoldier& soldier = call.records.soldier;
    soldier.weapon = weapon;
    soldier.money -= weapon_trades[static_cast<std::size_t>(weapon - 1)].price;
    print_markup(call,
                 "\n{yellow}{}\n"
                 "{white}Thank you for shopping at Silly Wazoo's Supply Depot. Return again soon!\n"
                 "{white}You now have the following Weapon: {yellow}{}\n\n",
                 rule(75), weapon_name_of(soldier.weapon));
    wait_for_enter(call);
}

DepotStep weapon_list(Call& call) {
    if (call.records.soldier.weapon > 0) {
        print_markup(call,
                     "\n{yellow}YOU ALREADY OWN A WEAPON! \n"
                     "YOU MUST SELL YOUR PRESENT WEAPON IN ORDER TO UPGRADE!\n\n\n");
        wait_for_enter(call);
        return DepotStep::weapons_screen;
    }
    for (;;) {
        clear_screen(call);
        print_markup(call,
                     "{white}Please select from the following quality (One owner) Weapons!\n\n"
                     "{yellow}{}\n"
                     "{yellow}       ITEM                          COST\n"
                     "{red}       -----                         ----\n",
                     rule(76));
        for (const WeaponTrade& trade : weapon_trades) {
            print_markup(call, "{white}{}\n", trade.list_line);
        }
        print_markup(call,
                     "{yellow}   0.  EXIT SUPPLY DEPOT         \n"
                     "{yellow}{}\n\n\n"
                     "{white}CASH ON HAND = {white}{}\n\n"
                     "{white}What do you wish to purchase? ",
                     rule(75), number_text(call.records.soldier.money));
        read_line(call);
        const std::string& reply = call.line.input_line;
        if (reply == "0") {
            return DepotStep::leave;
        }
        if (reply.size() != 1 || reply[0] < '1' || reply[0] > '9') {
            continue;
        }
        const int weapon = reply[0] - '0';
        if (call.records.soldier.money <
            weapon_trades[static_cast<std::size_t>(weapon - 1)].price) {
            print_markup(call, "\n{white}Sorry but you don't have enough money to buy that!\n\n");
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

// The weapon lying here, taken into the soldier's hands; 0 when another node took it while the
// sale went on.
int take_weapon_here(Call& call) {
    int weapon = 0;
    update_sector(call, call.records.soldier.sector, [&](SectorRecord& record) {
        weapon = record.weapon_here;
        if (!known_weapon(weapon)) {
            return false;
        }
        record.weapon_here = 0;
        return true;
    });
    if (!known_weapon(weapon)) {
        return 0;
    }
    call.records.soldier.weapon = weapon;
    return weapon;
}

void tell_weapon_taken(Call& call, int weapon) {
    if (weapon == 0) {
        print_markup(call, "\n{red} There is no weapon in the sector to Pick Up!!!\n\n");
        return;
    }
    print_markup(call, "\n{white}OK, You Sold Your Weapon and Now Own a  {red}{}{white}!!!!\n\n",
                 weapon_name_of(weapon));
}

// The pick-up lives only as this parameter: whatever way the sale ends, the next one starts
// without it.
DepotStep sell_weapon(Call& call, PickUp pick_up) {
    CurrentSoldier& soldier = call.records.soldier;
    if (soldier.weapon == 0) {
        print_markup(call, "\n{yellow}YOU HAVE NOTHING TO SELL!!!\n\n");
        wait_for_enter(call);
        return DepotStep::weapons_screen;
    }
    const std::string_view offer = offer_for(soldier.weapon);
    clear_screen(call);
    print_markup(call,
                 "{red}{}\n"
                 "{white}                            SILLY WAZOO'S SALE 'A RAMA\n"
                 "{red}{}\n\n"
                 "{white}YOU NOW OWN A {white}{}\n"
                 "{white}WE OFFER YOU TODAY ONLY THE FOLLOWING PRICE FOR IT!\n"
                 "{red}               << {white}${white}{}{red} >>\n\n"
                 "{white}DO YOU ACCEPT THIS OFFER? "
                 "{red}({white}Y{red}){white} es Or {red}({white}N{red}){white}o ? ",
                 rule(75), rule(75), weapon_name_of(soldier.weapon), offer);
    read_line(call);
    if (call.line.input_line.size() > 1) {
        print_markup(call, "\n{red}NOT A PROPER SELECTION!");
        wait_for_enter(call);
        return DepotStep::leave;
    }
    if (call.line.input_line != "Y") {
        return DepotStep::leave;
    }
    soldier.money += read_number(offer);
    soldier.weapon = 0;
    // The weapon lying here changes hands with the sale, before either is told.
    const int taken = pick_up == PickUp::pending ? take_weapon_here(call) : 0;
    print_markup(call, "\n{white}SOLD!!!! YOU NOW HAVE ON HAND ${}\n", number_text(soldier.money));
    if (pick_up == PickUp::pending) {
        tell_weapon_taken(call, taken);
    }
    print_line(call);
    wait_for_enter(call);
    return DepotStep::leave;
}

DepotStep counted_goods_store(Call& call, const CountedGoods& goods) {
    CurrentSoldier& soldier = call.records.soldier;
    for (;;) {
        screen_head(call, goods.title);
        print_markup(call, goods.offer, number_text(soldier.money));
        const QuantityReply reply = read_quantity(call, "E");
        if (reply.leave) {
            return DepotStep::leave;
        }
        if (!reply.quantity) {
            continue;
        }
        // The count is raised by the rounded sum; the price is paid on the quantity as typed.
        const double quantity = *reply.quantity;
        const Purchase purchase{quantity, quantity * goods.price,
                                round_half_even(soldier.*goods.count + quantity)};
        if (!paid_for(call, goods.count, purchase)) {
            continue;
        }
        print_markup(call, goods.bought, number_text(soldier.*goods.count));
        return DepotStep::leave;
    }
}

DepotStep defensive_mart(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    for (;;) {
        screen_head(call, "                       DEFENSIVE WEAPONS MART");
        print_markup(call,
                     "{blue}  GAS MASKS AND PATRIOT MISSLES COST {white} $40 {blue}EACH!! \n\n"
                     "{white}  YOU HAVE ${cyan}{}{white} ON HAND.\n\n\n"
                     "{white}                     1. BUY GAS MASKS\n"
                     "{white}                     2. BUY PATRIOT MISSLES\n"
                     "{white}                     3. LEAVE STORE\n"
                     "{red}                     => ",
                     number_text(soldier.money));
        read_line(call);
        int CurrentSoldier::*count = nullptr;
        std::string_view item;
        if (call.line.input_line == "1") {
            count = &CurrentSoldier::gas_masks;
            item = "GAS MASKS";
        } else if (call.line.input_line == "2") {
            count = &CurrentSoldier::patriots;
            item = "PATRIOT MISSLES";
        } else if (call.line.input_line == "3") {
            return DepotStep::leave;
        } else {
            continue;
        }
        print_markup(call, "\n{white}      HOW MANY {} DO YOU WISH TO PURCHASE{yellow}? ", item);
        const QuantityReply reply = read_quantity(call, "0");
        if (reply.leave) {
            return DepotStep::leave;
        }
        if (!reply.quantity) {
            continue;
        }
        // Here the quantity is rounded first, and the price paid on the rounded one.
        const double typed = *reply.quantity;
        const double quantity = round_half_even(typed);
        const Purchase purchase{typed, quantity * defensive_price, soldier.*count + quantity};
        if (!paid_for(call, count, purchase)) {
            continue;
        }
        print_markup(call,
                     "\n\n{white} OK SOLDIER! YOU NOW HAVE {red}{}{white} GAS MASK(S) AND "
                     "{red}{}{white} PATRIOT MISSLE(S)!\n\n",
                     number_text(soldier.gas_masks), number_text(soldier.patriots));
        return DepotStep::leave;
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
