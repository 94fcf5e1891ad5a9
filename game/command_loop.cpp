// command_loop, the table of commands, and the commands small enough to live here.
#include "game/command_loop.h"

#include <algorithm>
#include <array>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "game/bank.h"
#include "game/combat.h"
#include "game/depot.h"
#include "game/enlistment.h"
#include "game/league_screens.h"
#include "game/messages.h"
#include "game/officers_club.h"
#include "game/radar.h"
#include "game/sector_actions.h"
#include "game/sector_view.h"
#include "game/statistics.h"
#include "records/text.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

// A command that only shows or asks something, and leaves the soldier at the prompt.
template <void (*operation)(Call&)>
AfterCommand then_prompt(Call& call) {
    // The operation is a template argument rather than a parameter, so each use, such as
    // then_prompt<show_help>, is a plain function whose address fits Command::handler.
    operation(call);
    return AfterCommand::prompt;
}

// Draws the sector itself and then asks for the prompt; answering sector_view instead would make
// command_loop draw it a second time.
AfterCommand reprint_sector(Call& call) {
    call.view.reprint = true;
    show_sector(call);
    return AfterCommand::prompt;
}

AfterCommand instructions(Call& call) {
    show_screen(call, screens::instructions);
    clear_screen(call);
    show_text_file(call, instructions_file_name, MissingTextFile::is_an_error);
    return AfterCommand::prompt;
}

// Has no return statement because quit_game never returns; the AfterCommand result is there only
// to fit the handler's type in the table.
AfterCommand quit_command(Call& call) {
    quit_game(call);
}

// The sector's depot field is trimmed and upper-cased before the test, so "yes" with padding opens
// the shop, while "Y" or a blank field is refused.
AfterCommand shop_command(Call& call) {
    if (upper_case(call.records.sector.depot.trimmed()) != "YES") {
        print_markup(call, "\n{green} SORRY BUT THERE IS NO SUPPLY DEPOT IN THIS SECTOR!\n\n");
        return AfterCommand::sector_view;
    }
    show_screen(call, screens::depot);
    // The depot's menu takes a turn each time it is drawn, so the refusal above, which returns
    // before reaching it, takes none here.
    return supply_depot(call);
}

AfterCommand post_command(Call& call) {
    show_screen(call, screens::message);
    return post_message(call);
}

AfterCommand officers_gambling_hall(Call& call) {
    show_screen(call, screens::officers_club);
    officers_club(call);
    return AfterCommand::sector_view;
}

// Each letter must be unique, since the lookup stops at the first match. An entry without a third
// function leaves offered null.
constexpr std::array commands = {
    Command{"M", " M - <M>ove to another Desert Sector", move_command},
    Command{"P", " P - <P>ick Up Money/Weapon left in Sector", pick_up_command},
    Command{"F", " F - <F>ight Other Soldier", fight_command},
    Command{"Y", " Y - <Y>our Soldier Statistics", then_prompt<show_soldier_statistics>},
    Command{"B", " B - Set a Landmine to <B>low up next Soldier that enters sector",
            landmine_command},
    Command{"O", " O - Search for m<O>ney in fallen soldiers pockets", search_pockets_command},
    Command{"E", " E - Re-Open a destroyed <E>nterprise", reopen_enterprise_command},
    Command{"T", " T - <T>ry to take over an Enterprise", take_over_command},
    Command{"S", " S - <S>hop for Items in Silly Wazoo's Used Supply Depot", shop_command},
    Command{"W", " W - Deposit or <W>ithdraw from Swiss Bank Account", swiss_bank},
    Command{"C", " C - <C>hange the Army you are aligned with", then_prompt<choose_army>},
    Command{"R", " R - <R>eprint Current Desert Sector and Roads", reprint_sector},
    Command{"L", " L - <L>ist Statistics of All Soldiers", then_prompt<show_all_soldiers>},
    Command{"N", " N - Read Desert <N>ews OR Public Messages", read_news_or_messages},
    Command{"I", " I - <I>nstructions (Basic Training!)", instructions},
    Command{"Q", " Q - <Q>uit For the Day!", quit_command},
    Command{"G", " G - Leave Paid Mercenary Soldier(s) to <G>uard Sector/Industry", guard_command},
    Command{"D", " D - <D>irectional Radar Guideance", radar_command},
    Command{"A", " A - Post <A> Public Message to Another Soldier", post_command},
    Command{"H", " H - Enter the Officers Gambling <H>all", officers_gambling_hall},
    Command{"V", " V - <V>iew the League: Standings, News and Boards", league_screens, in_a_league},
    Command{"?", "", then_prompt<show_help>},
};

void show_prompt(Call& call) {
    print_markup(call, "\n{white} Your Command {red}({cyan}?{white} for Help{red}){red} => ");
}

// The null test has to come first: most entries have no offered function to call.
bool is_offered(Call& call, const Command& command) {
    return command.offered == nullptr || command.offered(call);
}

// The whole line must equal the letter, so "MM" or an empty line finds nothing. A command not
// offered on this board gives the same nullptr as an unknown letter.
const Command* command_for(Call& call, std::string_view input) {
    const auto* const found =
        std::find_if(commands.begin(), commands.end(),
                     [&](const Command& command) { return command.letter == input; });
    // The end test guards the dereference in is_offered, which must not run when nothing was
    // found.
    return found == commands.end() || !is_offered(call, *found) ? nullptr : &*found;
}

}  // namespace

// The span covers the whole table, including commands not offered to the current call; a reader
// has to check offered itself.
std::span<const Command> command_table() {
    return commands;
}

// The outer loop draws the sector, the inner one repeats the prompt. "Y" shows statistics and
// prompts again; "S" in a sector without a depot prints its refusal, answers sector_view and so
// breaks out to a fresh view.
void command_loop(Call& call) {
    for (;;) {
        call.progress.phase = CallPhase::in_desert;
        show_sector(call);
        for (;;) {
            show_prompt(call);
            read_line(call);
            // The pointer leads into the table, not into input_line, so it stays valid when a
            // handler reads further replies into that same line.
            const Command* command = command_for(call, call.line.input_line);
            // An unknown command is passed over without a message and the prompt simply comes
            // again.
            if (command != nullptr && command->handler(call) == AfterCommand::sector_view) {
                break;
            }
        }
    }
}

void show_help(Call& call) {
    print_line(call);
    for (const Command& command : commands) {
        if (!command.help_line.empty() && is_offered(call, command)) {
            print_markup(call, "{cyan}{}\n", command.help_line);
        }
    }
}

void quit_game(Call& call) {
    // Before the first sector view of the call (a time limit during the welcome) there is no
    // sector record in memory to park the soldier in, only one that would overwrite a sector.
    if (call.progress.phase == CallPhase::in_desert) {
        // Parking must come before game_complete, which does not return.
        park_soldier(call);
    }
    show_screen(call, screens::game_complete);
    game_complete(call);
}

}  // namespace sandmyre
