// error_handler and the error log.
#include "door/error_handler.h"

#include "door/close_door.h"
#include "door/output.h"
#include "platform/files.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

// The four errors that have a message of the game's own.
std::string_view message_of(int error_number) {
    switch (error_number) {
        case error_number::device_io_error:
            return "Comm Port I/O Error";
        case error_number::bad_file_name:
            return "Bad file name specified";
        case error_number::file_not_found:
            return "File not found";
        case error_number::permission_denied:
            return "Permission denied";
        default:
            return {};
    }
}

}  // namespace

std::string error_log_line(int error_number, const LocalTime& time) {
    return std::string(game_title) + " ERROR" + number_text(error_number) + " on " +
           date_text(time) + " at " + time_text(time) + std::string(line_break_bytes);
}

void append_to_error_log(Call& call, std::string_view line) {
    append_to_file(call.files.locate(error_log_name), line);
}

void error_handler(Call& call, const DoorError& error) {
    if (const std::string_view message = message_of(error.number()); !message.empty()) {
        print_line(call, message);
    }
    print_line(call, "Please notify SYSOP, Program failure in " + std::string(game_title));
    print_line(call, "Error " + number_text(error.number()));
    try {
        append_to_error_log(call, error_log_line(error.number(), call.platform.clock.local_time()));
    } catch (const DoorError& log_error) {
        // Nobody can be told through the log itself: one line for the sysop, then the close.
        ScreenModel& screen = call.screen();
        screen.write("The error log " + std::string(error_log_name) +
                     " cannot be written: " + log_error.reason());
        screen.line_break();
    }
    call.exit_reason = ExitReason::failure;
    close_door(call);
}

}  // namespace sandmyre
