// The run-time error trap: tells the caller and the sysop what failed, appends an entry to the
// error log SANDMYRE.Err and ends the call without storing the player's records. What failed is
// told in full too: in the log's detail line, and in a line for standard error that the program
// writes once the sysop's terminal is back.
#pragma once

#include <string>
#include <string_view>

#include "door/call.h"
#include "platform/door_error.h"

namespace sandmyre {

inline constexpr std::string_view error_log_name = "SANDMYRE.Err";
// What the lines for standard error begin with.
inline constexpr std::string_view program_name = "sandmyre";

// SAND-MYRES! ERROR 53 on 12-21-1993 at 11:20:05, CR LF
std::string error_log_line(int error_number, const LocalTime& time);

// The log's entry for an error: its line as above, then the detail on an indented line of its own,
// so that whatever reads the log's lines finds the first as it always was.
std::string error_log_entry(int error_number, const LocalTime& time, std::string_view detail);

// What failed, as the sysop reads it: the file (named from the game directory when it is in it)
// and the reason. USER.DAT: No such file or directory
std::string error_detail(const Call& call, const DoorError& error);

// The line for standard error:
// sandmyre: error 53 (File not found): USER.DAT: No such file or directory
std::string error_report_line(int error_number, std::string_view detail);

// Appends a line of the door's own to the error log (a notice about the serial port).
void append_to_error_log(Call& call, std::string_view line);

// The exception being handled, as the trap sees it: a DoorError as it is, running out of memory
// as error 7, anything else as error 51 with its message as the detail. Only inside a catch.
DoorError current_error();

[[noreturn]] void error_handler(Call& call, const DoorError& error);

}  // namespace sandmyre
