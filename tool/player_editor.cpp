// The player editor. The roster is held as the file's own bytes, entry by entry (game_files), so
// that a deletion takes out the deleted soldier's line and leaves every other byte as it was. The
// editor takes the whole file, however many entries a hand-edited roster holds.
#include "tool/player_editor.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_model.h"
#include "records/number_text.h"
#include "tool/game_files.h"

namespace sandmyre {

namespace {

constexpr int listing_page_lines = 21;

void wait_for_enter(ToolConsole& console, std::string_view prompt) {
    console.console_input(prompt, InputKind::text, true);
}

void list_players(ToolConsole& console, const std::vector<RosterFileEntry>& entries) {
    console.clear_screen();
    console.set_colour(pc_colour::bright_white);
    print_listing_header(console);
    int list_line_count = 0;
    for (std::size_t place = 1; place <= entries.size(); ++place) {
        const RosterEntry& entry = entries[place - 1].entry;
        ++list_line_count;
        console.print(listing_line(place, entry));
        if (list_line_count % listing_page_lines == 0) {
            wait_for_enter(console, "PRESS <ENTER> TO CONTINUE");
            console.clear_screen();
            print_listing_header(console);
        }
    }
    console.empty_line();
    wait_for_enter(console, "PRESS <ENTER> TO CONTINUE");
}

void show_delete_screen(ToolConsole& console) {
    console.clear_screen();
    console.set_colour(pc_colour::yellow);
    console.empty_line();
    console.set_colour(pc_colour::light_green);
    console.print("                   SANDMYRE PLAYER DELETE");
    console.set_colour(pc_colour::bright_white);
    console.print("                  ________________________");
    console.empty_line();
    console.empty_line();
    console.print("WHICH PLAYER # DO YOU WISH TO DELETE (? TO LIST PLAYERS - E TO EXIT)");
}

void refuse(ToolConsole& console, std::string_view message) {
    console.empty_line();
    console.print(message);
    console.empty_line();
    wait_for_enter(console, "PRESS <ENTER> TO CONTINUE!");
}

// The place (from 1) of the soldier the sysop has chosen and confirmed, or nothing when he leaves.
std::optional<std::size_t> choose_player(ToolConsole& console, const RosterText& roster) {
    for (;;) {
        show_delete_screen(console);
        const ConsoleReply typed = console.console_input("==>", InputKind::text, true);
        const std::string& reply = typed.text;
        if (reply == "?") {
            list_players(console, roster.entries);
            continue;
        }
        if (is_letter(reply, 'E')) {
            return std::nullopt;
        }
        // The test against the number of soldiers comes first, so an empty roster answers
        // every number from 1 up with it.
        const double number = read_number(reply);
        if (number > static_cast<double>(roster.entries.size())) {
            refuse(console, "SORRY NO PLAYER THAT HIGH!");
            continue;
        }
        if (number < 1) {
            refuse(console, "NO A PROPER CHOICE!");
            continue;
        }
        const auto place = static_cast<std::size_t>(round_half_even(number));
        if (confirm_deletion(console, roster.entries[place - 1].entry)) {
            return place;
        }
    }
}

// The lines tell of the roster as the deletion found it: calls may have stored since the listing.
void delete_player(ToolConsole& console, const GameDirectory& directory, const RosterText& listed,
                   std::size_t place) {
    const SoldierRemoval removal = remove_soldier(directory, listed, place);
    if (removal.awake) {
        console.empty_line();
        console.set_colour(pc_colour::light_red);
        console.print(listed.entries[place - 1].entry.alias + " " + std::string(awake_notice));
        console.empty_line();
        wait_for_enter(console, " PRESS <ENTER> TO CONTINUE!");
        return;
    }
    const std::vector<RosterFileEntry>& entries = removal.roster.entries;
    for (std::size_t other = 1; other <= entries.size(); ++other) {
        const std::string& alias = entries[other - 1].entry.alias;
        console.print(other == removal.place ? " *** DELETING " + alias : "RE-WRITING " + alias);
    }
    console.empty_line();
    console.set_colour(pc_colour::light_red);
    console.print(deletion_notice(listed.entries[place - 1].entry));
    console.empty_line();
    console.empty_line();
    wait_for_enter(console, " PRESS <ENTER> TO CONTINUE!");
}

}  // namespace

void print_listing_header(ToolConsole& console) {
    console.print("  #      DATE     PLAYER");
    console.print("___________________________________________");
}

std::string listing_line(std::size_t place, const RosterEntry& entry) {
    std::string number = std::to_string(place);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
    return number + "  " + entry.last_played + "    " + entry.alias;
}

bool confirm_deletion(ToolConsole& console, const RosterEntry& entry) {
    console.empty_line();
    console.print("YOU WISH TO DELETE:  " + entry.alias);
    console.print("REAL NAME: " + entry.real_name);
    console.print("LAST PLAYED : " + entry.last_played);
    return is_letter(console.console_input("(Y OR N) ===>", InputKind::text, true).text, 'Y');
}

std::string deletion_notice(const RosterEntry& entry) {
    return entry.alias + " " + "WAS DELETED!";
}

void player_editor(ToolConsole& console, const GameDirectory& directory) {
    for (;;) {
        const RosterText roster = load_roster_text(directory);
        const std::optional<std::size_t> place = choose_player(console, roster);
        if (!place) {
            console.clear_screen();
            return;
        }
        delete_player(console, directory, roster, *place);
    }
}

}  // namespace sandmyre
