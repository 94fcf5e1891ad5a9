// read_drop_file and open_serial_port.
#include "door/drop_files.h"

#include <algorithm>
#include <vector>

#include "door/drop_file_text.h"
#include "door/error_handler.h"
#include "door/output.h"
#include "platform/door_error.h"
#include "platform/files.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

constexpr std::size_t pcb_record_size = 128;
// A drop file is a few hundred bytes; a huge one is not a drop file.
constexpr std::size_t drop_file_size_limit = 1024 * 1024;

// "COM1" to "COM4" (with a suffix such as ":" for GAP) give "1" to "4"; anything else stays.
std::string com_port_text(const std::string& text, std::string_view suffix) {
    for (char digit = '1'; digit <= '4'; ++digit) {
        if (text == "COM" + std::string(1, digit) + std::string(suffix)) {
            return std::string(1, digit);
        }
    }
    return text;
}

std::string numbered_port_text(double value) {
    for (int port = 1; port <= 4; ++port) {
        if (value == port) {
            return std::to_string(port);
        }
    }
    return {};
}

DropFileInfo read_pcb(std::string_view bytes) {
    std::string record(bytes.substr(0, pcb_record_size));
    record.resize(pcb_record_size, ' ');
    DropFileInfo info;
    info.caller_name = trim_both(record.substr(84, 25));
    info.graphics_mode = upper_case(record.substr(11, 1)) == "Y" ? "COLOR" : "MONO";
    info.local_logon = upper_case(record.substr(18, 5)) == "LOCAL";
    const char port = record[125];
    info.port_text = port >= '1' && port <= '4' ? std::string(1, port) : std::string();
    return info;
}

DropFileInfo read_text_format(std::string_view bbs_type, std::string_view bytes) {
    const DropLines line(bytes);
    DropFileInfo info;
    if (bbs_type == "QBBS") {
        info.caller_name = trim_both(line[7]) + " " + trim_both(line[8]);
        info.graphics_mode = trim_leading(line[10]) == "0" ? "MONO" : "COLOR";
        info.local_logon = line[4] == "COM0";
        info.port_text = com_port_text(line[4], "");
    } else if (bbs_type == "SPITFIRE") {
        info.caller_name = trim_both(line[2]);
        info.graphics_mode = line[10] == "TRUE" ? "COLOR" : "MONO";
        info.local_logon = read_number(line[5]) == 0;
        info.port_text = numbered_port_text(read_number(line[6]));
    } else if (bbs_type == "GAP") {
        info.caller_name = trim_both(line[10]);
        info.graphics_mode = upper_case(trim_both(line[20])) == "GR" ? "COLOR" : "MONO";
        info.local_logon = line[1] == "COM0:";
        info.port_text = com_port_text(line[1], ":");
    } else {
        info.caller_name = trim_both(line[1]);
        info.graphics_mode = line[6];
        info.local_logon = line[28] == "LOCAL";
        info.port_text = com_port_text(line[29], "");
    }
    return info;
}

// A port file: line 1 the port, line 2 the IRQ. A file of fewer lines is error 62.
void read_port_file(Call& call, std::string_view name) {
    const std::vector<std::string> lines = split_lines(call.files.read(name, drop_file_size_limit));
    if (lines.size() < 2) {
        throw DoorError(error_number::input_past_end, std::string(name),
                        "the port file needs two lines, the port and the IRQ");
    }
    call.setup.port_number = port_file_value(lines[0]);
    call.setup.irq_number = port_file_value(lines[1]);
}

}  // namespace

std::string bbs_type_of(std::string_view board_text_first_line) {
    return upper_case(board_text_first_line);
}

DropFileInfo read_drop_file_text(std::string_view bbs_type, std::string_view bytes) {
    DropFileInfo info = bbs_type == "PCB" ? read_pcb(bytes) : read_text_format(bbs_type, bytes);
    if (info.local_logon) {
        info.port_text = "0";
    }
    return info;
}

void read_drop_file(Call& call) {
    DoorSetup& setup = call.setup;
    setup.bbs_type = "WILDCAT";
    if (call.files.exists("BOARD.TXT")) {
        const std::vector<std::string> lines =
            split_lines(call.files.read("BOARD.TXT", drop_file_size_limit));
        if (lines.empty()) {
            throw DoorError(error_number::input_past_end, "BOARD.TXT", "the file is empty");
        }
        setup.bbs_type = bbs_type_of(lines.front());
    }
    const DropFileInfo info = read_drop_file_text(
        setup.bbs_type, call.files.read(setup.drop_file_path, drop_file_size_limit));
    // The name is shown to every other caller: nothing in it may act on their terminals. The
    // roster cannot carry a double quote; the name is kept as it will be stored.
    setup.caller_name = without_control_characters(info.caller_name);
    std::replace(setup.caller_name.begin(), setup.caller_name.end(), '"', '\'');
    setup.graphics_mode = info.graphics_mode;
    setup.port_text = info.port_text;
    if (info.local_logon) {
        setup.local_mode = true;
    } else {
        setup.connection_label = "Current";
    }
}

int port_file_value(std::string_view text) {
    text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        int value = 0;
        for (const char digit : text.substr(2)) {
            const std::size_t place =
                std::string_view("0123456789ABCDEF")
                    .find(static_cast<char>(digit >= 'a' && digit <= 'f' ? digit - 'a' + 'A'
                                                                         : digit));
            if (place == std::string_view::npos || value > 0xFFFF) {
                break;
            }
            value = value * 16 + static_cast<int>(place);
        }
        return std::min(value, 0xFFFF);
    }
    return to_count(read_number(text));
}

void open_serial_port(Call& call) {
    DoorSetup& setup = call.setup;
    setup.port_number = to_count(read_number(setup.port_text));
    setup.irq_number = 0;
    if (setup.port_number == 3 && call.files.exists("PORT3.TXT")) {
        read_port_file(call, "PORT3.TXT");
    }
    if (setup.port_number == 4 && call.files.exists("PORT4.TXT")) {
        read_port_file(call, "PORT4.TXT");
    }
    if (setup.graphics_mode == "COLOR") {
        set_ansi_colour(call, true);
    } else if (setup.graphics_mode == "MONO") {
        set_ansi_colour(call, false);
    }
    SerialSettings settings;
    settings.port = setup.port_number;
    settings.irq = setup.irq_number;
    OpenedLine opened = call.platform.serial_ports.open(settings);
    call.line = std::move(opened.line);
    call.port_opened = setup.port_number != 0;
    if (!opened.notice.empty()) {
        append_to_error_log(call, std::string(game_title) + " NOTICE " + opened.notice + " on " +
                                      date_text(call.platform.clock.local_time()) + " at " +
                                      time_text(call.platform.clock.local_time()) +
                                      std::string(line_break_bytes));
    }
}

}  // namespace sandmyre
