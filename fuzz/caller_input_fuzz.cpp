// A whole call in-process with whatever a caller types: the call always ends (the inactivity
// limit at worst, on a virtual clock), never crashes, and leaves a roster that reads back whole.
// The first byte chooses the call: a returning soldier or a new caller, in colour or not, on the
// serial port or on a telnet socket (in the PC's character set or in UTF-8); the others are what
// the caller types, and draw the dice.
//
// Each game is laid out once and put back before every call, in memory: laying out a fresh one
// (a desert of 313,000 bytes, the screen files) for each input, or a call's system calls on the
// disk, cost many times the call itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/start_up.h"
#include "game/game_hooks.h"
#include "records/roster.h"
#include "tests/support/laid_out_game.h"

using namespace sandmyre;
using namespace sandmyre::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LaidOutGame games[] = {{"JOE CALLER", "MONO"},
                                  {"JOE CALLER", "COLOR"},
                                  {"NEW RECRUIT", "MONO"},
                                  {"NEW RECRUIT", "COLOR"}};
    if (size == 0) {
        return 0;
    }
    LaidOutGame& laid_out = games[data[0] % std::size(games)];
    FakePlatform platform;
    // Nobody watches the sysop's screen: recording each paint of it cost a sixth of the call.
    LocalConsole unwatched_console;
    Platform parts{unwatched_console, platform.keyboard,     platform.clock,   platform.random,
                   platform.input,    platform.serial_ports, platform.signals, laid_out.put_back()};
    Call call(parts, laid_out.directory());
    call.hooks = game_hooks();
    enum { serial_port, telnet_socket, telnet_socket_in_utf8, line_kinds };
    const std::size_t line_kind = data[0] / std::size(games) % line_kinds;
    if (line_kind != serial_port) {
        call.options.socket_descriptor = 5;
        call.options.utf8 = line_kind == telnet_socket_in_utf8;
    }
    // The bytes arrive in lines, as a caller types them; every byte value is allowed.
    std::string line;
    for (std::size_t at = 1; at < size; ++at) {
        line += static_cast<char>(data[at]);
        if (data[at] == '\r' || line.size() > 40) {
            platform.input.add(ScriptStep::Kind::caller_types, line);
            line.clear();
        }
        platform.random.will_draw_uniform(static_cast<double>(data[at]) / 256.0);
    }
    platform.input.add(ScriptStep::Kind::caller_types, line);
    run_door(call, laid_out.door_configuration());
    if (call.progress.exit_reason == ExitReason::failure) {
        std::abort();  // only a run-time error ends a call so, and none may happen here
    }
    read_roster_file(laid_out.roster());
    return 0;
}
