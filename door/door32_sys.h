// DOOR32.SYS (revision 1), the drop file that today's BBS hosts write, one field a line:
//
//   LINE  FIELD                      USE
//   1     comm type                  0 local, 1 serial, 2 telnet socket; anything else is an error
//   2     comm or socket handle      the caller's descriptor; a number for comm types 1 and 2
//   3     baud rate
//   4     BBS software and version   not used
//   5     user record number         not used
//   6     user's real name           the caller's name
//   7     user's handle (alias)      the caller's name when line 6 is empty
//   8     security level             not used
//   9     minutes left
//   10    emulation                  0 ASCII: plain; 1 ANSI, 2 AVATAR, 3 RIP, 4 MaxGfx: ANSI
//   11    node number
//
// Writers differ: CR LF or LF alone, blanks after a value, the last lines left out. Texts are
// trimmed; a line the file lacks is empty; the numbers the door does not use that do not read
// are 0, while an emulation that is there and is no number is an error.
#pragma once

#include <string>
#include <string_view>

namespace sandmyre {

namespace door32_comm_type {
inline constexpr int local = 0;
inline constexpr int serial = 1;
inline constexpr int telnet = 2;
}  // namespace door32_comm_type

struct Door32Info {
    int comm_type = door32_comm_type::local;  // 0, 1 or 2
    int comm_handle = -1;       // line 2 as written; -1 when a local call's line 2 is no number
    std::string baud_rate;      // line 3, trimmed
    std::string caller_name;    // line 6, or line 7 when line 6 is empty; trimmed
    std::string graphics_mode;  // "COLOR" for emulation 1 and above, else "MONO"
    int minutes_left = 0;       // the BBS's count; the door's clock keeps its own
    int node_number = 0;

    friend bool operator==(const Door32Info&, const Door32Info&) = default;
};

// Reads a DOOR32.SYS from its bytes. A comm type other than 0, 1 or 2, and a handle that is not a
// number where the caller's line needs one, throw a DoorError (62) naming the file (`file_name`),
// the line and the text found there.
Door32Info read_door32_sys(std::string_view file_name, std::string_view bytes);

}  // namespace sandmyre
