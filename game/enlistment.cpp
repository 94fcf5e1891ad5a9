// The welcome, enlistment, the daily entry and the army menu.
#include "game/enlistment.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "door/close_door.h"
#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::size_t shortest_alias = 3;
constexpr std::size_t longest_alias = 20;
constexpr double starting_money = 50;

void greet_returning_soldier(Call& call) {
    print_markup(call, "\n{yellow} WELCOME BACK TO THE WAR {}!!!\n\n", call.records.soldier.alias);
    wait_for_enter(call);
}

bool wants_alias(Call& call) {
    print_markup(call,
                 "{yellow} YOU MUST BE A NEW SOLDIER SINCE YOUR NAME WAS NOT FOUND!\n"
                 "{yellow} WOULD YOU LIKE TO USE AN ALIAS"
                 "{blue} ({white}[{red}Y{white}]/{red}N{blue}){white}? ");
    read_line(call);
    return call.line.input_line != "N";
}

// Asks until the typed alias, the blanks at its ends removed, has a fitting length and can be
// stored.
std::string typed_alias(Call& call) {
    print_line(call);
    for (;;) {
        print_markup(call, "{white} What Alias do you wish to use{red}? ");
        read_line(call);
        std::string alias = alias_as_chosen(call.line.input_line);
        if (alias.size() > longest_alias) {
            print_markup(call, "{white} Tooooo long a name! Try again!\n\n");
        } else if (alias.size() < shortest_alias) {
            print_markup(call, "{white} Tooooo short a name! Try again!\n\n");
        } else if (alias.find('"') != std::string::npos) {
            // The roster file cannot carry a double quote.
            print_markup(call, "{white} No quotes in a name! Try again!\n\n");
        } else {
            return alias;
        }
    }
}

// The new soldier's entry takes the place of the first the roster holds under his name, and the
// others go: he has one entry. Without any, it joins the roster at its end.
void take_own_place(PlayerRoster& roster, const RosterEntry& entry) {
    std::vector<RosterEntry>& entries = roster.entries;
    const auto his = [&](const RosterEntry& held) { return held.real_name == entry.real_name; };
    const auto first = std::find_if(entries.begin(), entries.end(), his);
    if (first == entries.end()) {
        entries.push_back(entry);
        return;
    }
    // Only what follows the first is erased, so it stays where it is.
    entries.erase(std::remove_if(std::next(first), entries.end(), his), entries.end());
    *first = entry;
}

// The alias of the soldier of `real_name`, typed or his BBS name, settled: one that would pass for
// another soldier's is refused, whichever way it was chosen, and the question comes again.
std::string chosen_alias(Call& call, std::string_view real_name) {
    for (;;) {
        // A BBS name may be longer than the desert's fields: the alias is what they hold.
        std::string alias =
            wants_alias(call) ? typed_alias(call) : alias_as_chosen(call.setup.caller_name);
        if (claim_alias(call, alias, real_name)) {
            return alias;
        }
        print_markup(call, "\n{red} SORRY BUT THAT ALIAS IS ALREADY BEING USED!\n\n");
    }
}

}  // namespace

void welcome(Call& call) {
    show_screen(call, screens::welcome);
    clear_screen(call);
    print_markup(call,
                 "{red}                SANDMYRES!!!!! {white}THE TERROR CONTINUES!\n\n\n\n"
                 "{cyan} YOUR MOTHER TOLD YOU NOT TO SIGN UP BUT YOU DIDN'T LISTEN!\n\n"
                 "{white} YOU ARE NOW IN THE MIDDLE OF THE DESERT DODGING BULLETS!\n\n\n");
    if (!call.records.soldier.alias.empty()) {
        greet_returning_soldier(call);
    } else {
        enlist(call);
    }
    daily_entry(call);
}

void enlist(Call& call) {
    print_lines(call, 2);
    CurrentSoldier& soldier = call.records.soldier;
    // An entry of his without an alias is his own enlistment, left unfinished (by another program
    // or by hand): he enlists into it, under the name it holds, as a new soldier.
    const bool unfinished = !soldier.real_name.empty();
    const std::string real_name = unfinished ? soldier.real_name : call.setup.caller_name;
    const std::string alias = chosen_alias(call, real_name);
    soldier = CurrentSoldier{};
    soldier.alias = alias;
    soldier.real_name = real_name;
    soldier.money = starting_money;
    soldier.sector = 1;
    // The entry joins the roster only now, complete: a call that ends during the questions above
    // leaves no half-made entry behind.
    take_own_place(call.records.roster, roster_entry_for(soldier, call.today()));
    call.records.enlisted_unsaved = true;
    choose_army(call);
    print_line(call);
}

void choose_alias_again(Call& call) {
    call.records.soldier.alias = chosen_alias(call, call.records.soldier.real_name);
    if (RosterEntry* own = own_roster_entry(call)) {
        own->alias = call.records.soldier.alias;
    }
}

void daily_entry(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    if (call.today() == soldier.last_played) {
        print_markup(call,
                     "\n"
                     "{yellow}                                  SORRY!!!!\n"
                     "{white}                        You can only play this door\n"
                     "{white}                        once a day.\n\n"
                     "{red}                        SEE YOU AGAIN TOMORROW!\n\n\n");
        wait_for_enter(call);
        call.progress.exit_reason = ExitReason::played_today;
        close_door(call);
    }
    if (soldier.money <= 0) {
        soldier.money = starting_money;
    }
    soldier.turns = to_count(read_number(call.setup.daily_turns));
}

void choose_army(Call& call) {
    for (;;) {
        call.records.soldier.turns -= 1;
        print_markup(call,
                     "\n{white}                            DESERT FORCES\n"
                     "{red}                            ------------- \n");
        for (std::size_t i = 0; i < army_names.size(); ++i) {
            print_markup(call, "{yellow}                         {}. {}\n", std::to_string(i + 1),
                         army_names[i]);
        }
        print_markup(call, "\n\n{white}Which Military do you wish to be affiliated with? ");
        read_line(call);
        const std::string& answer = call.line.input_line;
        if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '5') {
            call.records.soldier.army = answer[0] - '0';
            if (RosterEntry* own = own_roster_entry(call)) {
                own->army = number_text(call.records.soldier.army);
            }
            return;
        }
    }
}

}  // namespace sandmyre
