// sandtool from scripts: `sandtool COMMAND [OPTIONS]`, with `--help` for the tool and for each
// command. Every failure is one line on standard error and a non-zero exit status.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre {

// What a command works with.
struct CommandContext {
    GameDirectory directory;
    std::istream& input;
    std::ostream& output;
    std::ostream& errors;
    Clock& clock;
    bool input_is_terminal = false;
};

// A command line that is not understood, or a value out of range; the message says which.
struct UsageError {
    std::string message;
};

// A command's words after its name. Options may stand anywhere among the operands; each one
// taken is removed, and whatever is left at the end is refused by `finish`.
class Arguments {
  public:
    explicit Arguments(std::vector<std::string> words);

    bool take_flag(std::string_view name);
    // The value of `--name VALUE` or `--name=VALUE`, when given.
    std::optional<std::string> take_value(std::string_view name);
    // A whole number from `least` to `most`, when the option is given.
    std::optional<long> take_number(std::string_view name, long least, long most);
    // The next word that is not an option, when there is one.
    std::optional<std::string> take_operand();
    // Throws UsageError for every word not taken.
    void finish() const;

  private:
    std::vector<std::string> words_;
};

// A whole number from `least` to `most` in `text`, or a UsageError naming `what`.
long whole_number_argument(std::string_view text, std::string_view what, long least, long most);

// Runs `sandtool WORDS...`; returns the exit status.
int run_command(const std::vector<std::string>& words, CommandContext& context);

}  // namespace sandmyre
