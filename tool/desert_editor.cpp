// The desert editor: a caution screen, then the maintenance menu, which opens the desert for
// viewing sector after sector or for editing one sector. Records are read and written by the
// number typed, never checked: keeping the desert consistent is the sysop's business.
#include "tool/desert_editor.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/door_error.h"
#include "platform/screen_model.h"
#include "records/desert.h"
#include "records/number_text.h"
#include "records/sector_merge.h"
#include "records/text.h"
#include "tool/game_files.h"
#include "tool/sector_fields.h"

namespace sandmyre {

namespace {

std::string ask_text(ToolConsole& console, std::string_view prompt) {
    return console.console_input(prompt, InputKind::text, false).text;
}

// A record field the editor asks for, and its prompt.
struct FieldPrompt {
    std::string_view field_name;
    std::string_view prompt;
};

// One line of the record display and the fields that editing it asks for, in turn.
struct EditorField {
    std::string_view label;
    std::vector<FieldPrompt> prompts;
    // How the line shows the record; nothing: the one field as sector_fields shows it.
    std::string (*value)(const SectorRecord& record) = nullptr;
};

std::string joined_paths(const SectorRecord& record) {
    std::string paths;
    for (std::int16_t path : record.paths) {
        paths += (paths.empty() ? "" : ",") + number_text(path);
    }
    return paths;
}

std::string joined_occupants(const SectorRecord& record) {
    std::string occupants;
    for (const FixedText<30>& occupant : record.occupants) {
        occupants += (occupants.empty() ? "" : ", ") + trim_both(occupant.padded());
    }
    return occupants;
}

// The editor's fifteen fields, numbered from 1 in this order.
const std::array<EditorField, 15> editor_fields = {{
    {"        1.   LAST SOLIDER HERE: ", {{"last_soldier", "         NEW LAST SOLDIER? "}}},
    {"        2.   DESERT PATH(S) = ",
     {{"path1", "         NEW PATH1 "},
      {"path2", "         NEW PATH2 "},
      {"path3", "         NEW PATH3 "},
      {"path4", "         NEW PATH4 "}},
     joined_paths},
    {"        3.   WEAPON HERE = ", {{"weapon_here", "         NEW WEAPON? "}}},
    {"        4.   GAS OR SCUD HERE  = ", {{"hazard", "         NEW GAS OR SCUD? "}}},
    {"        5.   MONEY ABANDONED   = ", {{"money_here", "         NEW MONEY? "}}},
    {"        6.   SUPPLY DEPOT   = ", {{"depot", "         NEW DEPOT? "}}},
    {"        7.   OTHERS SOLDIERS = ",
     {{"occupant1", "         NEW OTHER SOLDIER #1? "},
      {"occupant2", "         NEW OTHER SOLDIER #2? "},
      {"occupant3", "         NEW OTHER SOLDIER #3? "}},
     joined_occupants},
    {"        8.   LANDMINE HERE = ", {{"landmine", "         LANDMINE HERE? "}}},
    {"        9.   WHO PLACED THE LANDMINE : ",
     {{"landmine_owner", "         WHO OWNS LANDMINE? "}}},
    {"       10.   DESERT INDUSTRY: ", {{"industry", "         DESERT INDUSTRY? "}}},
    {"       11.   OWNER OF INDUSTRY: ", {{"industry_owner", "         OWNER OF INDUSTRY? "}}},
    {"       12.   # OF MERCENARIES GUARDING SECTOR : ",
     {{"guards", "         # OF MERCENARIES GUARDING? "}}},
    {"       13.   WHO MERCENARIES BELONG TO: ",
     {{"guard_owner", "         WHO OWNS THE MERCENARIES? "}}},
    {"       14.   ARMY MERCENARIES BELONG TO: ",
     {{"guard_army", "         ARMY MERCENTARIES BELONG TO: "}}},
    {"       15.   DESERT SECTOR NUMBER : ",
     {{"sector_no", "         NEW SECTOR # (BE CAREFUL!): "}}},
}};

const SectorField& field_named(std::string_view name) {
    const SectorField* field = sector_field_named(name);
    assert(field != nullptr);
    return *field;
}

std::string shown_value(const EditorField& line, const SectorRecord& record) {
    return line.value != nullptr ? line.value(record)
                                 : field_named(line.prompts.front().field_name).shown(record);
}

void edit_field(ToolConsole& console, const EditorField& line, SectorRecord& record) {
    for (const FieldPrompt& asked : line.prompts) {
        const SectorField& field = field_named(asked.field_name);
        field.assign(record, console.console_input(asked.prompt, field.kind, false));
    }
}

void caution_screen(ToolConsole& console) {
    console.clear_screen();
    console.set_colour(pc_colour::light_red);
    console.empty_line();
    console.print("                              DESERT EDITOR");
    console.print("                              -------------");
    console.empty_line();
    console.empty_line();
    console.set_colour(pc_colour::yellow);
    console.print("                                CAUTION!!");
    console.set_colour(pc_colour::light_cyan);
    console.empty_line();
    console.print("  THIS PROGRAM WILL ALLOW YOU TO VIEW OR ALTER THE PLAY AREA OF SANDMYRES.");
    console.print("  USE OF THIS PROGRAM CAN NEGATIVELY IMPACT ON THE GAME PLAY OF SANDMYRES!");
    console.print("  I WOULD RECOMMEND NOT USING THIS UNLESS ABSOLUTLY NEEDED.  ALSO CAREFUL");
    console.print("  ADHERENCE TO THE INSTRUCTIONS THAT CAME WITH THE GAME IS NEEDED.");
    console.empty_line();
    console.empty_line();
    console.set_colour(pc_colour::light_blue);
    console.empty_line();
    ask_text(console, "                         <PRESS ENTER TO CONTINUE>");
}

std::string maintenance_menu(ToolConsole& console) {
    console.clear_screen();
    console.set_colour(pc_colour::yellow);
    console.empty_line();
    console.empty_line();
    console.print("                          SANDMYRE MAINTENANCE MENU");
    console.print("                          -------------------------");
    console.empty_line();
    console.print("                             1.  VIEW DESERT                     ");
    console.print("                             2.  EDIT DESERT");
    console.print("                             3.  QUIT PROGRAM");
    console.empty_line();
    return ask_text(console, "                                    => ");
}

// The desert, or nothing when there is none to edit: a missing file or one of fewer than 1000
// sectors is reported here, and never created or grown. Other errors end the tool.
std::optional<DesertFile> open_desert_or_say(ToolConsole& console, const GameDirectory& directory) {
    try {
        return open_desert(directory);
    } catch (const DoorError& error) {
        if (error.number() == error_number::file_not_found) {
            console.print(" THERE IS NO SANDMYRE.DAT IN THIS DIRECTORY!");
        } else if (error.number() == error_number::input_past_end) {
            console.print(" SANDMYRE.DAT HOLDS FEWER THAN 1000 SECTORS!");
        } else {
            throw;
        }
    }
    console.empty_line();
    ask_text(console, "                <PRESS ENTER TO CONTINUE>");
    return std::nullopt;
}

void show_record(ToolConsole& console, const SectorRecord& record) {
    console.clear_screen();
    print_record(console, record);
}

// Edits the record until the sysop wants no more, writing it back after every choice. What he
// changed is merged into the record as the file holds it then, so that a call in progress keeps
// what it wrote to the other fields.
void edit_record(ToolConsole& console, DesertFile& desert, int record_number,
                 SectorRecord& record) {
    SectorRecord loaded = record;
    for (;;) {
        console.empty_line();
        console.empty_line();
        const std::string choice = ask_text(console, "         EDIT WHICH FIELD (1 - 6) => ");
        for (std::size_t number = 1; number <= editor_fields.size(); ++number) {
            if (choice == std::to_string(number)) {
                edit_field(console, editor_fields[number - 1], record);
            }
        }
        update_sector(desert, record_number, [&](SectorRecord& stored) {
            stored = merged_sector(loaded, record, stored);
            record = stored;
            loaded = stored;
            return true;
        });
        console.empty_line();
        const std::string more =
            ask_text(console, "DO YOU WISH TO EDIT MORE IN THIS DESERT? (Y/N) => ");
        if (more != "Y" && more != "y") {
            return;
        }
        show_record(console, record);
    }
}

// The sector prompt, again and again, until the sysop leaves for the maintenance menu.
void visit_desert(ToolConsole& console, DesertFile& desert, bool edit_mode) {
    for (;;) {
        console.print(" ENTER THE DESERT TO VIEW (1 TO 1000)");
        const double number =
            console.console_input(" ==> ", InputKind::floating_point, true).number;
        if (number == 0) {
            return;
        }
        const int record_number = sector_number_typed(number);
        if (record_number == 0) {
            console.empty_line();
            console.print(" NOT A PROPER SELECTION!");
            return;
        }
        SectorRecord record = desert.read(record_number);
        show_record(console, record);
        if (edit_mode) {
            edit_record(console, desert, record_number, record);
            return;
        }
        console.empty_line();
        console.empty_line();
        ask_text(console, "                <PRESS ENTER TO CONTINUE>");
        console.clear_screen();
    }
}

}  // namespace

void print_record(ToolConsole& console, const SectorRecord& record) {
    console.empty_line();
    console.empty_line();
    console.print("        CELL #" + number_text(record.sector_no));
    console.empty_line();
    for (const EditorField& line : editor_fields) {
        console.print(std::string(line.label) + shown_value(line, record));
    }
}

DesertEditorExit desert_editor(ToolConsole& console, const GameDirectory& directory) {
    caution_screen(console);
    for (;;) {
        const std::string choice = maintenance_menu(console);
        if (choice == "3") {
            return DesertEditorExit::end_program;
        }
        if (choice != "1" && choice != "2") {
            return DesertEditorExit::back_to_main_menu;
        }
        console.clear_screen();
        std::optional<DesertFile> desert = open_desert_or_say(console, directory);
        if (!desert) {
            return DesertEditorExit::back_to_main_menu;
        }
        visit_desert(console, *desert, choice == "2");
    }
}

}  // namespace sandmyre
