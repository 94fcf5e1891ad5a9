// error_handler, the error log and the names of the errors.
#include "door/error_handler.h"

#include <array>
#include <filesystem>
#include <new>

#include "door/close_door.h"
#include "door/output.h"
#include "platform/files.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

struct ErrorText {
    int number;
    std::string_view name;          // for the sysop's standard error
    std::string_view game_message;  // shown to the caller; only four errors have one
};

constexpr std::array error_texts = {
    ErrorText{5, "Illegal function call", ""},
    ErrorText{6, "Overflow", ""},
    ErrorText{7, "Out of memory", ""},
    ErrorText{9, "Subscript out of range", ""},
    ErrorText{11, "Division by zero", ""},
    ErrorText{14, "Out of string space", ""},
    ErrorText{24, "Device timeout", ""},
    ErrorText{25, "Device fault", ""},
    ErrorText{27, "Out of paper", ""},
    ErrorText{error_number::internal_error, "Internal error", ""},
    ErrorText{error_number::bad_file_name_or_number, "Bad file name or number", ""},
    ErrorText{error_number::file_not_found, "File not found", "File not found"},
    ErrorText{54, "Bad file mode", ""},
    ErrorText{55, "File already open", ""},
    ErrorText{error_number::device_io_error, "Comm Port I/O Error", "Comm Port I/O Error"},
    ErrorText{58, "File already exists", ""},
    ErrorText{59, "Bad record length", ""},
    ErrorText{61, "Disk full", ""},
    ErrorText{62, "Input past end of file", ""},
    ErrorText{63, "Bad record number", ""},
    ErrorText{error_number::bad_file_name, "Bad file name specified", "Bad file name specified"},
    ErrorText{67, "Too many files", ""},
    ErrorText{68, "Device unavailable", ""},
    ErrorText{69, "Communication-buffer overflow", ""},
    ErrorText{error_number::permission_denied, "Permission denied", "Permission denied"},
    ErrorText{71, "Disk not ready", ""},
    ErrorText{72, "Disk-media error", ""},
    ErrorText{75, "Path or file access error", ""},
    ErrorText{76, "Path not found", ""},
};

const ErrorText* text_of(int error_number) {
    for (const ErrorText& text : error_texts) {
        if (text.number == error_number) {
            return &text;
        }
    }
    return nullptr;
}

// Control characters would break the one line that a log entry or a report line is.
std::string on_one_line(std::string_view text) {
    std::string line(text);
    for (char& character : line) {
        if (is_control_code(character)) {
            character = ' ';
        }
    }
    return line;
}

}  // namespace

std::string error_log_line(int error_number, const LocalTime& time) {
    return std::string(game_title) + " ERROR" + number_text(error_number) + " on " +
           date_text(time) + " at " + time_text(time) + std::string(line_break_bytes);
}

std::string error_log_entry(int error_number, const LocalTime& time, std::string_view detail) {
    return error_log_line(error_number, time) + "    " + on_one_line(detail) +
           std::string(line_break_bytes);
}

std::string error_detail(const Call& call, const DoorError& error) {
    if (error.file().empty()) {
        return error.reason();
    }
    const std::filesystem::path file(error.file());
    const std::filesystem::path from_game = file.lexically_relative(call.files.root());
    const bool in_game = !from_game.empty() && *from_game.begin() != "..";
    return (in_game ? from_game.string() : error.file()) + ": " + error.reason();
}

std::string error_report_line(int error_number, std::string_view detail) {
    const ErrorText* text = text_of(error_number);
    return std::string(program_name) + ": error " + std::to_string(error_number) + " (" +
           std::string(text != nullptr ? text->name : "Unknown error") +
           "): " + on_one_line(detail);
}

void append_to_error_log(Call& call, std::string_view line) {
    call.files.append(error_log_name, line);
}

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
    const ErrorText* text = text_of(error.number());
    if (text != nullptr && !text->game_message.empty()) {
        print_line(call, text->game_message);
    }
    print_line(call, "Please notify SYSOP, Program failure in " + std::string(game_title));
    print_line(call, "Error " + number_text(error.number()));
    const std::string detail = error_detail(call, error);
    call.error_lines.push_back(error_report_line(error.number(), detail));
    try {
        append_to_error_log(
            call, error_log_entry(error.number(), call.platform.clock.local_time(), detail));
    } catch (const DoorError& log_error) {
        // Nobody can be told through the log itself: one line for the sysop, then the close.
        const std::string failure = "The error log " + std::string(error_log_name) +
                                    " cannot be written: " + log_error.reason();
        ScreenModel& screen = call.screen();
        screen.write(failure);
        screen.line_break();
        call.error_lines.push_back(std::string(program_name) + ": " + failure);
    }
    call.progress.exit_reason = ExitReason::failure;
    close_door(call);
}

}  // namespace sandmyre
