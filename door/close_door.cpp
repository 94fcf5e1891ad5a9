// close_door: the common end of every call.
#include "door/close_door.h"

#include "door/caller_output.h"
#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/output.h"

namespace sandmyre {

namespace {

// The day is saved before the line that says so: a hang-up while it is printed ends the closing
// there. Only an alias another soldier took meanwhile waits for the line, to be settled after it.
void store_records(Call& call) {
    store_current_soldier(call);
    sort_roster(call);
    const bool saved = save_roster_quietly(call);
    print_markup(call, "\n{white}                         Updating Records...\n");
    if (!saved) {
        save_roster(call);
    }
}

void offer_scores(Call& call) {
    print_markup(call, "\n{white}     Do you wish to see the score's (Y) / N : ");
    read_line(call);
    if (call.line.input_line != "N") {
        call.hooks.show_scores(call);
        return;
    }
    print_markup(call, "\n{white}     See you later...\n\n");
}

}  // namespace

void show_closing_lines(Call& call, std::string_view indent, Colour bbs_name_colour) {
    print_in_colour(call, std::string(indent) + "Closing the ", Colour::white);
    print_in_colour(call, "Door and Returning to ", Colour::white);
    print_in_colour(call, call.setup.bbs_name, bbs_name_colour);
    print_line(call);
    print_in_colour(call, std::string(indent) + "Please Wait...", Colour::white);
    print_line(call);
    print_in_colour(call, Colour::white);
    print_line(call);
}

void close_door(Call& call) {
    const bool first_entry = call.progress.phase != CallPhase::closing;
    call.progress.phase = CallPhase::closing;
    const Ending& ending = ending_of(call.progress.exit_reason);
    if (first_entry && ending.stores_records) {
        store_records(call);
        if (ending.offers_scores) {
            offer_scores(call);
        }
    }
    // His day is stored or never will be: the soldier sleeps again, whatever the program does next.
    call.records.presence.reset();
    if (first_entry) {
        // Once per call: a power cut can then lose no more than the call in progress.
        flush_records(call);
    }
    print_line(call);
    show_closing_lines(call, "     ", Colour::red);
    finish_output(call);
    if (!call.setup.local_mode && call.line.port_opened) {
        call.line.serial->close();
    }
    call.platform.console.present();
    throw CallEnded{};
}

}  // namespace sandmyre
