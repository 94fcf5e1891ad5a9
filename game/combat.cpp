// fight_command and engage_opponent: the choice of an opponent, the refusals, the exchanges of
// blows, and the three ends of a battle with their money, mercenaries, sector and news.
#include "game/combat.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "door/waiting.h"
#include "game/sector_view.h"
#include "platform/random.h"
#include "records/number_text.h"
#include "records/text.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

// Strength is counted in int: the largest, 25 + 20 * 9 + 5 * (32767 + 32767) + 100, is far past
// the 16-bit counts it is made of.
constexpr int base_strength = 25;
constexpr int strength_per_weapon = 20;
constexpr int strength_per_soldier = 5;  // each mercenary, and each guard of the side
constexpr int take_over_bonus = 100;

// On a fast line the blows of a fight to the finish would scroll past unread.
constexpr double fast_line_baud = 9600;
constexpr std::chrono::seconds pause_between_exchanges{1};

struct Exchange {
    Markup<0> message;
    int own_damage;
    int opponent_damage;
};

constexpr std::array<Exchange, 8> exchanges = {{
    {"{red} You strike hard and fast. Great offensive! \n", 0, 10},
    {"{blue} The enemy army fights with all its forces inflicting much damage!\n", 10, 0},
    {"{red} Your strikes are effective! The enemy starts a retreat!\n", 0, 20},
    {"{green} You have to dig in! Incoming bombs are approaching!\n", 20, 0},
    {"{red} You launch a tremendous air strike! It is effective!\n", 0, 15},
    {"{cyan} You forces begin to fold! You are driven back!\n", 15, 0},
    {"{red} Your Army is awesome in combat! The enemy is staggered by your forces!\n", 0, 20},
    {"{blue} You are no match for the strength of the opposition! You falter!\n", 20, 0},
}};

constexpr std::array<int, 5> kill_awards = {500, 1000, 2000, 700, 100};

enum class BattleEnd { goes_on, won, lost };

struct Strengths {
    int own = 0;
    int opponent = 0;
};

// Occupant slots and aliases may differ in case and in blanks around the name.
bool names_soldier(std::string_view slot, std::string_view alias) {
    return upper_case(trim_both(slot)) == upper_case(trim_both(alias));
}

void remove_occupant(SectorRecord& sector, std::string_view alias) {
    for (auto& occupant : sector.occupants) {
        if (!occupant.blank() && names_soldier(occupant.trimmed(), alias)) {
            occupant = "";
        }
    }
}

int strength_of(const SoldierRecord& side, const SectorRecord& sector) {
    int strength =
        base_strength + strength_per_weapon * side.weapon + strength_per_soldier * side.mercenaries;
    if (same_alias(sector.guard_owner.trimmed(), side.alias)) {
        strength += strength_per_soldier * sector.guards;
    }
    return strength;
}

std::string own_alias(const Call& call) {
    return trim_trailing(call.records.soldier.alias);
}

std::string opponent_alias(const Call& call) {
    return trim_trailing(call.records.opponent.alias);
}

std::string choose_occupant(Call& call, const std::vector<std::string>& names) {
    for (;;) {
        print_markup(call, "{yellow} WHICH PERSON DO YOU WISH TO ENGAGE IN BATTLE? \n");
        for (std::size_t i = 0; i < names.size(); ++i) {
            print_markup(call, "{white} {}. {}\n", std::to_string(i + 1), names[i]);
        }
        print_markup(call, "{blue} => ");
        read_line(call);
        const double choice = read_number(call.line.input_line);
        if (call.line.input_line.size() <= 1 && choice >= 1 &&
            choice <= static_cast<double>(names.size())) {
            return names[static_cast<std::size_t>(choice) - 1];
        }
    }
}

// The game's words for a sector with nobody to fight in it.
void report_nobody_to_fight(Call& call) {
    print_markup(call, "\n{blue} THERE IS NO ONE ELSE HERE TO FIGHT!\n\n");
}

// The opponent's alias has gone from USER.DAT (the sysop deleted him).
void report_missing_opponent(Call& call) {
    print_markup(call, "\n{red} THAT SOLDIER IS NO LONGER IN THE WAR!\n\n");
}

bool battle_allowed(Call& call) {
    if (call.records.opponent.army == call.records.soldier.army) {
        print_markup(call,
                     "\n{green} You belong to the same army as they do! \n"
                     "{cyan} If you wish to fight them you will need to change armies!!\n\n");
        return false;
    }
    if (call.records.opponent.mercenaries > 0 && call.records.soldier.mercenaries == 0) {
        print_markup(call, "\n{red} You don't have any mercenaries and they do! Go get some!\n\n");
        return false;
    }
    return true;
}

