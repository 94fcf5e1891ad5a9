// The caller's line: the one the command line names, else the one the drop file names (a serial
// port, or a line the host opened itself and hands over), opened through the platform with the
// layers its kind needs:
//
//   LINE                                    LAYERS
//   serial port, serial device              UTF-8 with --utf8
//   standard input and output               Enter as LF or CR LF; UTF-8 with --utf8
//   socket                                  telnet (not with --raw-socket); Enter; UTF-8
//
// A line named on the command line (--stdio, --socket N) is opened before anything is read, so
// that even a missing configuration file is told to the caller; it overrides what the drop file
// says of the line, a local logon included. Standard input and output serve a caller when the
// command line says so, when DOOR.SYS says COM0:STDIO, and when DOOR32.SYS says comm type 0, or 2
// with a handle of -1 or 0, while no sysop sits at standard input (it is no terminal). A handle of
// -1 or 0 with a terminal on standard input is an error (62): the door cannot tell whose it is.
#pragma once

#include "door/call.h"
#include "door/drop_files.h"

namespace sandmyre {

// Opens the line of --stdio or --socket N, when the command line gives one.
void open_line_named_on_command_line(Call& call);

// After the drop file has been read: the local logon, or the caller's line opened (unless the
// command line opened one), ANSI or plain output chosen and the status bar's label set.
void open_caller_line(Call& call, const DropFileInfo& drop);

}  // namespace sandmyre
