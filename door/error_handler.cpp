// error_handler and the error log. The errors' names and messages are those of the error table
// (platform/door_error.h).
#include "door/error_handler.h"

#include <filesystem>
#include <new>

#include "door/close_door.h"
#include "door/output.h"
#include "platform/files.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Control characters would break the one line that a log entry or a report line is.
std::string on_one_line(std::string_view text) {
    std::string line(text);
    // Each control code gives way to one blank, so the length stays the same: a CR LF inside a
    // reason becomes two blanks.
    for (char& character : line) {
        if (is_control_code(character)) {
            character = ' ';
        }
    }
    return line;
}

}  // namespace

// number_text brings its own blank, which is why "ERROR" has none after it.
std::string error_log_line(int error_number, const LocalTime& time) {
    return std::string(game_title) + " ERROR" + number_text(error_number) + " on " +
           date_text(time) + " at " + time_text(time) + std::string(line_break_bytes);
}

std::string error_log_entry(int error_number, const LocalTime& time, std::string_view detail) {
    return error_log_line(error_number, time) + "    " + on_one_line(detail) +
           std::string(line_break_bytes);
}

std::string error_detail(const Call& call, const DoorError& error) {
    // The errors current_error makes from other exceptions name no file, so their reason stands
    // alone.
    if (error.file().empty()) {
        return error.reason();
    }
    const std::filesystem::path file(error.file());
    // Compares the paths as text, without touching the disk. With the root /bbs/game,
    // /bbs/game/USER.DAT gives USER.DAT, while /bbs/DOOR.SYS gives ../DOOR.SYS and keeps its full
    // name; an empty result means that no relative path exists.
    const std::filesystem::path from_game = file.lexically_relative(call.files.root());
    const bool in_game = !from_game.empty() && *from_game.begin() != "..";
    return (in_game ? from_game.string() : error.file()) + ": " + error.reason();
}

std::string error_report_line(int error_number, std::string_view detail) {
    const ErrorTableRow* row = error_table_row(error_number);
    return std::string(program_name) + ": error " + std::to_string(error_number) + " (" +
           std::string(row != nullptr ? row->name : "Unknown error") + "): " + on_one_line(detail);
}

void append_to_error_log(Call& call, std::string_view line) {
    call.files.append(error_log_name, line);
}

// Rethrows the exception in flight to sort it by type; with none in flight, the bare throw would
// end the program. std::bad_alloc must be caught before std::exception, its base, or it would be
// reported as an internal error.
DoorError current_error() {
    try {
        throw;
    } catch (const DoorError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return DoorError(error_number::out_of_memory, {}, "out of memory");
    } catch (const std::exception& error) {
        return DoorError(error_number::internal_error, {}, error.what());
    } catch (...) {
        return DoorError(error_number::internal_error, {}, "an exception of no known kind");
    }
}

void error_handler(Call& call, const DoorError& error) {
    const ErrorTableRow* row = error_table_row(error.number());
    // A number outside the table, or a row without a message, leaves the caller with the general
    // lines below.
    if (row != nullptr && !row->caller_message.empty()) {
        print_line(call, row->caller_message);
    }
    print_line(call, "Please notify SYSOP, Program failure in " + std::string(game_title));
    print_line(call, "Error " + number_text(error.number()));
    const std::string detail = error_detail(call, error);
    // Queued before the log is tried, so that standard error gets the failure even when the log
    // cannot be written.
    call.error_lines.push_back(error_report_line(error.number(), detail));
    try {
        append_to_error_log(
            call, error_log_entry(error.number(), call.platform.clock.local_time(), detail));
    } catch (const DoorError& log_error) {
        // Nobody can be told through the log itself: one line for the sysop, then the close.
        const std::string failure = "The error log " + std::string(error_log_name) +
                                    " cannot be written: " + log_error.reason();
        // Goes to the local screen directly, so the caller is not sent it.
        ScreenModel& screen = call.screen();
        screen.write(failure);
        screen.line_break();
        call.error_lines.push_back(std::string(program_name) + ": " + failure);
    }
    // Replaces whatever reason was set before: after game_complete, close_door would otherwise
    // store the records and offer the scores.
    call.progress.exit_reason = ExitReason::failure;
    close_door(call);
}

}  // namespace sandmyre
