// sandmyre: the door game, one call per run. The real machine's seams are put together here and
// handed to the call, with the game's hooks, so that the door runs the game it knows nothing of.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "door/call.h"
#include "door/start_up.h"
#include "game/game_hooks.h"
#include "platform/terminal.h"
#include "platform/tty_serial_line.h"

namespace {

using namespace sandmyre;

// The sysop's console, keyboard, clock, dice, waiting and serial ports of this machine.
class MachinePlatform {
  public:
    MachinePlatform()
        : renderer_(terminal_.output_is_terminal() ? std::make_unique<TerminalRenderer>(1)
                                                   : nullptr),
          console_(renderer_.get()),
          keyboard_(terminal_.erase_character()) {}

    Platform parts() { return {console_, keyboard_, clock_, random_, waiter_, serial_ports_}; }

  private:
    TerminalSession terminal_;
    std::unique_ptr<TerminalRenderer> renderer_;
    LocalConsole console_;
    TerminalKeyboard keyboard_;
    SystemClock clock_;
    SeededRandom random_;
    PollWaiter waiter_;
    SystemSerialPorts serial_ports_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string tail = command_tail(std::vector<std::string>(argv + 1, argv + argc));
    if (!command_tail_starts_door(tail)) {
        // Nothing has been opened yet: the text goes to the console as plain lines.
        for (const std::string_view line : invalid_command_line_text()) {
            std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        }
        return 0;
    }
    MachinePlatform machine;
    Platform platform = machine.parts();
    Call call(platform, ".");
    call.hooks = game_hooks();
    return run_door(call, tail);
}
