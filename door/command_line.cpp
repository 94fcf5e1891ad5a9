// Reading the door's command line and its one setting in the environment.
#include "door/command_line.h"

#include <algorithm>

#include "door/drop_file_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// What option_named makes of one argument. The views point into that argument, so they last no
// longer than it does. value_given tells "--socket=", whose value is empty, from "--socket", whose
// value is the next argument.
struct OptionWithValue {
    std::string_view name;
    std::string_view value;
    bool found = false;
    bool value_given = false;  // written --name=value
};

// "--name" or "--name=value" when `argument` is that option.
OptionWithValue option_named(std::string_view argument, std::string_view name) {
    if (!argument.starts_with(name)) {
        return {};
    }
    // A longer word with the same beginning is no match: "--sockets" leaves "s", which is neither
    // empty nor starts with "=".
    const std::string_view rest = argument.substr(name.size());
    if (rest.empty()) {
        return {name, {}, true, false};
    }
    if (rest.front() == '=') {
        return {name, rest.substr(1), true, true};
    }
    return {};
}

// Negative numbers are refused like text that is no number, so "-1" gives none.
std::optional<int> descriptor_number(std::string_view text) {
    const std::optional<int> number = whole_number(text);
    return number && *number >= 0 ? number : std::nullopt;
}

// Starts from a fresh CommandLine, so options read before the error are not passed on.
CommandLine usage_error(std::string error) {
    CommandLine command_line;
    command_line.outcome = CommandLine::Outcome::usage_error;
    command_line.error = std::move(error);
    return command_line;
}

// A lone "-" is no option and goes into the tail like a file name.
bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// Looks at every argument, values of options included, so "--dropfile --help" asks for help.
bool asks_for(const std::vector<std::string>& arguments,
              std::initializer_list<std::string_view> names) {
    return std::ranges::any_of(arguments, [&](const std::string& argument) {
        return std::ranges::find(names, argument) != names.end();
    });
}

// Takes the option at arguments[at] into `options`, and its value, moving `at` past a value given
// as the next argument. The usage error when the door knows no such option or it lacks its value.
std::optional<std::string> take_option(const std::vector<std::string>& arguments, std::size_t& at,
                                       DoorOptions& options) {
    const std::string_view argument = arguments[at];
    // The value of an option that takes one: after "=" or as the next argument.
    const auto value_of = [&](const OptionWithValue& option) -> std::optional<std::string> {
        // An empty value after "=" still counts as given, so "--dropfile=" does not take the next
        // argument; take_option then refuses the empty path.
        if (option.value_given) {
            return std::string(option.value);
        }
        if (at + 1 < arguments.size()) {
            // Moves the caller's own index, so the loop in parse_command_line does not read the
            // value again as an argument. The next argument is taken even when it looks like an
            // option: "--socket --utf8" fails over "--utf8" as a number.
            return arguments[++at];
        }
        return std::nullopt;
    };
    // The plain switches must match whole, so "--stdio=yes" ends up as an unknown option.
    if (argument == "--stdio") {
        options.standard_io = true;
    } else if (argument == "--raw-socket") {
        options.raw_socket = true;
    } else if (argument == "--utf8") {
        options.utf8 = true;
    } else if (const OptionWithValue socket = option_named(argument, "--socket"); socket.found) {
        const std::optional<std::string> value = value_of(socket);
        // A repeated --socket replaces the earlier number, and a bad later one is an error even
        // after a good one.
        options.socket_descriptor = value ? descriptor_number(*value) : std::nullopt;
        if (!options.socket_descriptor) {
            return "--socket needs the number of a descriptor" +
                   (value ? ", not \"" + *value + "\"" : std::string());
        }
    } else if (const OptionWithValue drop = option_named(argument, "--dropfile"); drop.found) {
        options.drop_file_path = value_of(drop);
        if (!options.drop_file_path || options.drop_file_path->empty()) {
            return "--dropfile needs the path of the drop file";
        }
    } else {
        return "unknown option " + std::string(argument);
    }
    return std::nullopt;
}

