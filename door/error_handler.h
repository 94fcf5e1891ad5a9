// The run-time error trap: tells the caller and the sysop what failed, appends a line to the
// error log SANDMYRE.Err and ends the call without storing the player's records.
#pragma once

#include <string>

#include "door/call.h"
#include "platform/door_error.h"

namespace sandmyre {

inline constexpr std::string_view error_log_name = "SANDMYRE.Err";

// SAND-MYRES! ERROR 53 on 12-21-1993 at 11:20:05, CR LF
std::string error_log_line(int error_number, const LocalTime& time);

// Appends a line of the door's own to the error log (a notice about the serial port).
void append_to_error_log(Call& call, std::string_view line);

[[noreturn]] void error_handler(Call& call, const DoorError& error);

}  // namespace sandmyre
