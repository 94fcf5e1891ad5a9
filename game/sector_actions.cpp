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
#include "door/markup.h"
#include "door/output.h"
#include "game/combat.h"
#include "game/depot.h"
#include "platform/random.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// A roll from 1 to 5 picks the entry one below it, so 1 finds 5 dollars and 5 finds 0. The roll's
// range comes from the size of this table, so an entry can be added without touching the search.
constexpr std::array<int, 5> pocket_finds = {5, 20, 10, 6, 0};

// The order is that of the menu, where entry 1 is the first name. The chosen name is itself
// written into the sector record as its industry, so a changed spelling would not alter records
// already saved.
constexpr std::array<std::string_view, 5> enterprise_names = {
    "Oil Well", "Ammunition Plant", "Chemical Gas Plant", "Oil Refinery", "Aircraft Manufacturing"};
constexpr double reopening_cost = 10000;

// Five characters are enough to type the largest count a sector can hold, 32767.
constexpr std::size_t longest_guard_entry = 5;
// The sector record holds guards in 16 bits.
constexpr int most_guards = std::numeric_limits<std::int16_t>::max();

// Why no enterprise can be re-opened in a sector; empty when one can.
std::string_view reopening_refusal(const SectorRecord& sector) {
    // The word NONE marks a sector without an industry. This test comes first, so a sector with
    // both an industry and a depot is refused for its industry.
    if (sector.industry.trimmed() != "NONE") {
        return " SORRY BUT THERE IS ALREADY A RESTORED INDUSTRY IN THIS SECTOR.";
    }
    if (sector.depot.trimmed() == "YES") {
        return " SORRY BUT THERE IS ALREADY A SUPPLY DEPOT IN THIS SECTOR.";
    }
    // Callers test for the empty text, so each refusal must have words in it.
    return {};
}

// Guards of another soldier keep a sector; none, or one's own, leave it free to guard.
bool guarded_by_another(const SectorRecord& sector, std::string_view alias) {
    // The count is tested before the name, so an owner's name left in a record with no guards
    // keeps nobody out.
    return sector.guards > 0 && !same_alias(sector.guard_owner.trimmed(), alias);
}

void report_guarded_by_another(Call& call) {
    print_markup(call, "\n{red}Sorry! Opponents Warriors are already here!\n\n");
}

// Entries longer than one character bring the question back. An empty line counts as yes, since
// only N declines.
bool wants_to_sell_own_weapon(Call& call) {
    do {
        print_markup(call,
                     "\n{white} You already own a weapon! You must sell yours first!\n"
                     "{cyan} Do you wish to sell yours? {blue}(Y/n)");
        read_line(call);
    } while (call.line.input_line.size() > 1);
    return call.line.input_line != "N";
}

}  // namespace

// Money and weapon are claimed in two separate updates, so either can be had without the other.
// Both are settled before the first line is printed, and the reports below rely on the amounts and
// flags kept from the updates.
AfterCommand pick_up_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    // What lies here is taken as the file holds it now, so that two nodes never take the same
    // money, and before a word is said of it.
    int money = 0;
    // The callback answers whether it changed the record. The amount is kept outside it, because
    // the record's own figure is zero by the time the soldier is paid.
    update_sector(call, soldier.sector, [&](SectorRecord& record) {
        money = record.money_here;
        if (money <= 0) {
            return false;
        }
        record.money_here = 0;
        return true;
    });
    if (money > 0) {
        soldier.money += money;
    }
    // Kept outside the callback so that a weapon seen but not taken is still known afterwards:
    // that is what leads to the offer to sell.
    int weapon = 0;
    const bool taken = update_sector(call, soldier.sector, [&](SectorRecord& record) {
        weapon = record.weapon_here;
        // Weapon number 0 means the soldier carries none. With one in hand the update is refused
        // and the find stays in the sector.
        if (!known_weapon(weapon) || soldier.weapon != 0) {
            return false;
        }
        record.weapon_here = 0;
        return true;
    });
    if (taken) {
        soldier.weapon = weapon;
    }
    print_line(call);
    if (money <= 0) {
        print_markup(call, "{red} There is no money in the sector to Pick Up{red}!!!\n");
    } else {
        print_markup(call, "{white} YOU GRAB {red}${red}{}{white}!!!!\n", number_text(money));
    }
    print_line(call);
    if (!known_weapon(weapon)) {
        print_markup(call, "{red} There is no weapon in the sector to Pick Up!!!\n");
        return AfterCommand::prompt;
    }
    if (taken) {
        print_markup(call, "\n{red}You are now the proud owner of a {white}{}{red} !!!!\n",
                     weapon_name_of(soldier.weapon));
        return AfterCommand::prompt;
    }
    // Only one case gets this far: a known weapon lies here and the soldier already has his own.
    if (!wants_to_sell_own_weapon(call)) {
        return AfterCommand::prompt;
    }
    return sell_weapon_for_pick_up(call);
}

