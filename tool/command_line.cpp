// The command table, the reading of a command's words, and the one place where a command's
// failure becomes its line on standard error and its exit status.
#include "tool/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "platform/door_error.h"
#include "records/game_title.h"
#include "tool/commands.h"
#include "tool/game_files.h"
#include "tool/run_tool.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

// A command line that cannot be followed; for `check`, 2 is also "could not read".
constexpr int usage_status = 2;

// One row of the table that drives the tool: run_command finds the row by name, prints help from
// its texts, or calls its function with the remaining words. Function and row divide the failures
// between them: the function returns the status of a run that went through and throws for the
// rest, and the row says which status a thrown file error gives.
struct Command {
    // At most 10 characters, since the help pads the name to that width by an unsigned
    // subtraction; the longest now is messages with 8.
    std::string_view name;
    // Read by the program as well: a synopsis that holds --format makes the command's help end
    // with the lines on formats.
    std::string_view synopsis;
    std::string_view summary;  // the line of `sandtool --help`
    std::string_view details;  // the rest of `sandtool COMMAND --help`
    // Takes its words out of arguments and calls finish() on it, so that words nobody took are
    // refused. What it returns becomes the exit status, unless standard output fails.
    int (*run)(Arguments& arguments, CommandContext& context);
    int failure_status = 1;  // when a file cannot be used
    // Whether it works on the game of the current directory; one that does not (the league's
    // coordinator works on files of his own) says so for each of its own commands.
    bool needs_game = true;
};

// Shared by the commands that make bulletins and printed straight after their own details, which
// therefore have to end with a line end.
constexpr std::string_view format_help =
    "  --format ansi   a CP437 bulletin in the game's colours, pages of 80 by 23\n"
    "  --format ascii  plain 7-bit text in the same pages (the default)\n"
    "  --format html   one self-contained UTF-8 page, for a phone or a desktop\n"
    "  --format json   an array of objects\n"
    "  --bbs NAME      the web page names the BBS\n"
    "  --config FILE   the web page names the BBS of that door configuration (its first line)\n";

// The help lists the commands in this order. The count belongs to the type: one row more without
// raising it does not compile, and a count too high would add nameless rows with no function to
// run. A row that stops after its function gets failure status 1 and needs a game; check and
// league set 2, because their status 1 already tells of problems found or packets quarantined.
const std::array<Command, 11> commands = {{
    {"scores", "scores [--format ansi|ascii|html|json] [--output FILE] [--bbs NAME|--config FILE]",
     "the rankings of all soldiers, richest first",
     "The ranking the L command shows: place, alias, mission level, money and the date each\n"
     "soldier last played, in the order of wealth (money plus bank).\n"
     "  --output FILE   write FILE atomically instead of standard output\n",
     scores_command},
    {"news",
     "news [--last N] [--format ansi|ascii|html|json] [--output FILE] [--bbs NAME|--config FILE]",
     "the events of SANDMYRE.NEW",
     "The newest N events of the desert news, all of them without --last; an event is a dated\n"
     "line and the lines that follow it (a fight and its outcome).\n"
     "  --output FILE   write FILE atomically instead of standard output\n",
     news_command},
    {"messages",
     "messages [--last N] [--format ansi|ascii|html|json] [--output FILE] [--bbs NAME|--config "
     "FILE]",
     "the public messages of MAIL.TXT",
     "The newest N postings of the public messages, all of them without --last.\n"
     "  --output FILE   write FILE atomically instead of standard output\n",
     messages_command},
    {"list", "list [--json]", "the soldiers of USER.DAT with the dates they last played",
     "The player editor's listing: place, date last played and alias, in the file's order.\n",
     list_command},
    {"show", "show ALIAS [--json]", "every field of one soldier",
     "The soldier's 13 roster fields and his mission level. Aliases are compared as the game\n"
     "compares them: case and trailing blanks ignored.\n",
     show_command},
    {"delete", "delete ALIAS [--yes]", "delete one soldier from USER.DAT",
     "Deletes the soldier as the player editor does, every other line of the roster kept byte\n"
     "for byte. Without --yes it asks on the terminal, and refuses when standard input is not\n"
     "one. His name stays wherever it stands in the desert; `check --repair` clears it.\n",
     delete_command},
    {"sector", "sector N [--json] [--set FIELD=VALUE ...]", "view or edit one sector record",
     "Shows sector N as the desert editor does; with --set, changes fields by name first, with\n"
     "the editor's limits: a text is cut to its field's width, a number must lie from -32768 to\n"
     "32767. The fields: sector_no last_soldier path1 path2 path3 path4 weapon_here hazard\n"
     "money_here depot occupant1 occupant2 occupant3 landmine landmine_owner industry\n"
     "industry_owner guards guard_owner guard_army.\n",
     sector_command},
    {"check", "check [--repair]", "verify the game's files, like fsck",
     "Checks USER.DAT, SANDMYRE.DAT, SANDMYRE.NEW and MAIL.TXT and prints one line per problem.\n"
     "Exit status 0 when clean, 1 when it found problems, 2 when it could not read a file.\n"
     "  --repair        also fix what needs no guessing: occupant slots and owners naming\n"
     "                  soldiers who are gone, sector numbers out of place; prints each change\n",
     check_command, 2},
    {"trim", "trim [--news-days N] [--messages-days N] [--yes]", "drop old news and messages",
     "Keeps the events of SANDMYRE.NEW and the postings of MAIL.TXT of the last N days (today\n"
     "and the N - 1 days before it), each whole, and rewrites the file atomically. Neither\n"
     "option has a default: give one or both. A trim that would leave a file with nothing (N\n"
     "of 0 does) asks first on a terminal, and is refused elsewhere unless --yes is given.\n",
     trim_command},
    {"renew", "renew [--money N] [--weapons N] [--hazards N] [--seed S]",
     "scatter fresh money, weapons and hazards",
     "Places N new piles of money (default 10), N weapons (default 3) and N GAS or SCUD hazards\n"
     "(default 8) in sectors that hold none of that kind, never at a supply depot and never in\n"
     "sector 1, with the amounts and weapons a new desert gets. --seed S repeats a renewal.\n",
     renew_command},
    {"league", "league COMMAND [OPTIONS]", "the league across boards: packets by FTN mail",
     "The league's commands (sandtool(8), docs/league.md).\n"
     "The coordinator's, on files of his own:\n"
     "  keygen FILE               a new private key, mode 0600; prints its public key\n"
     "  create --league ID --key FILE --members LIST [--season N]\n"
     "                            a new league's member list, or its next season's\n"
     "  member add TAG Z:N/F[.P] PUBLIC-KEY NAME --key FILE --members LIST\n"
     "  member retire TAG --key FILE --members LIST\n"
     "Every board's, in its game directory:\n"
     "  join --members LIST [--rebuild]   pins the coordinator's key, draws the stream;\n"
     "      without LEAGUE.CFG it writes one from --board TAG --hub TAG --key FILE\n"
     "      --outbound DIR --inbound DIR [--transport binkley|filebox|directory]\n"
     "      [--inbound-nonsecure DIR]\n"
     "  export                    what is new here, signed, for the hub (or from the hub)\n"
     "  import                    the league's files in the inbound: status 0 clean, 1 with\n"
     "                            packets quarantined, 2 for a setting or a file\n"
     "  status                    one row per board: what is held, heard and waiting\n"
     "  resend [--to TAG] [--origin TAG] [--from N]   archived packets sent again\n"
     "The hub's:\n"
     "  relay                     passes on what import verified, answers heartbeats\n",
     league_command, 2, false},
}};

