// show_soldier_statistics and show_all_soldiers.
#include "game/statistics.h"

#include <string>

#include "door/game_records.h"
#include "door/input.h"
#include "door/output.h"
#include "records/money_text.h"
#include "records/number_text.h"
#include "records/rankings.h"

namespace sandmyre {

namespace {

constexpr std::string_view statistics_rule = "                    ________________________________";

void show_ranking_line(Call& call, int place) {
    const RosterEntry& entry = call.roster.entries[place - 1];
    print_in_colour(call, ranking_columns(place, entry), Colour::white);
    print_in_colour(call, entry.last_played, Colour::white);
    print_line(call);
}

}  // namespace

void show_soldier_statistics(Call& call) {
    const CurrentSoldier& soldier = call.soldier;
    clear_screen(call);
    const RosterEntry* own = own_roster_entry(call);
    const int level =
        own != nullptr ? mission_level_of(*own) : mission_level_for(soldier.money + soldier.bank);
    print_line(call);
    constexpr ColouredText heading[] = {
        {"                        > ", Colour::red},
        {"Your Soldier Statistics", Colour::white},
        {" <", Colour::red, 1},
        {statistics_rule, Colour::red, 2},
    };
    print_block(call, heading);
    print_in_colour(call, "                      " + soldier.alias, Colour::white);
    print_line(call);
    const std::pair<std::string_view, std::string> lines[] = {
        {"                      Mission Level = ", number_text(level)},
        {"                      Sector = ", number_text(soldier.sector)},
        {"                      Money = ", format_money(soldier.money)},
        {"                      Turns Left Today = ", number_text(soldier.turns)},
        {"                      Swiss Bank Account = $", number_text(soldier.bank)},
        {"                      Weapon Owned = ", soldier.weapon_name},
        {"                      Landminess Owned = ", number_text(soldier.landmines)},
        {"                      Mercenaries Owned (Not detailed) = ",
         number_text(soldier.mercenaries)},
        {"                      Affiliated Army = ", soldier.army_name},
        {"                      # Industries owned: ", number_text(soldier.industries)},
        {"                      Gas Masks owned: ", number_text(soldier.gas_masks)},
        {"                      Patriot Missles owned: ", number_text(soldier.patriots)},
        {"                      Last played ",
         soldier.last_played.empty() ? std::string("Today !!!") : soldier.last_played},
    };
    for (const auto& [label, value] : lines) {
        print_in_colour(call, std::string(label) + value, Colour::white);
        print_line(call);
    }
    print_in_colour(call, statistics_rule, Colour::red);
    print_lines(call, 2);
}

void show_all_soldiers(Call& call) {
    store_current_soldier(call);
    sort_roster(call);
    clear_screen(call);
    print_line(call);
    print_in_colour(call, ranking_title, Colour::white);
    print_line(call);
    print_in_colour(call, std::string(ranking_rule_width, '-'), Colour::red);
    print_line(call);
    for (std::string_view head : ranking_column_heads) {
        print_in_colour(call, head, Colour::white);
        print_line(call);
    }
    for (int place = 1; place <= call.roster.count(); ++place) {
        show_ranking_line(call, place);
        if (place == 18 || place == 36) {
            print_line(call);
            wait_for_enter(call);
            print_line(call);
        }
    }
    print_line(call);
    wait_for_enter(call);
}

}  // namespace sandmyre
