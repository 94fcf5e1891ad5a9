// The start-up and the main flow of a call, and the trap that every run-time error ends in.
#include "door/start_up.h"

#include <cassert>
#include <cstdint>
#include <limits>

#include "door/caller_line.h"
#include "door/caller_output.h"
#include "door/close_door.h"
#include "door/command_line.h"
#include "door/drop_files.h"
#include "door/error_handler.h"
#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
#include "door/session_clock.h"
#include "door/setting_lines.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

void set_local_defaults(Call& call) {
    DoorSetup& setup = call.setup;
    setup.local_mode = true;
    setup.caller_name = "SYSOP";
    setup.connection_label = "Local";
    setup.daily_turns = "250";
    setup.minutes_allowed = "999";
    setup.baud_rate = "9600";
    setup.graphics_mode = "COLOR";
    setup.bbs_name = "DOS";
    setup.bbs_type = "LOCAL";
    setup.port_text = "0";
}

// The door configuration file: seven lines, of which lines 2 and 3 are not used, then the sysop's
// settings. Its numbers are checked here, before any play: a turns line of "lots" would give
// every soldier no turns.
void read_door_config(Call& call, std::string_view path) {
    const auto [file, lines] =
        read_setting_file(call.files, path, 7, "the door configuration needs seven lines");
    DoorSetup& setup = call.setup;
    // The first line is taken before the numbers below are checked: a call that one of them
    // ends still names the BBS its caller goes back to.
    setup.bbs_name = lines[0];
    setting_number(file, 5, "the connection speed", lines[4], 0, std::numeric_limits<int>::max());
    setting_number(file, 6, "the turns of a day", lines[5], 0,
                   std::numeric_limits<std::int16_t>::max());
    setting_number(file, 7, "the minutes of a call", lines[6], 0,
                   std::numeric_limits<std::int16_t>::max());
    // --dropfile lets one configuration serve every node.
    setup.drop_file_path = call.options.drop_file_path.value_or(lines[3]);
    setup.baud_rate = lines[4];
    setup.daily_turns = lines[5];
    setup.minutes_allowed = lines[6];
    setup.settings = read_sysop_settings(file, lines);
}

// The caller's soldier cannot be woken: his caller plays him on another node, or a battle there
// holds him until its save. Nothing of his has been read, and no day is used.
void soldier_awake_elsewhere(Call& call) {
    if (SoldierPresence::of(call.files, call.setup.caller_name) == Wakefulness::held) {
        print_markup(call,
                     "\n"
                     "{yellow}                                  SORRY!!!!\n"
                     "{white}                        Your soldier is in a battle\n"
                     "{white}                        on another line right now.\n\n"
                     "{red}                        CALL BACK IN A MOMENT!\n\n\n");
    } else {
        print_markup(call,
                     "\n"
                     "{yellow}                                  SORRY!!!!\n"
                     "{white}                        You are already playing this door\n"
                     "{white}                        on another line.\n\n"
                     "{red}                        ONE CALL AT A TIME, SOLDIER!\n\n\n");
    }
    wait_for_enter(call);
    call.progress.exit_reason = ExitReason::soldier_awake;
    close_door(call);
}

void start_up(Call& call, const std::string& config_path, bool local_argument) {
    if (!local_argument) {
        open_line_named_on_command_line(call);
    }
    call.records.desert = DesertFile::open(call.files);
    if (local_argument) {
        set_local_defaults(call);
    } else {
        read_door_config(call, config_path);
        open_caller_line(call, read_drop_file(call));
    }
    call.clock.minutes_left = to_count(read_number(call.setup.minutes_allowed));
    arm_handlers(call);
    draw_status_bar(call);
    // The start-up's screen reaches the caller before his records are read, so that a caller who
    // has gone by then ends the call with nothing stored.
    drain_output(call);
    check_carrier(call);
    // Nobody plays a day that could not be stored at its end.
    check_records_writable(call);
    if (!wake_soldier(call)) {
        soldier_awake_elsewhere(call);
    }
    call.progress.phase = CallPhase::roster_loaded;
    load_roster(call);
}

void no_room(Call& call) {
    print_markup(call,
                 "\n"
                 "{cyan}                    Sorry, there is no room available in"
                 "{cyan}this game at the time.\n\n"
                 "{yellow}                    Try again later...\n");
    wait_for_enter(call);
    call.progress.exit_reason = ExitReason::no_room;
    close_door(call);
}

void main_flow(Call& call) {
    // A caller with an entry of his own, an unfinished one included, has a place.
    if (call.records.roster.full() && call.records.soldier.real_name.empty()) {
        no_room(call);
    }
    call.hooks.play_day(call);
}

}  // namespace

int run_door(Call& call, std::string_view tail) {
    assert(call.hooks.play_day && call.hooks.end_game && call.hooks.show_scores &&
           call.hooks.choose_alias);
    call.pockets_left = 20;
    // DOS paths know no case, but these do: the argument keeps its letters for the file name.
    const std::string argument = trim_leading(tail);
    if (argument.empty()) {
        for (const std::string_view line : invalid_command_line_text()) {
            call.screen().write(line);
            call.screen().line_break();
        }
        return exit_status_normal;
    }
    const LocalTime now = call.platform.clock.local_time();
    call.platform.random.seed(
        static_cast<std::uint64_t>(seconds_since_midnight(now)) ^
        static_cast<std::uint64_t>(call.platform.clock.monotonic_time().count()));
    try {
        try {
            start_up(call, argument, upper_case(argument) == "LOCAL");
            main_flow(call);
        } catch (const CallEnded&) {
            throw;
        } catch (...) {
            // Every failure reaches the trap, whatever a command let escape.
            error_handler(call, current_error());
        }
    } catch (const CallEnded&) {
    } catch (...) {
        // An error inside the error handler's own closing is not trapped again.
        const DoorError error = current_error();
        const std::string detail = error_detail(call, error);
        call.screen().write(std::string(game_title) + " ERROR" + number_text(error.number()) +
                            ": " + detail);
        call.screen().line_break();
        call.platform.console.present();
        call.error_lines.push_back(error_report_line(error.number(), detail));
    }
    return call.error_lines.empty() ? exit_status_normal : exit_status_after_error;
}

}  // namespace sandmyre