void print_tool_help(std::ostream& output) {
    output << "usage: sandtool                 the menus, at the console\n"
              "       sandtool COMMAND [OPTIONS]\n"
              "       sandtool COMMAND --help\n"
              "       sandtool --version\n"
              "Works on the game in the current directory.\n\ncommands:\n";
    for (const Command& command : commands) {
        // Pads every name to 10 columns so that the summaries line up: news gets 6 blanks,
        // messages 2.
        output << "  " << command.name << std::string(10 - command.name.size(), ' ')
               << command.summary << '\n';
    }
}

void print_command_help(const Command& command, std::ostream& output) {
    output << "usage: sandtool " << command.synopsis << '\n' << command.details;
    if (command.synopsis.find("--format") != std::string_view::npos) {
        output << format_help;
    }
}

// Names must match exactly, with no short forms and no other case. The pointer leads into the
// table, which lasts as long as the program; it is null for an unknown name.
const Command* command_named(std::string_view name) {
    for (const Command& command : commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// A lone - is an operand and so is an empty word; -5 and -- count as options. A negative number
// can therefore be an operand only after --.
bool is_option(std::string_view word) {
    return word.size() > 1 && word.front() == '-' && word != "-";
}

// The status of a run whose output could not all be written.
int checked_output(int status, const Command& command, CommandContext& context) {
    // The stream may still hold text in its buffer, and a full disk or a closed pipe shows only
    // when that is written out, so the flush comes before the test.
    context.output.flush();
    if (!context.output) {
        context.errors << "sandtool: " << command.name << ": cannot write standard output\n";
        // Success turns into the command's failure status, but a status that already tells of
        // something stays: a check that found problems keeps its 1, a clean one becomes 2.
        return status == 0 ? command.failure_status : status;
    }
    return status;
}

}  // namespace

// Holds the words after the command's name. Each take_ function removes what it returns, and what
// is left at the end is what nobody knew. Options with values have to be taken before operands, or
// take_operand could return the 5 of --seed 5.
Arguments::Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

// Removes the first match only; a flag given twice leaves its second copy for finish() to refuse.
bool Arguments::take_flag(std::string_view name) {
    const auto found = std::find(words_.begin(), words_.end(), name);
    if (found == words_.end()) {
        return false;
    }
    words_.erase(found);
    return true;
}

// Accepts both --last 5 and --last=5, and takes the first occurrence. A further one stays in the
// words, for another call or for finish() to refuse.
std::optional<std::string> Arguments::take_value(std::string_view name) {
    for (auto word = words_.begin(); word != words_.end(); ++word) {
        if (*word == name) {
            if (word + 1 == words_.end()) {
                throw UsageError{std::string(name) + " wants a value"};
            }
            // Copied before the erase, which destroys the word it comes from. The next word is the
            // value whatever it looks like, so --money -5 gives -5 and leaves the judging to the
            // number's range.
            std::string value = *(word + 1);
            words_.erase(word, word + 2);
            return value;
        }
        // The = is part of the comparison, so a longer option that merely begins with the same
        // name does not match. With nothing after the = the value is empty, not absent.
        if (word->starts_with(std::string(name) + "=")) {
            std::string value = word->substr(name.size() + 1);
            words_.erase(word);
            return value;
        }
    }
    return std::nullopt;
}

// An absent option gives no value, which the caller can tell from a 0 that was typed. A value that
// is no number or out of range throws.
std::optional<long> Arguments::take_number(std::string_view name, long least, long most) {
    const std::optional<std::string> value = take_value(name);
    if (!value) {
        return std::nullopt;
    }
    return whole_number_argument(*value, name, least, most);
}

// Returns the first word that is not an option, or the word after -- even when it begins with a
// dash, as an alias may.
std::optional<std::string> Arguments::take_operand() {
    for (auto word = words_.begin(); word != words_.end(); ++word) {
        if (*word == "--") {
            if (word + 1 == words_.end()) {
                return std::nullopt;
            }
            std::string operand = *(word + 1);
            // The -- itself stays, so that later calls still see it: from -- -a -b the first call
            // returns -a and the second -b.
            words_.erase(word + 1);
            return operand;
        }
        if (!is_option(*word)) {
            std::string operand = *word;
            words_.erase(word);
            return operand;
        }
    }
    return std::nullopt;
}

// To be called after all the take_ functions and before the command does anything, so that a
// misspelt option changes no file. It names the first leftover word only.
void Arguments::finish() const {
    for (const std::string& word : words_) {
        // take_operand leaves the -- in place, so it is no mistake here.
        if (word != "--") {
            throw UsageError{(is_option(word) ? "unknown option " : "unexpected argument ") + word};
        }
    }
}

// Takes decimal digits with an optional minus. The limits belong to the range, and the message
// names them along with the text that was refused.
long whole_number_argument(std::string_view text, std::string_view what, long least, long most) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end has to be the end of the text, or 7days would pass as 7. A leading blank or plus
    // sign, an empty text and a number too large for a long are refused by from_chars itself.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw UsageError{std::string(what) + " wants a whole number from " + std::to_string(least) +
                         " to " + std::to_string(most) + ", not '" + std::string(text) + "'"};
    }
    return value;
}

