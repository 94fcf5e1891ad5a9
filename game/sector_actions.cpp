// pick_up_command, search_pockets_command, landmine_command, reopen_enterprise_command,
// guard_command and take_over_command.
#include "game/sector_actions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "door/game_records.h"
#include "door/input.h"
#include "door/output.h"
#include "game/combat.h"
#include "game/depot.h"
#include "platform/random.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::array<int, 5> pocket_finds = {5, 20, 10, 6, 0};

constexpr std::array<std::string_view, 5> enterprise_names = {
    "Oil Well", "Ammunition Plant", "Chemical Gas Plant", "Oil Refinery", "Aircraft Manufacturing"};
constexpr double reopening_cost = 10000;

constexpr std::size_t longest_guard_entry = 5;
// The sector record holds guards in 16 bits.
constexpr int most_guards = std::numeric_limits<std::int16_t>::max();

void refuse(Call& call, std::string_view text, Colour colour) {
    print_line(call);
    print_in_colour(call, text, colour);
    print_lines(call, 2);
}

// Why no enterprise can be re-opened in a sector; empty when one can.
std::string_view reopening_refusal(const SectorRecord& sector) {
    if (sector.industry.trimmed() != "NONE") {
        return " SORRY BUT THERE IS ALREADY A RESTORED INDUSTRY IN THIS SECTOR.";
    }
    if (sector.depot.trimmed() == "YES") {
        return " SORRY BUT THERE IS ALREADY A SUPPLY DEPOT IN THIS SECTOR.";
    }
    return {};
}

// Guards of another soldier keep a sector; none, or one's own, leave it free to guard.
bool guarded_by_another(const SectorRecord& sector, std::string_view alias) {
    return sector.guards > 0 && !same_alias(sector.guard_owner.trimmed(), alias);
}

bool wants_to_sell_own_weapon(Call& call) {
    do {
        print_line(call);
        print_in_colour(call, " You already own a weapon! You must sell yours first!",
                        Colour::white);
        print_line(call);
        print_in_colour(call, " Do you wish to sell yours? ", Colour::cyan);
        print_in_colour(call, "(Y/n)", Colour::blue);
        read_line(call);
    } while (call.input_line.size() > 1);
    return call.input_line != "N";
}

}  // namespace

AfterCommand pick_up_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    print_line(call);
    // What lies here is taken as the file holds it now: two nodes never take the same money.
    int money = 0;
    update_sector(call, soldier.sector, [&](SectorRecord& record) {
        money = record.money_here;
        if (money <= 0) {
            return false;
        }
        record.money_here = 0;
        return true;
    });
    if (money <= 0) {
        print_in_colour(call, " There is no money in the sector to Pick Up", Colour::red);
        print_in_colour(call, "!!!", Colour::red);
        print_line(call);
    } else {
        soldier.money += money;
        print_in_colour(call, " YOU GRAB ", Colour::white);
        print_in_colour(call, "$", Colour::red);
        print_in_colour(call, number_text(money), Colour::red);
        print_in_colour(call, "!!!!", Colour::white);
        print_line(call);
    }
    print_line(call);
    int weapon = 0;
    const bool taken = update_sector(call, soldier.sector, [&](SectorRecord& record) {
        weapon = record.weapon_here;
        if (!known_weapon(weapon) || soldier.weapon != 0) {
            return false;
        }
        record.weapon_here = 0;
        return true;
    });
    if (!known_weapon(weapon)) {
        print_in_colour(call, " There is no weapon in the sector to Pick Up!!!", Colour::red);
        print_line(call);
        return AfterCommand::prompt;
    }
    if (taken) {
        soldier.weapon = weapon;
        soldier.weapon_name = weapon_name_of(soldier.weapon);
        print_line(call);
        print_in_colour(call, "You are now the proud owner of a ", Colour::red);
        print_in_colour(call, soldier.weapon_name, Colour::white);
        print_in_colour(call, " !!!!", Colour::red);
        print_line(call);
        return AfterCommand::prompt;
    }
    if (!wants_to_sell_own_weapon(call)) {
        return AfterCommand::prompt;
    }
    return sell_weapon_for_pick_up(call);
}

AfterCommand search_pockets_command(Call& call) {
    call.soldier.turns -= 1;
    call.pockets_left -= 1;
    if (call.pockets_left <= 0) {
        print_line(call);
        print_in_colour(call, "Sorry, you have gone through all the pockets there are!",
                        Colour::cyan);
        print_line(call);
        return AfterCommand::prompt;
    }
    print_lines(call, 2);
    const int roll =
        random_whole_number(call.platform.random, static_cast<int>(pocket_finds.size()));
    const int found = pocket_finds[static_cast<std::size_t>(roll - 1)];
    print_in_colour(call, " You search the pants pockets of a fallen soldier and find ",
                    Colour::blue);
    print_in_colour(call, std::to_string(found), Colour::cyan);
    print_in_colour(call, " dollars in  coins!", Colour::blue);
    print_line(call);
    call.soldier.money += found;
    return AfterCommand::prompt;
}

