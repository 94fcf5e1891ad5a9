// The BBS's files: BOARD.TXT names the kind of BBS, and the drop file it writes for each call
// says who the caller is, whether his terminal shows ANSI colour, and which port carries him.
//
//   TYPE      CALLER NAME                 GRAPHICS                LOCAL LOGON         PORT
//   WILDCAT   line 1, trimmed             line 6 as it stands     line 28 "LOCAL"     line 29 COMn
//   QBBS      lines 7 and 8, trimmed      line 10 "0": MONO       line 4 "COM0"       line 4 COMn
//   SPITFIRE  line 2, trimmed             line 10 "TRUE": COLOR   line 5 reads as 0   line 6 n
//   GAP       line 10, trimmed            line 20 "GR": COLOR     line 1 "COM0:"      line 1 COMn:
//   PCB       bytes 84-108, trimmed       byte 11 "Y": COLOR      bytes 18-22 LOCAL   byte 125 n
//
//   DOOR32    line 6 (7 when empty)       line 10 is 1 or more    line 1 is 0         line 2 handle
//
// The text formats keep at most 60 lines of at most 255 bytes; a line the file lacks is empty.
// PCB is one record of 128 bytes (offsets from 0); a shorter file reads as blanks beyond its end.
//
// Which format a drop file is in comes from BOARD.TXT, or from the file's name or shape
// (drop_file_type.h). DOOR32.SYS (door32_sys.h), the drop file of today's hosts, hands over with
// its comm type 1 or 2 a serial device or a socket that the host opened, on the descriptor of
// line 2. A GAP drop file (DOOR.SYS) hands one over on line 1: COM0:STDIO for standard input and
// output, COM0:SOCKETn or COM0:HANDLEn for a socket.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "door/call.h"
#include "door/door32_sys.h"

namespace sandmyre {

// A line the host opened itself and hands over in place of a serial port.
struct HandedLine {
    enum class Kind {
        standard_io,    // the door's standard input and output
        socket,         // a connected socket on `descriptor`; -1 or 0 stand for standard I/O
        serial_device,  // a serial device on `descriptor`
    };
    Kind kind = Kind::standard_io;
    int descriptor = -1;

    friend bool operator==(const HandedLine&, const HandedLine&) = default;
};

struct DropFileInfo {
    std::string caller_name;
    std::string graphics_mode;
    // DOOR32.SYS's comm type 0 is a local logon that also hands over standard input and output:
    // they carry the caller when no sysop sits at them.
    bool local_logon = false;
    std::string port_text;  // "0" for a local logon, "1" to "4" for a standard port
    std::optional<HandedLine> handed_line;
    // Where the file names the caller's line, and what stands there, for the error that tells a
    // line the door does not know.
    std::string port_place;  // "line 29", "byte 125"
    std::string port_found;
    std::string port_expected;  // "COM1 to COM4"
    // The same for the caller's name, for the error that tells a caller without one.
    std::string name_place;  // "line 1", "lines 7 and 8"
    std::string name_found;
};

// One of the five older formats, by the BBS type; any type but QBBS, SPITFIRE, GAP and PCB is
// WILDCAT.
// A number the door relies on that does not read (SPITFIRE's line 5) is error 62 naming
// `file_name`.
DropFileInfo read_drop_file_text(std::string_view bbs_type, std::string_view bytes,
                                 std::string_view file_name);

// What a DOOR32.SYS says, in the terms of the other formats.
DropFileInfo drop_file_info_of(const Door32Info& door32);

// Reads BOARD.TXT and the drop file into the call's setup. A caller whose name is nothing once
// control codes and blanks are taken out is error 62 naming the file, the place and what stands
// there: such a soldier could not be told from another, nor his unfinished enlistment from a
// finished one.; what the drop file says of the
// caller's line is for open_caller_line (caller_line.h).
DropFileInfo read_drop_file(Call& call);

// ANSI or plain output for the caller by graphics_mode.
void choose_ansi_or_plain(Call& call);

// The port from the port text, PORT3.TXT and PORT4.TXT; ANSI or plain output; then the line is
// opened. A remote caller whose files name no port (port 0) is an error (62) naming the file, the
// place, what stands there and what belongs there: he would receive nothing, and lose his day to
// the inactivity limit.
void open_serial_port(Call& call, const DropFileInfo& drop);

// The value of a port file's line, the whole line but the blanks around it: decimal, or
// hexadecimal written &H3E8; nothing when it is no number from 0 to 65535.
std::optional<int> port_file_value(std::string_view text);

}  // namespace sandmyre
