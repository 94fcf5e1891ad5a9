// show_soldier_statistics and show_all_soldiers.
#include "game/statistics.h"

#include <string>

#include "door/game_records.h"
#include "door/input.h"
#include "door/output.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

constexpr std::string_view statistics_rule = "                    ________________________________";

std::string padded_right(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

std::string padded_left(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string rank_text(int place) {
    return (place < 10 ? number_text(place) : std::to_string(place)) + ". ";
}

void show_ranking_line(Call& call, int place) {
    const RosterEntry& entry = call.roster.entries[place - 1];
    const std::string money_text = entry.alias.empty() ? "" : format_money(wealth_of(entry));
    print_in_colour(call,
                    rank_text(place) + padded_right(entry.alias, 25) +
                        number_text(mission_level_of(entry)) + std::string(8, ' ') +
                        padded_left(money_text, 15) + std::string(6, ' '),
                    Colour::white);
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
    print_in_colour(call, "                            SAND-MYRE STATISTICS", Colour::white);
    print_line(call);
    print_in_colour(call, std::string(76, '-'), Colour::red);
    print_line(call);
    print_in_colour(call, "                            Mission", Colour::white);
    print_line(call);
    print_in_colour(call, "        Name                 Level           Money         Last Played",
                    Colour::white);
    print_line(call);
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
