// check: the game's files verified as fsck verifies a disk, and mended with --repair where that
// needs no guessing.
#include <string>

#include "platform/door_error.h"
#include "records/roster.h"
#include "records/shared_text_file.h"
#include "records/text_records.h"
#include "tool/commands.h"
#include "tool/game_check.h"
#include "tool/game_files.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

constexpr std::size_t desert_size_limit = 4 * sector_record_size * desert_sectors;

GameFileBytes read_game_files(const GameDirectory& directory) {
    return {directory.read(roster_file_name, roster_size_limit),
            directory.read(desert_file_name, desert_size_limit)};
}

// A problem quotes what the file holds, which is shown as the tool shows any stored text.
void print_problem(const Problem& problem, CommandContext& context) {
    ToolConsole(context.input, context.output).print(problem.where + ": " + problem.what);
}

// The news and the messages, which may be large, are checked as they are read; how many
// problems they have.
std::size_t check_text_files(CommandContext& context) {
    std::size_t problems = 0;
    for (const std::string_view name : {news_file_name, message_file_name}) {
        FileBytes bytes = text_file_bytes(context.directory, name);
        check_text_file(name, bytes, [&](const Problem& problem) {
            print_problem(problem, context);
            ++problems;
        });
    }
    return problems;
}

void repair_desert(const GameFileBytes& files, CommandContext& context) {
    if (files.desert.size() != sector_record_size * desert_sectors) {
        context.output << desert_file_name << ": not repaired, for it is not 1000 records\n";
        return;
    }
    const RosterAliases roster = roster_aliases(files.roster);
    DesertFile desert = open_desert(context.directory);
    for (int number = 1; number <= desert_sectors; ++number) {
        std::vector<SectorFix> fixes;
        update_sector(desert, number, [&](SectorRecord& record) {
            fixes = fix_sector(record, number, roster);
            return !fixes.empty();
        });
        for (const SectorFix& fix : fixes) {
            context.output << "repaired " << desert_file_name << " sector " << number << ": "
                           << fix.change << '\n';
        }
    }
}

}  // namespace

int check_command(Arguments& arguments, CommandContext& context) {
    const bool repair = arguments.take_flag("--repair");
    arguments.finish();
    const GameFileBytes files = read_game_files(context.directory);
    const std::vector<Problem> problems = check_game(files);
    for (const Problem& problem : problems) {
        print_problem(problem, context);
    }
    const std::size_t text_problems = check_text_files(context);
    if (!roster_aliases(files.roster).usable) {
        context.output << desert_file_name
                       << ": names not checked against the roster until USER.DAT is mended\n";
    }
    if (!repair || problems.empty()) {
        return problems.empty() && text_problems == 0 ? 0 : 1;
    }
    ToolConsole console(context.input, context.output);
    for (const std::string& change : repair_roster(context.directory)) {
        console.print("repaired " + change);
    }
    // The names of the desert are checked against the roster as it is now.
    repair_desert(read_game_files(context.directory), context);
    // Repairs mend the roster and the sectors only.
    return check_game(read_game_files(context.directory)).empty() && text_problems == 0 ? 0 : 1;
}

}  // namespace sandmyre
