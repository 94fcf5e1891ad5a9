// list, show and delete: the player editor's listing and deletion by name, for scripts. A name is
// found as the game finds an alias: case and trailing blanks ignored.
#include <stdexcept>
#include <string>
#include <vector>

#include "records/text.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/json_text.h"
#include "tool/player_editor.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// The place (from 1) of the one soldier of that alias. None, or several, is a refusal (status 1,
// as for a file that cannot be used): a deletion must never pick one of two soldiers by chance.
std::size_t place_of(const RosterText& roster, std::string_view alias) {
    std::vector<std::size_t> places;
    for (std::size_t place = 1; place <= roster.entries.size(); ++place) {
        if (same_alias(roster.entries[place - 1].entry.alias, alias)) {
            places.push_back(place);
        }
    }
    if (places.empty()) {
        throw std::runtime_error("no soldier is called '" + std::string(alias) + "'");
    }
    if (places.size() > 1) {
        throw std::runtime_error(std::to_string(places.size()) + " soldiers are called '" +
                                 std::string(alias) + "'; `sandtool list` shows their places");
    }
    return places.front();
}

// The soldier the command line names, once its options are taken.
struct NamedSoldier {
    RosterText roster;
    std::size_t place = 0;

    const RosterEntry& entry() const { return roster.entries[place - 1].entry; }
};

NamedSoldier named_soldier(Arguments& arguments, CommandContext& context) {
    const std::optional<std::string> alias = arguments.take_operand();
    if (!alias) {
        throw UsageError{"which soldier? give his alias"};
    }
    arguments.finish();
    NamedSoldier named{load_roster_text(context.directory), 0};
    // Typed in UTF-8, stored in CP437.
    named.place = place_of(named.roster, cp437_of_utf8(*alias));
    return named;
}

}  // namespace

int list_command(Arguments& arguments, CommandContext& context) {
    const bool json = arguments.take_flag("--json");
    arguments.finish();
    const RosterText roster = load_roster_text(context.directory);
    if (json) {
        std::vector<std::string> items;
        for (std::size_t place = 1; place <= roster.entries.size(); ++place) {
            items.push_back(soldier_json(place, roster.entries[place - 1].entry));
        }
        context.output << json_array(items);
        return 0;
    }
    ToolConsole console(context.input, context.output);
    print_listing_header(console);
    for (std::size_t place = 1; place <= roster.entries.size(); ++place) {
        console.print(listing_line(place, roster.entries[place - 1].entry));
    }
    return 0;
}

int show_command(Arguments& arguments, CommandContext& context) {
    const bool json = arguments.take_flag("--json");
    const NamedSoldier named = named_soldier(arguments, context);
    const std::size_t place = named.place;
    const RosterEntry& entry = named.entry();
    if (json) {
        context.output << soldier_json(place, entry) << '\n';
        return 0;
    }
    ToolConsole console(context.input, context.output);
    auto print_field = [&console](std::string_view name, const std::string& value) {
        console.print(std::string(name) + std::string(15 - name.size(), ' ') + value);
    };
    print_field("place", std::to_string(place));
    for (const RosterField& field : roster_fields) {
        print_field(field.name, entry.*field.text);
    }
    print_field("mission_level", std::to_string(mission_level_of(entry)));
    return 0;
}

int delete_command(Arguments& arguments, CommandContext& context) {
    const bool confirmed = arguments.take_flag("--yes");
    const NamedSoldier named = named_soldier(arguments, context);
    const RosterEntry& entry = named.entry();
    ToolConsole console(context.input, context.output);
    if (!confirmed) {
        if (!context.input_is_terminal) {
            context.errors << "sandtool: delete: standard input is not a terminal to ask on; "
                              "give --yes to delete without asking\n";
            return 1;
        }
        bool yes = false;
        try {
            yes = confirm_deletion(console, entry);
        } catch (const InputEnded&) {
            console.empty_line();
        }
        if (!yes) {
            context.errors << "sandtool: delete: nothing deleted\n";
            return 1;
        }
    }
    if (remove_soldier(context.directory, named.roster, named.place).awake) {
        context.errors << "sandtool: delete: " << harmless_text(entry.alias) << " " << awake_notice
                       << '\n';
        return 1;
    }
    console.print(deletion_notice(entry));
    return 0;
}

}  // namespace sandmyre
