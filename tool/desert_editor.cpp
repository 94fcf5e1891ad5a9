// The desert editor: a caution screen, then the maintenance menu, which opens the desert for
// viewing sector after sector or for editing one sector. Records are read and written by the
// number typed, never checked: keeping the desert consistent is the sysop's business.
#include "tool/desert_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/door_error.h"
#include "platform/screen_model.h"
#include "records/desert.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

std::string ask_text(ToolConsole& console, std::string_view prompt) {
    return console.console_input(prompt, InputKind::text, false).text;
}

std::int16_t ask_whole_number(ToolConsole& console, std::string_view prompt) {
    return static_cast<std::int16_t>(
        console.console_input(prompt, InputKind::whole_number, false).number);
}

// One line of the record display and what editing it asks.
struct EditorField {
    std::string_view label;
    std::string (*value)(const SectorRecord& record);
    void (*edit)(ToolConsole& console, SectorRecord& record);
};

// The editor's fifteen fields, numbered from 1 in this order.
const std::array<EditorField, 15> editor_fields = {{
    {"        1.   LAST SOLIDER HERE: ",
     [](const SectorRecord& record) { return std::string(record.last_soldier.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.last_soldier = ask_text(console, "         NEW LAST SOLDIER? ");
     }},
    {"        2.   DESERT PATH(S) = ",
     [](const SectorRecord& record) {
         std::string paths;
         for (std::int16_t path : record.paths) {
             paths += (paths.empty() ? "" : ",") + number_text(path);
         }
         return paths;
     },
     [](ToolConsole& console, SectorRecord& record) {
         for (std::size_t path = 0; path < record.paths.size(); ++path) {
             record.paths[path] =
                 ask_whole_number(console, "         NEW PATH" + std::to_string(path + 1) + " ");
         }
     }},
    {"        3.   WEAPON HERE = ",
     [](const SectorRecord& record) { return number_text(record.weapon_here); },
     [](ToolConsole& console, SectorRecord& record) {
         record.weapon_here = ask_whole_number(console, "         NEW WEAPON? ");
     }},
    {"        4.   GAS OR SCUD HERE  = ",
     [](const SectorRecord& record) { return std::string(record.hazard.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.hazard = ask_text(console, "         NEW GAS OR SCUD? ");
     }},
    {"        5.   MONEY ABANDONED   = ",
     [](const SectorRecord& record) { return number_text(record.money_here); },
     [](ToolConsole& console, SectorRecord& record) {
         record.money_here = ask_whole_number(console, "         NEW MONEY? ");
     }},
    {"        6.   SUPPLY DEPOT   = ",
     [](const SectorRecord& record) { return std::string(record.depot.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.depot = ask_text(console, "         NEW DEPOT? ");
     }},
    {"        7.   OTHERS SOLDIERS = ",
     [](const SectorRecord& record) {
         std::string occupants;
         for (const FixedText<30>& occupant : record.occupants) {
             std::string_view name = occupant.trimmed();
             name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
             occupants += (occupants.empty() ? "" : ", ") + std::string(name);
         }
         return occupants;
     },
     [](ToolConsole& console, SectorRecord& record) {
         for (std::size_t slot = 0; slot < record.occupants.size(); ++slot) {
             record.occupants[slot] = ask_text(
                 console, "         NEW OTHER SOLDIER #" + std::to_string(slot + 1) + "? ");
         }
     }},
    {"        8.   LANDMINE HERE = ",
     [](const SectorRecord& record) { return std::string(record.landmine.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.landmine = ask_text(console, "         LANDMINE HERE? ");
     }},
    {"        9.   WHO PLACED THE LANDMINE : ",
     [](const SectorRecord& record) { return std::string(record.landmine_owner.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.landmine_owner = ask_text(console, "         WHO OWNS LANDMINE? ");
     }},
    {"       10.   DESERT INDUSTRY: ",
     [](const SectorRecord& record) { return std::string(record.industry.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.industry = ask_text(console, "         DESERT INDUSTRY? ");
     }},
    {"       11.   OWNER OF INDUSTRY: ",
     [](const SectorRecord& record) { return std::string(record.industry_owner.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.industry_owner = ask_text(console, "         OWNER OF INDUSTRY? ");
     }},
    {"       12.   # OF MERCENARIES GUARDING SECTOR : ",
     [](const SectorRecord& record) { return number_text(record.guards); },
     [](ToolConsole& console, SectorRecord& record) {
         record.guards = ask_whole_number(console, "         # OF MERCENARIES GUARDING? ");
     }},
    {"       13.   WHO MERCENARIES BELONG TO: ",
     [](const SectorRecord& record) { return std::string(record.guard_owner.padded()); },
     [](ToolConsole& console, SectorRecord& record) {
         record.guard_owner = ask_text(console, "         WHO OWNS THE MERCENARIES? ");
     }},
    {"       14.   ARMY MERCENARIES BELONG TO: ",
     [](const SectorRecord& record) { return number_text(record.guard_army); },
     [](ToolConsole& console, SectorRecord& record) {
         record.guard_army = ask_whole_number(console, "         ARMY MERCENTARIES BELONG TO: ");
     }},
    {"       15.   DESERT SECTOR NUMBER : ",
     [](const SectorRecord& record) { return number_text(record.sector_no); },
     [](ToolConsole& console, SectorRecord& record) {
         record.sector_no = ask_whole_number(console, "         NEW SECTOR # (BE CAREFUL!): ");
     }},
}};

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
std::optional<DesertFile> open_desert(ToolConsole& console, const GameDirectory& directory) {
    try {
        return DesertFile::open(directory);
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
    console.empty_line();
    console.empty_line();
    console.print("        CELL #" + number_text(record.sector_no));
    console.empty_line();
    for (const EditorField& field : editor_fields) {
        console.print(std::string(field.label) + field.value(record));
    }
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
                editor_fields[number - 1].edit(console, record);
            }
        }
        record = desert.save(record_number, loaded, record);
        loaded = record;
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
        // A fraction that rounds to 0 or 1001 names no sector either.
        const double rounded = round_half_even(number);
        if (rounded < 1 || rounded > desert_sectors) {
            console.empty_line();
            console.print(" NOT A PROPER SELECTION!");
            return;
        }
        const int record_number = static_cast<int>(rounded);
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
        std::optional<DesertFile> desert = open_desert(console, directory);
        if (!desert) {
            return DesertEditorExit::back_to_main_menu;
        }
        visit_desert(console, *desert, choice == "2");
    }
}

}  // namespace sandmyre
