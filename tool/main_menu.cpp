// The main menu. The reply is text that is also read as a number: only a number from 1 to 3 is a
// choice, and of those only "1" and "3" typed exactly are the desert editor and the end, so that
// anything else in range ("2", "2.5", "1.0") is the player editor.
#include "tool/main_menu.h"

#include "platform/screen_model.h"
#include "records/number_text.h"
#include "tool/desert_editor.h"
#include "tool/player_editor.h"

namespace sandmyre {

namespace {

void show_main_menu(ToolConsole& console) {
    console.clear_screen();
    for (int line = 0; line < 5; ++line) {
        console.empty_line();
    }
    console.set_colour(pc_colour::light_red);
    console.print("                              SANDMYRE TOOLS!");
    console.set_colour(pc_colour::bright_white);
    console.print("                             -----------------");
    console.empty_line();
    console.empty_line();
    console.set_colour(pc_colour::light_cyan);
    console.print("                           1. DESERT EDITOR");
    console.print("                           2. PLAYER EDITOR");
    console.print("                           3. EXIT");
}

}  // namespace

void tool_main_menu(ToolConsole& console, const GameDirectory& directory) {
    for (;;) {
        show_main_menu(console);
        const std::string choice =
            console.console_input("                           ==>", InputKind::text, false).text;
        const double number = read_number(choice);
        if (number > 3 || number < 1) {
            continue;
        }
        if (choice == "3") {
            console.clear_screen();
            return;
        }
        if (choice == "1") {
            if (desert_editor(console, directory) == DesertEditorExit::end_program) {
                return;
            }
        } else {
            player_editor(console, directory);
        }
    }
}

}  // namespace sandmyre