// Needs at least one word, for it looks at the first without asking whether there is one. Failures
// that a command throws as the types caught below end here as a line on standard error and a
// status.
int run_command(const std::vector<std::string>& words, CommandContext& context) {
    if (words.front() == "--help" || words.front() == "-h" || words.front() == "help") {
        print_tool_help(context.output);
        return 0;
    }
    if (words.front() == "--version") {
        context.output << version_line("sandtool");
        return 0;
    }
    const Command* command = command_named(words.front());
    if (command == nullptr) {
        context.errors << "sandtool: no command '" << words.front()
                       << "'; sandtool --help lists them\n";
        return usage_status;
    }
    std::vector<std::string> rest(words.begin() + 1, words.end());
    // Looked for before the game is, so a command's help can be read in any directory.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        print_command_help(*command, context.output);
        return checked_output(0, *command, context);
    }
    // The start of each error line below, made before the run so that every handler can use it.
    const std::string failure = "sandtool: " + std::string(command->name) + ": ";
    try {
        // Tested before the function runs, so that the commands on a game need not each ask
        // whether there is one. It is thrown to take the same way out as other failures.
        if (command->needs_game && !holds_game(context.directory)) {
            throw std::runtime_error(no_game_text(context.directory));
        }
        // The words are moved out of rest, which must not be used after this.
        Arguments arguments(std::move(rest));
        // The function has returned by now, so a failed standard output is noticed only after any
        // file it wrote is in place.
        return checked_output(command->run(arguments, context), *command, context);
    } catch (const UsageError& error) {
        // A mistake in the words points to the command's help and gives 2 for every command,
        // whatever its own failure status is.
        context.errors << failure << error.message << " (sandtool " << command->name
                       << " --help)\n";
        return usage_status;
    } catch (const DoorError& error) {
        // A file error gets its wording from file_error_text. This handler stands ahead of the
        // general one because handlers are tried in order.
        context.errors << failure << file_error_text(error) << '\n';
        return command->failure_status;
    } catch (const std::exception& error) {
        // Everything else derived from std::exception, such as the missing game thrown above, is
        // told by its own text.
        context.errors << failure << error.what() << '\n';
        return command->failure_status;
    }
}

}  // namespace sandmyre