AfterCommand search_pockets_command(Call& call) {
    call.records.soldier.turns -= 1;
    // The count drops before it is tested, so the search that brings it to 0 finds nothing. From
    // 3, two searches pay and the third gets the refusal.
    call.pockets_left -= 1;
    if (call.pockets_left <= 0) {
        print_markup(call, "\n{cyan}Sorry, you have gone through all the pockets there are!\n");
        return AfterCommand::prompt;
    }
    const int roll =
        random_whole_number(call.platform.random, static_cast<int>(pocket_finds.size()));
    const int found = pocket_finds[static_cast<std::size_t>(roll - 1)];
    call.records.soldier.money += found;
    print_lines(call, 2);
    print_markup(call,
                 "{blue} You search the pants pockets of a fallen soldier and find "
                 "{cyan}{}{blue} dollars in  coins!\n",
                 std::to_string(found));
    return AfterCommand::prompt;
}

// The stock is checked first, then the sector is claimed, and only a successful claim costs the
// mine and the turn.
AfterCommand landmine_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    if (soldier.landmines < 1) {
        print_markup(call, "\n{blue}You don't own any Landmines! {cyan}Go buy some!\n\n");
        return AfterCommand::prompt;
    }
    // Whoever set a mine here first, on whichever node, holds the sector.
    const bool set = update_sector(call, soldier.sector, [&](SectorRecord& record) {
        if (record.landmine.trimmed() != "NO") {
            return false;
        }
        // The mark and the owner's name are written together, because the check on entering a
        // sector uses the name both to spare the owner and to tell a victim who set the mine.
        record.landmine = "YES";
        record.landmine_owner = soldier.alias;
        return true;
    });
    if (!set) {
        print_markup(call, "\n{yellow}YOU ALREADY SET A LANDMINE HERE!\n\n");
        return AfterCommand::prompt;
    }
    soldier.landmines -= 1;
    soldier.turns -= 1;
    print_markup(call,
                 "\n{blue} You have placed a {red}LANDMINE{blue} in this Sector!\n"
                 "{cyan} THE NEXT SOLDIER WHO ENTERS WILL GET A DESERT WELCOME!\n");
    print_line(call);
    return AfterCommand::prompt;
}

