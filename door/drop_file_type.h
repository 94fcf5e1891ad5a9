// Which of the formats the door reads a drop file is in. BOARD.TXT decides when its first line
// names one of them, in any case; else the file's own name does, in any case and wherever the
// file lies; else, for a name the BBS programs do not use, the file's shape:
//
//   TYPE      FILE NAME       SHAPE
//   GAP       DOOR.SYS        line 1 COMn: (COM0:STDIO, COM0:SOCKETn and COM0:HANDLEn too)
//   DOOR32    DOOR32.SYS      line 1 0, 1 or 2, and line 2 a whole number
//   QBBS      DORINFOn.DEF    line 4 COMn
//   WILDCAT   CALLINFO.BBS    line 28 LOCAL or REMOTE, or line 29 COMn
//   SPITFIRE  SFDOORS.DAT     line 10 TRUE or FALSE
//   PCB       PCBOARD.SYS     a record of 128 bytes or more without a line break in it
//
// DORINFOn.DEF stands for DORINFO.DEF and DORINFO1.DEF to DORINFO99.DEF, a letter for the digits
// too. So one game directory serves nodes whose BBSs write different drop files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandmyre {

// The type BOARD.TXT's first line names, in capitals; nothing when it names none the door reads
// (a blank after the name included).
std::optional<std::string> board_type_named(std::string_view board_text_first_line);

// The type of the drop file at `path` that holds `bytes`, by its name, else by its shape. When
// neither tells, a DoorError (62) naming the file, its first line and what was expected there.
std::string drop_file_type(std::string_view path, std::string_view bytes);

}  // namespace sandmyre
