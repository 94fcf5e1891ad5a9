// sandmyre: the door game, one call per run. The real machine's seams are put together here and
// handed to the call, with the game's hooks, so that the door runs the game it knows nothing of.
// When the call has ended the sysop's terminal is put back, with the door's last screen on it,
// and each error that ended the call is told on standard error.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "door/call.h"
#include "door/error_handler.h"
#include "door/start_up.h"
#include "game/game_hooks.h"
#include "platform/hang_up_signals.h"
#include "platform/terminal.h"
#include "platform/tty_serial_line.h"

namespace {

using namespace sandmyre;

// The sysop's console, keyboard, clock, dice, waiting, serial ports and signals of this machine.
class MachinePlatform {
  public:
    MachinePlatform()
        : renderer_(terminal_.output_is_terminal() ? std::make_unique<TerminalRenderer>(1)
                                                   : nullptr),
          console_(renderer_.get()),
          keyboard_(terminal_.erase_character()) {}

    Platform parts() {
        return {console_, keyboard_,     clock_,   random_,
                waiter_,  serial_ports_, signals_, posix_file_system()};
    }

    // The terminal as it was, showing the text of the door's last screen.
    void leave_terminal() { terminal_.restore(farewell_text(console_.screen())); }

  private:
    TerminalSession terminal_{program_name};
    std::unique_ptr<TerminalRenderer> renderer_;
    LocalConsole console_;
    TerminalKeyboard keyboard_;
    SystemClock clock_;
    SeededRandom random_;
    PollWaiter waiter_;
    SystemSerialPorts serial_ports_;
    HangUpSignalPipe signals_;
};

void print_on_standard_error(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tail = command_tail(std::vector<std::string>(argv + 1, argv + argc));
    if (!command_tail_starts_door(tail)) {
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
        status = run_door(call, tail);
        machine.leave_terminal();
        error_lines = std::move(call.error_lines);
    } catch (const std::exception& error) {
        // The machine itself could not be set up; no call was served.
        error_lines = {std::string(program_name) + ": " + error.what()};
        status = exit_status_after_error;
    }
    for (const std::string& line : error_lines) {
        print_on_standard_error(line);
    }
    return status;
}
