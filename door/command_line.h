// The door's command line. The BBS gives one argument, the door configuration file or LOCAL;
// today's hosts add options, before or after it, that say how the caller's line reaches the door
// when the drop file cannot (or should not) say it:
//
//   --stdio          the caller is on standard input and output
//   --socket N       the caller is on the connected socket inherited as descriptor N
//   --raw-socket     that socket carries the caller's bytes without telnet
//   --utf8           the caller's terminal speaks UTF-8 instead of the PC's character set
//   --dropfile PATH  the drop file of this call, in place of line 4 of the configuration
//   --help           the usage
//   --version        the program's version
//
// The environment variable SANDMYRE_CHARSET (UTF-8 or CP437) sets the character set as --utf8
// does, for hosts that set the caller's terminal in the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre {

struct DoorOptions {
    bool standard_io = false;                   // --stdio
    std::optional<int> socket_descriptor;       // --socket N
    bool raw_socket = false;                    // --raw-socket
    bool utf8 = false;                          // --utf8, or SANDMYRE_CHARSET=UTF-8
    std::optional<std::string> drop_file_path;  // --dropfile PATH

    friend bool operator==(const DoorOptions&, const DoorOptions&) = default;
};

struct CommandLine {
    enum class Outcome {
        run,          // serve a call (or say that the argument is missing)
        help,         // print the usage on standard output
        version,      // print the version on standard output
        usage_error,  // print `error` and the usage on standard error; touch nothing
    };
    Outcome outcome = Outcome::run;
    std::string tail;  // the arguments that are no options, joined by blanks
    DoorOptions options;
    std::string error;
};

// `arguments` without the program's name; `charset` is SANDMYRE_CHARSET when it is set.
CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::optional<std::string_view> charset = std::nullopt);

// How the door is started, every option with what it does.
std::string usage_text();

// The command tail as the BBS gave it: the arguments joined by blanks.
std::string command_tail(const std::vector<std::string>& arguments);

// True when the command tail starts the door (it is not empty once leading blanks are removed).
bool command_tail_starts_door(std::string_view tail);

// What the door says, line by line, when it was started without an argument.
std::vector<std::string_view> invalid_command_line_text();

}  // namespace sandmyre