bool confirmed(Call& call) {
    const OpponentCopy& opponent = call.records.opponent;
    print_markup(call,
                 "\n{blue} YOU WISH TO FIGHT: {cyan}{}\n"
                 "{cyan}                    Mercenaries = {cyan}{}\n"
                 "{cyan}                    Weapon = {cyan}{}\n"
                 "{cyan}                    Money  = {cyan}{}\n",
                 opponent.alias, number_text(opponent.mercenaries), weapon_name_of(opponent.weapon),
                 number_text(opponent.money));
    do {
        print_markup(call, "\n{white} (Y/N){yellow} => ");
        read_line(call);
    } while (call.line.input_line.size() > 1);
    return call.line.input_line == "Y";
}

// The battle's start, shown again whenever the menu gets an answer it does not know.
Strengths open_battle(Call& call, BattleMode mode) {
    const CurrentSoldier& soldier = call.records.soldier;
    const OpponentCopy& opponent = call.records.opponent;
    append_news(call, mode == BattleMode::fight
                          ? fight_news(call.today(), own_alias(call), opponent_alias(call))
                          : takeover_news(call.today(), own_alias(call), opponent_alias(call)));
    Strengths strengths{strength_of(soldier, call.records.sector),
                        strength_of(opponent, call.records.sector)};
    if (mode == BattleMode::take_over) {
        strengths.opponent += take_over_bonus;
    }
    print_markup(call,
                 "\n\n{red} The fight is On!!!\n\n\n"
                 "{blue} Weapon you own  = {cyan}{}\n"
                 "{blue} Weapon they own = {cyan}{}\n",
                 weapon_name_of(soldier.weapon), weapon_name_of(opponent.weapon));
    if (soldier.mercenaries < 1) {
        print_markup(call, "{cyan} You don't have any Mercenaries! \n");
    } else if (soldier.mercenaries > 1) {
        print_markup(call, "{cyan} You have {white}{}{cyan} Mercenaries!\n",
                     number_text(soldier.mercenaries));
    }
    print_markup(call, "{cyan} {cyan}{}{cyan} has {white}{}{cyan} Mercenaries!\n\n\n",
                 opponent.alias, number_text(opponent.mercenaries));
    return strengths;
}

// 1, 2 or 3; 0 for anything else.
int battle_menu_choice(Call& call) {
    print_markup(call,
                 "{yellow} What do you wish to do?\n"
                 "{white} 1. Attack or Continue Attack\n"
                 "{white} 2. Fight to Finish (Non-Stop Til theres a winner!)\n"
                 "{white} 3. Retreat (End Battle)\n"
                 "{yellow} => ");
    read_line(call);
    const double choice = read_number(call.line.input_line);
    if (call.line.input_line.size() > 1 || (choice != 1 && choice != 2 && choice != 3)) {
        return 0;
    }
    return static_cast<int>(choice);
}

// A side without mercenaries loses none; otherwise the loser loses x of them and the winner a
// quarter of x, for a roll x up to the side's count.
int mercenary_loss(Call& call, int mercenaries, bool winner) {
    if (mercenaries <= 0) {
        return 0;
    }
    const int roll = random_whole_number(call.platform.random, mercenaries);
    return winner ? roll / 4 : roll;
}

int kill_award(Call& call) {
    const int roll =
        random_whole_number(call.platform.random, static_cast<int>(kill_awards.size()));
    return kill_awards[static_cast<std::size_t>(roll - 1)];
}

void show_losses(Call& call, int own_loss, int opponent_loss) {
    print_markup(call,
                 "{blue} Mercenary Soldiers you lost  = {cyan}{}\n"
                 "{blue} Mercenary Soldiers they lost = {cyan}{}\n\n",
                 number_text(own_loss), number_text(opponent_loss));
}

void show_award(Call& call, std::string_view who, int award) {
    print_markup(call, "{blue}{}{cyan}{}{cyan} dollars for the kill!\n", who, number_text(award));
}

// The enterprise changes hands, its guards wiped out, unless another node took it over while the
// battle was fought: it is won only from the owner fought.
bool take_over_enterprise(Call& call) {
    return update_sector(call, call.records.soldier.sector, [&](SectorRecord& record) {
        if (!same_alias(record.industry_owner.trimmed(), call.records.opponent.alias)) {
            return false;
        }
        record.industry_owner = call.records.soldier.alias;
        record.guards = 0;
        record.guard_owner = "";
        return true;
    });
}

void announce_new_industry(Call& call) {
    print_markup(call, "{cyan} YOU NOW OWN A NEW INDUSTRY!!!\n");
}

