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
// The text formats keep at most 60 lines of at most 255 bytes; a line the file lacks is empty.
// PCB is one record of 128 bytes (offsets from 0); a shorter file reads as blanks beyond its end.
#pragma once

#include <string>
#include <string_view>

#include "door/call.h"

namespace sandmyre {

struct DropFileInfo {
    std::string caller_name;
    std::string graphics_mode;
    bool local_logon = false;
    std::string port_text;  // "0" for a local logon, "1" to "4" for a standard port
};

// The BBS type from the first line of BOARD.TXT, in capitals; "WILDCAT" when there is no file.
std::string bbs_type_of(std::string_view board_text_first_line);

DropFileInfo read_drop_file_text(std::string_view bbs_type, std::string_view bytes);

// Reads BOARD.TXT and the drop file into the call's setup.
void read_drop_file(Call& call);

// The port from the port text, PORT3.TXT and PORT4.TXT; ANSI or plain output by graphics_mode;
// then the line is opened.
void open_serial_port(Call& call);

// The value of a port file's line: decimal, or hexadecimal written &H3E8.
int port_file_value(std::string_view text);

}  // namespace sandmyre
