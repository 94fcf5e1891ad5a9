// read_door32_sys: tolerant where real writers differ, strict where a wrong value would leave the
// caller on a line the door cannot serve.
#include "door/door32_sys.h"

#include <optional>

#include "door/drop_file_text.h"
#include "door/setting_lines.h"
#include "platform/door_error.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

Door32Info read_door32_sys(std::string_view file_name, std::string_view bytes) {
    const DropLines line(bytes);
    Door32Info info;
    const std::string comm_type = trim_both(line[1]);
    const std::optional<int> comm_type_value = whole_number(comm_type);
    if (!comm_type_value || *comm_type_value < door32_comm_type::local ||
        *comm_type_value > door32_comm_type::telnet) {
        throw_bad_line(file_name, 1, "the comm type", comm_type,
                       "0 (local), 1 (serial) or 2 (telnet)");
    }
    info.comm_type = *comm_type_value;
    const std::string handle = trim_both(line[2]);
    if (const std::optional<int> handle_value = whole_number(handle)) {
        info.comm_handle = *handle_value;
    } else if (info.comm_type != door32_comm_type::local) {
        throw_bad_line(file_name, 2, "the comm handle", handle, "the number of a descriptor");
    }
    info.baud_rate = trim_both(line[3]);
    info.caller_name = trim_both(line[6]);
    if (info.caller_name.empty()) {
        info.caller_name = trim_both(line[7]);
    }
    info.minutes_left = to_count(read_number(line[9]));
    // A writer may leave the line out, which is a plain terminal; one that is there is a number.
    const bool emulation_given = !trim_both(line[10]).empty();
    info.graphics_mode =
        emulation_given && setting_number(file_name, 10, "the emulation", line[10], 0, 32767) >= 1
            ? "COLOR"
            : "MONO";
    info.node_number = to_count(read_number(line[11]));
    return info;
}

}  // namespace sandmyre
