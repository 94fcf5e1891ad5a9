// The player editor: lists the soldiers of USER.DAT and deletes one by rewriting the file without
// his entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "records/roster.h"
#include "tool/tool_console.h"

namespace sandmyre {

// The pieces the menu shares with sandtool's list and delete commands: the listing's header and
// its line for a place (from 1), and the question that confirms a deletion (true on Y).
void print_listing_header(ToolConsole& console);
std::string listing_line(std::size_t place, const RosterEntry& entry);
bool confirm_deletion(ToolConsole& console, const RosterEntry& entry);
std::string deletion_notice(const RosterEntry& entry);
// After the alias: a soldier on line is never deleted.
inline constexpr std::string_view awake_notice =
    "IS PLAYING, OR IN A BATTLE, ON A NODE! NOT DELETED: TRY AGAIN WHEN HIS CALL HAS ENDED.";

// Returns when the sysop leaves it with "E". File errors are thrown as DoorError.
void player_editor(ToolConsole& console, const GameDirectory& directory);

}  // namespace sandmyre
