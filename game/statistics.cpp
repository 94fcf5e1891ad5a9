// show_soldier_statistics and show_all_soldiers.
#include "game/statistics.h"

#include <string>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "records/armies.h"
#include "records/desert.h"
#include "records/money_text.h"
#include "records/number_text.h"
#include "records/rankings.h"

namespace sandmyre {

namespace {

// Prints two screens, one soldier's own figures and the list of all soldiers, from the records
// held in the call. The first reads the current soldier as he stands and changes nothing. The
// second writes him back into the roster and reorders it before printing, so places follow the new
// order and a place is simply a position in the sorted entries.
constexpr std::string_view statistics_rule = "                    ________________________________";

void show_ranking_line(Call& call, int place) {
    // Places count from 1 and entries from 0, so place 1 reads entries[0]. The caller must keep
    // the place between 1 and the roster's count, as there is no check here.
    const RosterEntry& entry = call.records.roster.entries[place - 1];
    print_markup(call, "{white}{}{white}{}\n", ranking_columns(place, entry), entry.last_played);
}

}  // namespace

void show_soldier_statistics(Call& call) {
    const CurrentSoldier& soldier = call.records.soldier;
    clear_screen(call);
    const RosterEntry* own = own_roster_entry(call);
    // The roster entry decides the level when the soldier has one. Without an entry it is worked
    // out from cash and bank together, so the screen can be shown either way.
    const int level =
        own != nullptr ? mission_level_of(*own) : mission_level_for(soldier.money + soldier.bank);
    print_markup(call,
                 "\n"
                 "{red}                        > {white}Your Soldier Statistics{red} <\n"
                 "{red}{}\n\n"
                 "{white}                      {}\n",
                 statistics_rule, soldier.alias);
    // The values have different types, so each is made a string first and one loop can print them
    // all. The labels are views of literals and need no copy. An empty last_played is shown as
    // "Today !!!".
    const std::pair<std::string_view, std::string> lines[] = {
        {"                      Mission Level = ", number_text(level)},
        {"                      Sector = ", number_text(soldier.sector)},
        {"                      Money = ", format_money(soldier.money)},
        {"                      Turns Left Today = ", number_text(soldier.turns)},
        {"                      Swiss Bank Account = $", number_text(soldier.bank)},
        {"                      Weapon Owned = ", std::string(weapon_name_of(soldier.weapon))},
        {"                      Landminess Owned = ", number_text(soldier.landmines)},
        {"                      Mercenaries Owned (Not detailed) = ",
         number_text(soldier.mercenaries)},
        {"                      Affiliated Army = ", std::string(army_name_of(soldier.army))},
        {"                      # Industries owned: ", number_text(soldier.industries)},
        {"                      Gas Masks owned: ", number_text(soldier.gas_masks)},
        {"                      Patriot Missles owned: ", number_text(soldier.patriots)},
        {"                      Last played ",
         soldier.last_played.empty() ? std::string("Today !!!") : soldier.last_played},
    };
    for (const auto& [label, value] : lines) {
        print_markup(call, "{white}{}{}\n", label, value);
    }
    print_markup(call, "{red}{}\n\n", statistics_rule);
}

void show_all_soldiers(Call& call) {
    // Storing must come before sorting: the other way round the soldier would be ranked by his old
    // figures.
    store_current_soldier(call);
    sort_roster(call);
    clear_screen(call);
    print_markup(call, "\n{white}{}\n{red}{}\n", ranking_title,
                 std::string(ranking_rule_width, '-'));
    for (std::string_view head : ranking_column_heads) {
        print_markup(call, "{white}{}\n", head);
    }
    for (int place = 1; place <= call.records.roster.count(); ++place) {
        show_ranking_line(call, place);
        // The list stops for a key after places 18 and 36 and once more at its end. With 40
        // soldiers the pages hold 18, 18 and 4 lines.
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