AfterCommand landmine_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    if (soldier.landmines < 1) {
        print_line(call);
        print_in_colour(call, "You don't own any Landmines! ", Colour::blue);
        print_in_colour(call, "Go buy some!", Colour::cyan);
        print_lines(call, 2);
        return AfterCommand::prompt;
    }
    // Whoever set a mine here first, on whichever node, holds the sector.
    const bool set = update_sector(call, soldier.sector, [&](SectorRecord& record) {
        if (record.landmine.trimmed() != "NO") {
            return false;
        }
        record.landmine = "YES";
        record.landmine_owner = soldier.alias;
        return true;
    });
    if (!set) {
        refuse(call, "YOU ALREADY SET A LANDMINE HERE!", Colour::yellow);
        return AfterCommand::prompt;
    }
    print_line(call);
    constexpr ColouredText landmine_placed[] = {
        {" You have placed a ", Colour::blue},
        {"LANDMINE", Colour::red},
        {" in this Sector!", Colour::blue, 1},
        {" THE NEXT SOLDIER WHO ENTERS WILL GET A DESERT WELCOME!", Colour::cyan, 1},
    };
    print_block(call, landmine_placed);
    soldier.landmines -= 1;
    soldier.turns -= 1;
    print_line(call);
    return AfterCommand::prompt;
}

AfterCommand reopen_enterprise_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    soldier.turns -= 1;
    if (const std::string_view refusal = reopening_refusal(call.sector); !refusal.empty()) {
        refuse(call, refusal, Colour::yellow);
        return AfterCommand::prompt;
    }
    print_line(call);
    print_in_colour(call, " Welcome to the Bo Dorvik Industry Restoration Company", Colour::yellow);
    print_line(call);
    print_in_colour(call, " -----------------------------------------------------", Colour::white);
    print_lines(call, 2);
    for (std::size_t i = 0; i < enterprise_names.size(); ++i) {
        print_in_colour(call,
                        " " + std::to_string(i + 1) + ".  " + std::string(enterprise_names[i]),
                        Colour::white);
        print_line(call);
    }
    print_line(call);
    print_in_colour(call, " All Industries cost $10,000 to get re-started.", Colour::cyan);
    print_line(call);
    if (soldier.money < reopening_cost) {
        refuse(call,
               " Sorry but you don't have enough money on your posession to re-open an industry.",
               Colour::green);
        return AfterCommand::prompt;
    }
    print_in_colour(call, " Which Industry would you like to re-open? ", Colour::cyan);
    read_line(call);
    const double choice = read_number(call.input_line);
    if (call.input_line.size() > 1 || choice < 1 ||
        choice > static_cast<double>(enterprise_names.size())) {
        return AfterCommand::prompt;
    }
    // Another node may have re-opened one here while the menu was shown.
    const bool reopened = update_sector(call, soldier.sector, [&](SectorRecord& record) {
        if (!reopening_refusal(record).empty()) {
            return false;
        }
        record.industry = enterprise_names[static_cast<std::size_t>(choice) - 1];
        record.industry_owner = soldier.alias;
        return true;
    });
    if (!reopened) {
        refuse(call, reopening_refusal(call.sector), Colour::yellow);
        return AfterCommand::prompt;
    }
    soldier.money -= reopening_cost;
    soldier.industries += 1;
    return AfterCommand::prompt;
}

AfterCommand guard_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    for (;;) {
        if (guarded_by_another(call.sector, soldier.alias)) {
            refuse(call, "Sorry! Opponents Warriors are already here!", Colour::red);
            return AfterCommand::prompt;
        }
        soldier.turns -= 1;
        print_line(call);
        if (soldier.mercenaries <= 0) {
            print_in_colour(call, " You don't employee any Mercenary Soldiers! ", Colour::blue);
            print_in_colour(call, "Go and hire some! ", Colour::cyan);
            print_lines(call, 2);
            return AfterCommand::prompt;
        }
        print_in_colour(
            call, " You employee " + number_text(soldier.mercenaries) + " Mercenary Soldiers.",
            Colour::white);
        print_line(call);
        print_in_colour(call, " How many would you like to leave in this sector ", Colour::white);
        print_in_colour(call, "?", Colour::red);
        read_line(call);
        if (call.input_line.size() > longest_guard_entry) {
            return AfterCommand::prompt;
        }
        const double wanted = read_number(call.input_line);
        if (wanted > soldier.mercenaries) {
            refuse(call, " You don't own that many! ", Colour::red);
            continue;
        }
        if (wanted < 1) {
            refuse(call, " No Negative Numbers!", Colour::red);
            return AfterCommand::prompt;
        }
        // Another node may have left its guards here while the question was asked.
        int left = 0;
        const bool guarded = update_sector(call, soldier.sector, [&](SectorRecord& record) {
            if (guarded_by_another(record, soldier.alias)) {
                return false;
            }
            // Only as many as the sector can count stay; the rest remain with the soldier.
            left = std::min(static_cast<int>(round_half_even(wanted)),
                            most_guards - std::max<int>(record.guards, 0));
            record.guards = static_cast<std::int16_t>(record.guards + left);
            record.guard_owner = soldier.alias;
            return true;
        });
        if (!guarded) {
            refuse(call, "Sorry! Opponents Warriors are already here!", Colour::red);
            return AfterCommand::prompt;
        }
        soldier.mercenaries -= left;
        return AfterCommand::prompt;
    }
}

AfterCommand take_over_command(Call& call) {
    const SectorRecord& sector = call.sector;
    print_line(call);
    if (sector.industry.trimmed() == "NONE") {
        refuse(call, "THERE IS NO INDUSTRY HERE TO TAKE OVER!", Colour::red);
        return AfterCommand::prompt;
    }
    if (same_alias(sector.industry_owner.trimmed(), call.soldier.alias)) {
        refuse(call, "YOU CAN'T TAKE OVER YOUR OWN INDUSTRY!", Colour::red);
        return AfterCommand::prompt;
    }
    print_line(call);
    print_in_colour(call, " YOU BEGIN THE TAKEOVER!!", Colour::yellow);
    print_lines(call, 2);
    engage_opponent(call, std::string(sector.industry_owner.trimmed()), BattleMode::take_over);
    return AfterCommand::prompt;
}

}  // namespace sandmyre
