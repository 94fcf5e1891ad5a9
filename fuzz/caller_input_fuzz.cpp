// A whole call in-process with whatever a caller types: the call always ends (the inactivity
// limit at worst, on a virtual clock), never crashes, and leaves a roster that reads back whole.
// The first byte chooses the call: a returning soldier or a new caller, in colour or not, on the
// serial port or on a telnet socket (in the PC's character set or in UTF-8); the others are what
// the caller types, and draw the dice.
//
// Each game directory is laid out once and put back before every call: laying out a fresh one
// (a desert of 313,000 bytes, the screen files) for each input cost many times the call itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "door/start_up.h"
#include "game/game_hooks.h"
#include "records/roster.h"
#include "tests/support/door_session.h"

namespace {

using namespace sandmyre;
using namespace sandmyre::testing;

// DUSTY of JOE CALLER, and two soldiers of other armies to fight.
void write_roster(const TestGame& game) {
    RosterEntry dusty = roster_entry("DUSTY", "JOE CALLER", 25000, 1);
    dusty.weapon = " 1";
    dusty.mercenaries = " 3";
    RosterEntry bob = roster_entry("BOB", "BOB CALLER", 5000, 1);
    bob.army = " 2";
    bob.weapon = " 2";
    bob.mercenaries = " 3";
    RosterEntry cal = roster_entry("CAL", "CAL CALLER", 40, 1);
    cal.army = " 3";
    game.write_roster({dusty, bob, cal});
}

// The game of every call: in sector 1, where every soldier starts, a road, a depot, BOB and CAL
// parked and BOB's enterprise. The session is only the layout; each call runs on a platform and
// a Call of its own.
class LaidOutGame {
  public:
    LaidOutGame(std::string_view caller_name, std::string_view graphics_mode) {
        layout_.remote_caller(caller_name, graphics_mode, "60", "30");
        write_roster(layout_.game);
        SectorRecord sector = blank_sector(1);
        sector.paths = {2, 0, 0, 0};
        sector.depot = "YES";
        sector.occupants[0] = "BOB";
        sector.occupants[1] = "CAL";
        sector.industry = "Oil Well";
        sector.industry_owner = "BOB";
        layout_.game.put_sector(sector);
        desert_ = layout_.game.read(desert_file_name);
        for (const auto& file : std::filesystem::directory_iterator(layout_.game.path())) {
            laid_out_.insert(file.path());
        }
    }

    // Every file the last call made is removed, the roster and the desert are as laid out.
    void put_back() const {
        for (const auto& file : std::filesystem::directory_iterator(layout_.game.path())) {
            if (!laid_out_.contains(file.path())) {
                std::filesystem::remove_all(file.path());
            }
        }
        write_roster(layout_.game);
        // Written over in place: the door changes a few records, and a new file would cost
        // more than the call.
        std::ofstream desert(layout_.game.file(desert_file_name),
                             std::ios::binary | std::ios::in | std::ios::out);
        desert.write(desert_.data(), static_cast<std::streamsize>(desert_.size()));
        if (!desert) {
            std::abort();  // the harness cannot go on from a desert it could not put back
        }
    }

    const TestGame& game() const { return layout_.game; }
    // Where remote_caller put the door configuration: the call's command tail.
    std::string door_configuration() const { return layout_.game.file("DOOR.CFG").string(); }

  private:
    DoorSession layout_;
    std::string desert_;
    std::set<std::filesystem::path> laid_out_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const LaidOutGame games[] = {{"JOE CALLER", "MONO"},
                                        {"JOE CALLER", "COLOR"},
                                        {"NEW RECRUIT", "MONO"},
                                        {"NEW RECRUIT", "COLOR"}};
    if (size == 0) {
        return 0;
    }
    const LaidOutGame& laid_out = games[data[0] % std::size(games)];
    laid_out.put_back();
    FakePlatform platform;
    Platform parts = platform.parts();
    Call call(parts, laid_out.game().path());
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
    read_roster_file(laid_out.game().read(roster_file_name));
    return 0;
}
