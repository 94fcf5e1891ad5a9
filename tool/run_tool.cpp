// The run of the tool. It has no error trap of its own: a file error ends it, with a line that
// says which file and why, and the terminal's colours put back on every way out.
#include "tool/run_tool.h"

#include <filesystem>
#include <string>

#include "platform/door_error.h"
#include "tool/game_files.h"
#include "tool/main_menu.h"
#include "tool/start_screen.h"

namespace sandmyre {

std::string file_error_text(const DoorError& error) {
    const std::string file = std::filesystem::path(error.file()).lexically_normal().string();
    return (file.empty() ? "" : "cannot use " + file + ": ") + error.reason();
}

std::string no_game_text(const GameDirectory& directory) {
    return std::filesystem::absolute(directory.root()).lexically_normal().string() +
           " holds no game (neither USER.DAT nor SANDMYRE.DAT); run sandtool in the game's "
           "directory";
}

int run_tool(ToolConsole& console, const GameDirectory& directory, std::ostream& error_output) {
    try {
        if (!holds_game(directory)) {
            error_output << "SANDTOOL: " << no_game_text(directory) << '\n';
            return 1;
        }
        start_screen(console);
        tool_main_menu(console, directory);
        console.reset_colour();
        return 0;
    } catch (const InputEnded&) {
        // The prompt's line has not been ended by the sysop's Enter.
        console.reset_colour();
        console.empty_line();
        return 0;
    } catch (const DoorError& error) {
        console.reset_colour();
        error_output << "SANDTOOL: " << file_error_text(error) << '\n';
        return 1;
    }
}

}  // namespace sandmyre