// An enterprise whose owner has left the war (or that names none) has nobody to defend it and
// nobody to pay its guards: it is taken without a battle, and its owner's guards go home. Decided
// on the record as it stands: another node may have taken it meanwhile.
void take_abandoned_enterprise(Call& call, std::string_view owner) {
    const bool taken = update_sector(call, call.records.soldier.sector, [&](SectorRecord& record) {
        if (record.industry.trimmed() == "NONE" ||
            !same_alias(record.industry_owner.trimmed(), owner)) {
            return false;
        }
        record.industry_owner = call.records.soldier.alias;
        if (same_alias(record.guard_owner.trimmed(), owner)) {
            record.guards = 0;
            record.guard_owner = "";
        }
        return true;
    });
    if (taken) {
        call.records.soldier.industries += 1;
        append_news(call, abandoned_takeover_news(call.today(), own_alias(call), owner,
                                                  call.records.soldier.sector));
    }
    if (!owner.empty()) {
        report_missing_opponent(call);
    }
    if (taken) {
        announce_new_industry(call);
    }
}

// What the end of a battle changed, for the lines that tell it.
struct BattleResult {
    int own_loss = 0;
    int opponent_loss = 0;
    double money_taken = 0;
    int award = 0;
    bool new_industry = false;
};

// Both sides' mercenaries lost at the battle's end, the soldier's drawn first.
BattleResult mercenaries_lost(Call& call, bool won) {
    CurrentSoldier& soldier = call.records.soldier;
    OpponentCopy& opponent = call.records.opponent;
    BattleResult result;
    result.own_loss = mercenary_loss(call, soldier.mercenaries, won);
    result.opponent_loss = mercenary_loss(call, opponent.mercenaries, !won);
    soldier.mercenaries -= result.own_loss;
    opponent.mercenaries -= result.opponent_loss;
    return result;
}

// The battle's end is settled (both soldiers, the sector, the news, the roster) before a word of
// it is printed: a call that ends while it is told has stored the whole of it.
BattleResult settle_won(Call& call, BattleMode mode) {
    CurrentSoldier& soldier = call.records.soldier;
    OpponentCopy& opponent = call.records.opponent;
    BattleResult result = mercenaries_lost(call, true);
    result.money_taken = opponent.money;
    soldier.money += opponent.money;
    result.award = kill_award(call);
    soldier.money += result.award;
    remove_occupant(call.records.sector, opponent.alias);
    save_sector(call, soldier.sector);
    if (mode == BattleMode::take_over && take_over_enterprise(call)) {
        result.new_industry = true;
        soldier.industries += 1;
        // An owner the sysop's editor gave the enterprise may not have it counted.
        opponent.industries = std::max(opponent.industries - 1, 0);
    }
    opponent.money = 0;
    append_news(call,
                mode == BattleMode::fight
                    ? fight_won_news(own_alias(call), opponent_alias(call), result.money_taken,
                                     result.own_loss, result.opponent_loss)
                    : takeover_won_news(own_alias(call), opponent_alias(call), soldier.sector,
                                        result.own_loss, result.opponent_loss));
    sort_roster(call);
    store_current_soldier(call);
    store_opponent(call);
    return result;
}

void tell_won(Call& call, const BattleResult& result) {
    print_markup(call, "\n{red} YOU WIN !! {white}YOU HAVE DEFEATED THE OTHER ARMY!\n");
    print_line(call);
    show_losses(call, result.own_loss, result.opponent_loss);
    print_markup(call, "{blue} Money you took from them = {cyan}{}\n",
                 number_text(result.money_taken));
    show_award(call, " You are also awarded ", result.award);
    if (result.new_industry) {
        announce_new_industry(call);
    }
    show_sector(call);
}

BattleResult settle_lost(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    OpponentCopy& opponent = call.records.opponent;
    BattleResult result = mercenaries_lost(call, false);
    result.award = kill_award(call);
    opponent.money += result.award;
    result.money_taken = soldier.money;
    opponent.money += soldier.money;
    soldier.money = 0;
    append_news(call, battle_lost_news(own_alias(call), opponent_alias(call), result.money_taken,
                                       result.own_loss, result.opponent_loss));
    store_current_soldier(call);
    store_opponent(call);
    sort_roster(call);
    // The guards of the sector pay for the defeat, whoever owns them, as many as stand there now.
    update_sector(call, soldier.sector, [&](SectorRecord& record) {
        const int guards_left = record.guards - result.opponent_loss;
        if (guards_left <= 0) {
            record.guards = 0;
            record.guard_owner = "";
        } else {
            record.guards = static_cast<std::int16_t>(guards_left);
        }
        return true;
    });
    return result;
}

