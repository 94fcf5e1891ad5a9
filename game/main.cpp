// sandmyre: the door game, one call per run. The real machine's seams are put together here and
// handed to the call, with the game's hooks, so that the door runs the game it knows nothing of.
// When the call has ended the sysop's terminal is put back, with the door's last screen on it,
// and each error that ended the call is told on standard error.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "door/call.h"
#include "door/command_line.h"
#include "door/error_handler.h"
#include "door/start_up.h"
#include "game/game_hooks.h"
#include "platform/hang_up_signals.h"
#include "platform/sysop_terminal.h"
#include "platform/system_serial_ports.h"

namespace {

using namespace sandmyre;

// The sysop's console, keyboard, clock, dice, waiting, caller's lines and signals of this
// machine. The signals come first: the sysop's terminal, taken later, leaves them to the door.
class MachinePlatform {
  public:
    MachinePlatform()
        : console_(&sysop_terminal_.renderer()),
          serial_ports_("/sys/class/tty", "/dev", &sysop_terminal_) {}

    Platform parts() {
        return {console_, sysop_terminal_.keyboard(), clock_, random_, waiter_, serial_ports_,
                signals_, posix_file_system()};
    }

    // The terminal as it was, showing the text of the door's last screen.
    void leave_terminal() { sysop_terminal_.restore(farewell_text(console_.screen())); }

  private:
    HangUpSignalPipe signals_;
    SysopTerminal sysop_terminal_{program_name};
    LocalConsole console_;
    SystemClock clock_;
    SeededRandom random_;
    PollWaiter waiter_;
    SystemSerialPorts serial_ports_;
};

void print_on_standard_error(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::optional<std::string_view> charset_setting() {
    const char* setting = std::getenv("SANDMYRE_CHARSET");
    return setting != nullptr ? std::optional<std::string_view>(setting) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    ignore_file_size_signal();
    const CommandLine command_line =
        parse_command_line(std::vector<std::string>(argv + 1, argv + argc), charset_setting());
    if (command_line.outcome == CommandLine::Outcome::help) {
        std::fputs(usage_text().c_str(), stdout);
        return exit_status_normal;
    }
    if (command_line.outcome == CommandLine::Outcome::version) {
        std::fputs(version_line(program_name).c_str(), stdout);
        return exit_status_normal;
    }
    if (command_line.outcome == CommandLine::Outcome::usage_error) {
        print_on_standard_error(std::string(program_name) + ": " + command_line.error);
        std::fputs(usage_text().c_str(), stderr);
        return exit_status_usage_error;
    }
    if (!command_tail_starts_door(command_line.tail)) {
        // Nothing has been opened yet: the text goes to the console as plain lines.
        for (const std::string_view line : invalid_command_line_text()) {
            std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        }
        return exit_status_normal;
    }
    std::vector<std::string> error_lines;
    int status = exit_status_normal;
    try {
        MachinePlatform machine;
        Platform platform = machine.parts();
        Call call(platform, ".");
        call.hooks = game_hooks();
        call.options = command_line.options;
        status = run_door(call, command_line.tail);
        hold_hang_up_signals();
        machine.leave_terminal();
        error_lines = std::move(call.error_lines);
    } catch (const std::exception& error) {
        // The machine itself could not be set up; no call was served.
        error_lines = {std::string(program_name) + ": " + error.what()};
        status = exit_status_after_error;
    }
    for (const std::string& line : error_lines) {
        // A line that cannot be written (a log past its size limit) fails quietly: it came with
        // an error, whose status tells the host, and the error log holds it where it can.
        print_on_standard_error(line);
    }
    return status;
}
