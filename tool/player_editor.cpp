// The player editor. The roster is held as the file's own bytes, entry by entry, so that a
// deletion takes out the deleted soldier's line and leaves every other byte as it was, fields the
// tool never looks at included; the new file replaces the old one atomically. The deletion is
// made under the roster's lock on the file as it is then, so that what calls in progress saved
// since the listing survives. The editor takes the whole file, however many entries a hand-edited
// roster holds.
#include "tool/player_editor.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/door_error.h"
#include "platform/screen_model.h"
#include "records/number_text.h"
#include "records/roster.h"
#include "records/roster_file.h"

namespace sandmyre {

namespace {

constexpr int listing_page_lines = 21;

// USER.DAT as read: its entries with the bytes of each, and whatever follows the last entry.
struct RosterText {
    std::vector<RosterFileEntry> entries;
    std::string tail;
};

RosterText roster_text_of(std::string_view bytes) {
    RosterText roster;
    roster.entries = read_roster_file(bytes);
    std::size_t entry_bytes = 0;
    for (const RosterFileEntry& entry : roster.entries) {
        entry_bytes += entry.source.size();
    }
    roster.tail = bytes.substr(entry_bytes);
    return roster;
}

// Where the soldier chosen from a listing stands in the roster as it is now: the entry of his
// real name and alias, at his old place when he is still there. Nothing when he has gone.
std::optional<std::size_t> place_now(const RosterText& now, const RosterEntry& chosen,
                                     std::size_t old_place) {
    const auto is_chosen = [&](std::size_t index) {
        const RosterEntry& entry = now.entries[index].entry;
        return entry.real_name == chosen.real_name && entry.alias == chosen.alias;
    };
    if (old_place <= now.entries.size() && is_chosen(old_place - 1)) {
        return old_place - 1;
    }
    for (std::size_t index = 0; index < now.entries.size(); ++index) {
        if (is_chosen(index)) {
            return index;
        }
    }
    return std::nullopt;
}

// True when the bytes hold exactly the entries [first, end) of the roster.
bool holds_exactly(std::string_view bytes, const std::vector<RosterFileEntry>& entries,
                   std::size_t first, std::size_t end) {
    try {
        const std::vector<RosterFileEntry> parsed = read_roster_file(bytes);
        return std::equal(parsed.begin(), parsed.end(), entries.begin() + first,
                          entries.begin() + end,
                          [](const RosterFileEntry& read, const RosterFileEntry& held) {
                              return read.entry == held.entry;
                          });
    } catch (const DoorError&) {
        return false;
    }
}

// The file without one entry. Entries are taken in groups whose bytes hold just them: normally
// one line each, but a hand-edited file may run entries into one line. Groups without the deleted
// entry are kept byte for byte; the rest of the deleted entry's group is written anew, line by
// line, so that no field of it is lost or left behind.
std::string roster_without(const RosterText& roster, std::size_t deleted) {
    const std::vector<RosterFileEntry>& entries = roster.entries;
    std::string bytes;
    std::size_t first = 0;
    while (first < entries.size()) {
        std::string group;
        std::size_t end = first;
        do {
            group += entries[end++].source;
        } while (end < entries.size() && !holds_exactly(group, entries, first, end));
        if (deleted < first || deleted >= end) {
            bytes += group;
        } else {
            for (std::size_t index = first; index < end; ++index) {
                if (index != deleted) {
                    bytes += roster_line(entries[index].entry);
                }
            }
        }
        first = end;
    }
    return bytes + roster.tail;
}

// A reply of one letter, in either case.
bool is_letter(std::string_view reply, char capital) {
    return reply.size() == 1 && (reply[0] == capital || reply[0] == capital - 'A' + 'a');
}

void wait_for_enter(ToolConsole& console, std::string_view prompt) {
    console.console_input(prompt, InputKind::text, true);
}

void print_listing_header(ToolConsole& console) {
    console.print("  #      DATE     PLAYER");
    console.print("___________________________________________");
}

std::string place_text(std::size_t place) {
    std::string text = std::to_string(place);
    return std::string(text.size() < 3 ? 3 - text.size() : 0, ' ') + text;
}

void list_players(ToolConsole& console, const std::vector<RosterFileEntry>& entries) {
    console.clear_screen();
    console.set_colour(pc_colour::bright_white);
    print_listing_header(console);
    int list_line_count = 0;
    for (std::size_t place = 1; place <= entries.size(); ++place) {
        const RosterEntry& entry = entries[place - 1].entry;
        ++list_line_count;
        console.print(place_text(place) + "  " + entry.last_played + "    " + entry.alias);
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
        const RosterEntry& entry = roster.entries[place - 1].entry;
        console.empty_line();
        console.print("YOU WISH TO DELETE:  " + entry.alias);
        console.print("REAL NAME: " + entry.real_name);
        console.print("LAST PLAYED : " + entry.last_played);
        if (is_letter(console.console_input("(Y OR N) ===>", InputKind::text, true).text, 'Y')) {
            return place;
        }
    }
}

void delete_player(ToolConsole& console, const GameDirectory& directory, const RosterEntry& chosen,
                   std::size_t place) {
    RosterText now;
    std::optional<std::size_t> deleted;
    rewrite_roster(directory, [&](std::string_view bytes) -> std::optional<std::string> {
        now = roster_text_of(bytes);
        deleted = place_now(now, chosen, place);
        if (!deleted) {
            return std::nullopt;
        }
        return roster_without(now, *deleted);
    });
    for (std::size_t index = 0; index < now.entries.size(); ++index) {
        const std::string& alias = now.entries[index].entry.alias;
        console.print(index == deleted ? " *** DELETING " + alias : "RE-WRITING " + alias);
    }
    console.empty_line();
    console.set_colour(pc_colour::light_red);
    console.print(chosen.alias + " " + "WAS DELETED!");
    console.empty_line();
    console.empty_line();
    wait_for_enter(console, " PRESS <ENTER> TO CONTINUE!");
}

}  // namespace

void player_editor(ToolConsole& console, const GameDirectory& directory) {
    for (;;) {
        const RosterText roster =
            roster_text_of(directory.read(roster_file_name, roster_size_limit));
        const std::optional<std::size_t> place = choose_player(console, roster);
        if (!place) {
            console.clear_screen();
            return;
        }
        delete_player(console, directory, roster.entries[*place - 1].entry, *place);
    }
}

}  // namespace sandmyre