void tell_lost(Call& call, const BattleResult& result) {
    print_markup(call, "\n{red} YOU LOSE THE BATTLE!!!!\n");
    print_line(call);
    show_losses(call, result.own_loss, result.opponent_loss);
    show_award(call, " They are also awarded ", result.award);
    print_markup(call, "{blue} Money they took from you = {cyan}{}\n",
                 number_text(result.money_taken));
}

void retreat(Call& call, BattleMode mode) {
    append_news(call, retreat_news(own_alias(call)));
    store_current_soldier(call);
    store_opponent(call);
    if (mode == BattleMode::take_over) {
        update_sector(call, call.records.soldier.sector, [](SectorRecord& record) {
            if (record.guards <= 0) {
                record.guard_owner = "";
            }
            return true;
        });
    }
    print_line(call);
}

BattleEnd exchange_blows(Call& call, Strengths& strengths, BattleMode mode) {
    print_lines(call, 2);
    const int roll = random_whole_number(call.platform.random, static_cast<int>(exchanges.size()));
    const Exchange& blow = exchanges[static_cast<std::size_t>(roll - 1)];
    strengths.own -= blow.own_damage;
    strengths.opponent -= blow.opponent_damage;
    BattleEnd end = BattleEnd::goes_on;
    BattleResult result;
    if (strengths.own <= 0) {
        end = BattleEnd::lost;
        result = settle_lost(call);
    } else if (strengths.opponent <= 0) {
        end = BattleEnd::won;
        result = settle_won(call, mode);
    }
    print_markup(call, blow.message);
    print_line(call);
    if (end == BattleEnd::lost) {
        tell_lost(call, result);
    } else if (end == BattleEnd::won) {
        tell_won(call, result);
    }
    return end;
}

void fight_battle(Call& call, BattleMode mode) {
    for (;;) {
        Strengths strengths = open_battle(call, mode);
        int choice = battle_menu_choice(call);
        while (choice == 1) {
            if (exchange_blows(call, strengths, mode) != BattleEnd::goes_on) {
                return;
            }
            choice = battle_menu_choice(call);
        }
        if (choice == 2) {
            while (exchange_blows(call, strengths, mode) == BattleEnd::goes_on) {
                print_line(call);
                if (read_number(call.setup.baud_rate) >= fast_line_baud) {
                    pause_for(call, pause_between_exchanges);
                }
            }
            return;
        }
        if (choice == 3) {
            retreat(call, mode);
            return;
        }
    }
}

}  // namespace

AfterCommand fight_command(Call& call) {
    show_screen(call, screens::fight);
    clear_screen(call);
    call.records.soldier.turns -= 1;
    std::vector<std::string> names;
    for (const auto& occupant : call.records.sector.occupants) {
        if (!occupant.blank()) {
            names.emplace_back(occupant.trimmed());
        }
    }
    // A soldier whose caller plays him, or whom another battle holds, is not lying there.
    if (!names.empty()) {
        names = sleepers_among(call, names);
    }
    if (names.empty()) {
        report_nobody_to_fight(call);
        return AfterCommand::prompt;
    }
    const std::string name = names.size() == 1 ? names.front() : choose_occupant(call, names);
    engage_opponent(call, name, BattleMode::fight);
    return AfterCommand::prompt;
}

void engage_opponent(Call& call, std::string_view name, BattleMode mode) {
    // No soldier goes by no name, whatever a roster entry without an alias says. The opponent is
    // held from here to the battle's save: his caller cannot start a day on a copy of him that the
    // battle is about to change, nor another node fight him meanwhile.
    const HeldOpponent held = name.empty() ? HeldOpponent{} : hold_opponent(call, name);
    if (held.outcome == HeldOpponent::Outcome::not_asleep) {
        // His caller plays him, or another battle holds him: he is not there, and it costs the
        // attacker nothing.
        call.records.opponent = OpponentCopy{};
        report_nobody_to_fight(call);
        return;
    }
    if (held.outcome == HeldOpponent::Outcome::gone) {
        // Nothing of an earlier lookup may take part in a battle or be stored for this name.
        call.records.opponent = OpponentCopy{};
        if (mode == BattleMode::take_over) {
            take_abandoned_enterprise(call, name);
            return;
        }
        remove_occupant(call.records.sector, name);
        save_sector(call, call.records.soldier.sector);
        report_missing_opponent(call);
        return;
    }
    if (!battle_allowed(call) || !confirmed(call)) {
        return;
    }
    fight_battle(call, mode);
}

}  // namespace sandmyre