// The caller's character set, as a host names it in the environment, taken into `options`; the
// usage error when the door knows no such set.
std::optional<std::string> take_charset(std::optional<std::string_view> charset,
                                        DoorOptions& options) {
    if (!charset) {
        return std::nullopt;
    }
    const std::string name = upper_case(*charset);
    // The environment can only switch UTF-8 on: CP437 or an empty setting leaves a --utf8 from the
    // command line in force.
    if (name == "UTF-8" || name == "UTF8") {
        options.utf8 = true;
    } else if (name != "CP437" && !name.empty()) {
        return "SANDMYRE_CHARSET=" + std::string(*charset) +
               " names no character set the door knows (UTF-8 or CP437)";
    }
    return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               std::optional<std::string_view> charset) {
    CommandLine command_line;
    // Help and version are settled before any option is checked, so "--help" works beside an
    // unknown option, and it wins over "--version".
    if (asks_for(arguments, {"--help", "-h"})) {
        command_line.outcome = CommandLine::Outcome::help;
        return command_line;
    }
    if (asks_for(arguments, {"--version"})) {
        command_line.outcome = CommandLine::Outcome::version;
        return command_line;
    }
    DoorOptions& options = command_line.options;
    std::vector<std::string> rest;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        if (!is_option(arguments[at])) {
            rest.push_back(arguments[at]);
        } else if (const std::optional<std::string> error = take_option(arguments, at, options)) {
            return usage_error(*error);
        }
    }
    // Checked only after the loop, since the two options may come in either order with others
    // between them.
    if (options.standard_io && options.socket_descriptor) {
        return usage_error("--stdio and --socket name two lines for one caller");
    }
    // Only arguments that are neither options nor their values are left here. They are joined with
    // blanks, so "my" and "door.cfg" become the one name "my door.cfg".
    command_line.tail = command_tail(rest);
    // The whole tail has to be the word, in upper or lower case: "local" plays at the console,
    // while "LOCAL X" is treated as a configuration file.
    if (upper_case(trim_leading(command_line.tail)) == "LOCAL") {
        // A local game has no caller, so the caller's character set does not apply to it.
        if (options != DoorOptions{}) {
            return usage_error("LOCAL plays at the console: it takes no options");
        }
        return command_line;
    }
    // Must follow the LOCAL test: a UTF-8 setting in the environment would otherwise make the
    // options differ from the defaults and get a local game refused.
    if (const std::optional<std::string> error = take_charset(charset, options)) {
        return usage_error(*error);
    }
    return command_line;
}

std::string usage_text() {
    return "usage: sandmyre LOCAL\n"
           "       sandmyre CONFIG-FILE [OPTION...]\n"
           "\n"
           "Serves one call of SAND-MYRES!: the BBS names the door configuration file, or\n"
           "LOCAL plays at the console. Options may come before or after the file.\n"
           "\n"
           "  --dropfile PATH  the drop file of this call, in place of line 4 of the\n"
           "                   configuration file\n"
           "  --stdio          the caller is on standard input and output (there is no\n"
           "                   local console then)\n"
           "  --socket N       the caller is on the connected socket inherited as\n"
           "                   descriptor N, spoken to in telnet\n"
           "  --raw-socket     the socket carries the caller's bytes as they are, without\n"
           "                   telnet\n"
           "  --utf8           the caller's terminal speaks UTF-8, not the PC's character\n"
           "                   set (also SANDMYRE_CHARSET=UTF-8)\n"
           "  --help           this text\n"
           "  --version        the version of sandmyre\n";
}

std::string command_tail(const std::vector<std::string>& arguments) {
    std::string tail;
    for (const std::string& argument : arguments) {
        // Compares addresses, not texts, so an argument equal to the first still gets its blank:
        // "A" and "A" give "A A".
        if (&argument != &arguments.front()) {
            tail += ' ';
        }
        tail += argument;
    }
    return tail;
}

// A tail of blanks counts as empty. parse_command_line reports no error for an empty tail, so this
// test has to be made separately.
bool command_tail_starts_door(std::string_view tail) {
    return !trim_leading(tail).empty();
}

std::vector<std::string_view> invalid_command_line_text() {
    return {"", "Invalid command line parameters.", "USE SANDMYRE LOCAL TO RUN GAME LOCALLY", ""};
}

}  // namespace sandmyre
