// The desert editor: shows any sector record of SANDMYRE.DAT and changes any of its fields.
#pragma once

#include "platform/files.h"
#include "records/desert.h"
#include "tool/tool_console.h"

namespace sandmyre {

enum class DesertEditorExit {
    back_to_main_menu,
    end_program,
};

// File errors are thrown as DoorError, except a desert that is missing or holds fewer than 1000
// sectors, which the editor reports before it goes back to the main menu.
DesertEditorExit desert_editor(ToolConsole& console, const GameDirectory& directory);

// The editor's view of a record: its CELL # line and its fifteen labelled fields.
void print_record(ToolConsole& console, const SectorRecord& record);

}  // namespace sandmyre