AfterCommand reopen_enterprise_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    soldier.turns -= 1;
    // This look at the record in memory spares the soldier a pointless menu. The decision that
    // counts is made again inside the update.
    if (const std::string_view refusal = reopening_refusal(call.records.sector); !refusal.empty()) {
        print_markup(call, "\n{yellow}{}\n\n", refusal);
        return AfterCommand::prompt;
    }
    print_markup(call,
                 "\n{yellow} Welcome to the Bo Dorvik Industry Restoration Company\n"
                 "{white} -----------------------------------------------------\n\n");
    for (std::size_t i = 0; i < enterprise_names.size(); ++i) {
        print_markup(call, "{white} {}.  {}\n", std::to_string(i + 1), enterprise_names[i]);
    }
    print_markup(call, "\n{cyan} All Industries cost $10,000 to get re-started.\n");
    if (soldier.money < reopening_cost) {
        print_markup(call,
                     "\n{green} Sorry but you don't have enough money on your posession to re-open "
                     "an industry.\n\n");
        return AfterCommand::prompt;
    }
    print_markup(call, "{cyan} Which Industry would you like to re-open? ");
    read_line(call);
    const double choice = read_number(call.line.input_line);
    // An empty entry reads as 0 and leaves here with no money spent. The limit of one character
    // also keeps fractions out, so the choice is a whole number from 1 to 5 and choice 5 takes
    // index 4.
    if (call.line.input_line.size() > 1 || choice < 1 ||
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
        // The reason is read from the record in memory, which showed a free sector earlier. It
        // therefore relies on the update having refreshed that record; a stale copy would give an
        // empty text.
        print_markup(call, "\n{yellow}{}\n\n", reopening_refusal(call.records.sector));
        return AfterCommand::prompt;
    }
    // The price is taken only now, so a soldier beaten to the sector by another node keeps his
    // money.
    soldier.money -= reopening_cost;
    soldier.industries += 1;
    return AfterCommand::prompt;
}

// Only asking for more mercenaries than he has sends the soldier round the loop again, with the
// guard check and the turn repeated. Every other outcome returns.
AfterCommand guard_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    for (;;) {
        if (guarded_by_another(call.records.sector, soldier.alias)) {
            report_guarded_by_another(call);
            return AfterCommand::prompt;
        }
        soldier.turns -= 1;
        print_line(call);
        if (soldier.mercenaries <= 0) {
            print_markup(call,
                         "{blue} You don't employee any Mercenary Soldiers! {cyan}Go and hire "
                         "some! \n\n");
            return AfterCommand::prompt;
        }
        print_markup(call,
                     "{white} You employee {} Mercenary Soldiers.\n"
                     "{white} How many would you like to leave in this sector {red}?",
                     number_text(soldier.mercenaries));
        read_line(call);
        if (call.line.input_line.size() > longest_guard_entry) {
            return AfterCommand::prompt;
        }
        const double wanted = read_number(call.line.input_line);
        if (wanted > soldier.mercenaries) {
            print_markup(call, "\n{red} You don't own that many! \n\n");
            continue;
        }
        // Zero and an empty line end here too, and the turn already spent is not given back.
        if (wanted < 1) {
            print_markup(call, "\n{red} No Negative Numbers!\n\n");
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
            // The sum cannot overflow the 16 bits, because the number left was cut to the room
            // remaining. With 32760 guards here and 20 wanted, there is room for 7: the record
            // goes to 32767 and 13 stay with the soldier.
            record.guards = static_cast<std::int16_t>(record.guards + left);
            record.guard_owner = soldier.alias;
            return true;
        });
        if (!guarded) {
            report_guarded_by_another(call);
            return AfterCommand::prompt;
        }
        // The number that actually stayed is deducted, not the number typed, or those that did not
        // fit would be lost.
        soldier.mercenaries -= left;
        return AfterCommand::prompt;
    }
}

AfterCommand take_over_command(Call& call) {
    const SectorRecord& sector = call.records.sector;
    print_line(call);
    if (sector.industry.trimmed() == "NONE") {
        print_markup(call, "\n{red}THERE IS NO INDUSTRY HERE TO TAKE OVER!\n\n");
        return AfterCommand::prompt;
    }
    if (same_alias(sector.industry_owner.trimmed(), call.records.soldier.alias)) {
        print_markup(call, "\n{red}YOU CAN'T TAKE OVER YOUR OWN INDUSTRY!\n\n");
        return AfterCommand::prompt;
    }
    print_markup(call, "\n{yellow} YOU BEGIN THE TAKEOVER!!\n\n");
    // The owner's name is passed as a copy, so it does not depend on the sector record staying
    // unchanged during the battle.
    engage_opponent(call, std::string(sector.industry_owner.trimmed()), BattleMode::take_over);
    return AfterCommand::prompt;
}

}  // namespace sandmyre
