// read_drop_file and open_serial_port.
#include "door/drop_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <limits>
#include <vector>

#include "door/drop_file_text.h"
#include "door/drop_file_type.h"
#include "door/error_handler.h"
#include "door/output.h"
#include "door/setting_lines.h"
#include "platform/door_error.h"
#include "platform/files.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Turns the drop file into the caller's setup and opens the serial port it names. read_drop_file
// settles the format, has the matching reader fill a DropFileInfo, and stores the cleaned name,
// the graphics mode and the port text in call.setup. open_serial_port runs after it, since it
// needs both that setup and the returned DropFileInfo, whose place, found and expected texts serve
// the error messages. A port file may replace the port before the line is opened.
constexpr std::size_t pcb_record_size = 128;
// A drop file is a few hundred bytes; a huge one is not a drop file.
constexpr std::size_t drop_file_size_limit = std::size_t{1024} * 1024;

// "COM1" to "COM4" (with a suffix such as ":" for GAP) give "1" to "4"; anything else stays.
std::string com_port_text(const std::string& text, std::string_view suffix) {
    // The comparison is exact, capitals and blanks included: with the suffix ":", "COM2:" gives
    // "2", while "COM0:STDIO" comes back unchanged.
    for (char digit = '1'; digit <= '4'; ++digit) {
        if (text == "COM" + std::string(1, digit) + std::string(suffix)) {
            return std::string(1, digit);
        }
    }
    return text;
}

std::string numbered_port_text(double value) {
    for (int port = 1; port <= 4; ++port) {
        // Compared as a double without rounding, so 2 gives "2" but 2.5 matches no port and gives
        // an empty text.
        if (value == port) {
            return std::to_string(port);
        }
    }
    return {};
}

DropFileInfo read_pcb(std::string_view bytes) {
    std::string record(bytes.substr(0, pcb_record_size));
    // A short file is filled up with blanks, so the fixed offsets below, counted from 0, stay
    // inside the record; without this, substr could throw and record[125] could lie past the end.
    record.resize(pcb_record_size, ' ');
    DropFileInfo info;
    info.caller_name = trim_both(record.substr(84, 25));
    info.name_place = "bytes 84-108";
    // Kept untrimmed, as the error message is to show what the file really holds.
    info.name_found = record.substr(84, 25);
    info.graphics_mode = upper_case(record.substr(11, 1)) == "Y" ? "COLOR" : "MONO";
    info.local_logon = upper_case(record.substr(18, 5)) == "LOCAL";
    const char port = record[125];
    // Any other byte leaves the port text empty; for a local logon read_drop_file_text then sets
    // it to "0".
    info.port_text = port >= '1' && port <= '4' ? std::string(1, port) : std::string();
    info.port_place = "byte 125";
    info.port_found = std::string(1, port);
    info.port_expected = "1 to 4";
    return info;
}

// DOOR.SYS line 1 of a host that opened the caller's line itself: COM0:STDIO, COM0:SOCKETn or
// COM0:HANDLEn, in either case and with blanks around.
std::optional<HandedLine> line_handed_over_in(std::string_view text) {
    const std::string port = upper_case(trim_both(text));
    if (port == "COM0:STDIO") {
        // Standard input and output need no descriptor, so -1 fills the field.
        return HandedLine{HandedLine::Kind::standard_io, -1};
    }
    for (const std::string_view prefix : {"COM0:SOCKET", "COM0:HANDLE"}) {
        if (port.starts_with(prefix)) {
            // "COM0:SOCKET7" leaves "7" and gives descriptor 7. With no number after the prefix,
            // or with other text behind the number, nothing is returned and the line counts as not
            // handed over.
            if (const std::optional<int> descriptor = whole_number(port.substr(prefix.size()))) {
                return HandedLine{HandedLine::Kind::socket, *descriptor};
            }
        }
    }
    return std::nullopt;
}

DropFileInfo read_text_format(std::string_view bbs_type, std::string_view bytes,
                              std::string_view file_name) {
    const DropLines line(bytes);
    DropFileInfo info;
    // The line that names the port, for every format, and what belongs there.
    const auto port_line = [&](std::size_t number,
                               std::string_view expected) -> const std::string& {
        // Reading the port through this lambda records its place and content in the same step, so
        // an error message names the line that was really used. The reference returned points into
        // `line`, which lives until the function ends.
        info.port_place = "line " + std::to_string(number);
        info.port_found = line[number];
        info.port_expected = expected;
        return line[number];
    };
    const auto name_line = [&](std::size_t number) -> const std::string& {
        // Does for the name what port_line does for the port; QBBS fills these fields by hand
        // because its name spans two lines.
        info.name_place = "line " + std::to_string(number);
        info.name_found = line[number];
        return line[number];
    };
    if (bbs_type == "QBBS") {
        // With both lines empty this is a single blank, not an empty text; read_drop_file removes
        // blanks before it tests the name, so the call is still refused.
        info.caller_name = trim_both(line[7]) + " " + trim_both(line[8]);
        info.name_place = "lines 7 and 8";
        info.name_found = line[7] + line[8];
        info.graphics_mode = trim_leading(line[10]) == "0" ? "MONO" : "COLOR";
        info.local_logon = line[4] == "COM0";
        info.port_text = com_port_text(port_line(4, "COM0 to COM4"), "");
    } else if (bbs_type == "SPITFIRE") {
        info.caller_name = trim_both(name_line(2));
        info.graphics_mode = line[10] == "TRUE" ? "COLOR" : "MONO";
        // A connection speed of 0 is what marks a local logon in this format.
        info.local_logon = setting_number(file_name, 5, "the connection speed", line[5], 0,
                                          std::numeric_limits<int>::max()) == 0;
        info.port_text = numbered_port_text(read_number(port_line(6, "1 to 4")));
    } else if (bbs_type == "GAP") {
        info.caller_name = trim_both(name_line(10));
        info.graphics_mode = upper_case(trim_both(line[20])) == "GR" ? "COLOR" : "MONO";
        // Only the bare "COM0:" is local. "COM0:STDIO" and "COM0:SOCKETn" also begin with COM0:
        // but have a caller on the line, and are picked up as handed_line below.
        info.local_logon = line[1] == "COM0:";
        info.port_text =
            com_port_text(port_line(1, "COM0: to COM4:, COM0:STDIO or COM0:SOCKETn"), ":");
        info.handed_line = line_handed_over_in(line[1]);
    } else {
        info.caller_name = trim_both(name_line(1));
        // Taken as written, with no mapping to COLOR or MONO; choose_ansi_or_plain does nothing
        // for any other text.
        info.graphics_mode = line[6];
        info.local_logon = line[28] == "LOCAL";
        info.port_text = com_port_text(port_line(29, "COM1 to COM4"), "");
    }
    return info;
}

// Where the port number came from: the drop file, or a port file that gave another.
struct PortSource {
    // Filled from the drop file at first and replaced as a whole when a port file is read, so an
    // error about port 0 names the file that gave it.
    std::string file;
    std::string place;
    std::string found;
    std::string expected;
};

// A port file: line 1 the port, line 2 the IRQ. A file of fewer lines is error 62.
PortSource read_port_file(Call& call, std::string_view name) {
    const auto [file, lines] = read_setting_file(
        call.files, name, 2, "the port file needs two lines, the port and the IRQ");
    const std::optional<int> port = port_file_value(lines[0]);
    const std::optional<int> irq = port_file_value(lines[1]);
    constexpr std::string_view expected = "a number from 0 to 65535, or &H0 to &HFFFF";
    if (!port) {
        throw_bad_line(file, 1, "the port", lines[0], expected);
    }
    if (!irq) {
        throw_bad_line(file, 2, "the IRQ", lines[1], expected);
    }
    // Stored only after both lines have been checked, so a bad port file leaves the setup's port
    // and IRQ as they were.
    call.setup.port_number = *port;
    call.setup.irq_number = *irq;
    return {file, "line 1", lines[0], "1 to 4, or a base address"};
}

}  // namespace

DropFileInfo read_drop_file_text(std::string_view bbs_type, std::string_view bytes,
                                 std::string_view file_name) {
    DropFileInfo info =
        bbs_type == "PCB" ? read_pcb(bytes) : read_text_format(bbs_type, bytes, file_name);
    // A local logon overrides whatever port the file names. open_serial_port refuses port 0, so it
    // is meant for calls that are not local.
    if (info.local_logon) {
        info.port_text = "0";
    }
    return info;
}

DropFileInfo drop_file_info_of(const Door32Info& door32) {
    DropFileInfo info;
    info.caller_name = door32.caller_name;
    info.name_place = "lines 6 and 7";
    info.name_found = door32.caller_name;  // trimmed, as the format says
    info.graphics_mode = door32.graphics_mode;
    info.port_place = "line 2";
    info.port_found = std::to_string(door32.comm_handle);
    switch (door32.comm_type) {
        case door32_comm_type::local:
            info.local_logon = true;
            info.port_text = "0";
            info.handed_line = HandedLine{HandedLine::Kind::standard_io, -1};
            break;
        case door32_comm_type::serial:
            info.handed_line = HandedLine{HandedLine::Kind::serial_device, door32.comm_handle};
            break;
        // read_door32_sys lets only 0, 1 and 2 through, so what arrives here from it is telnet.
        default:
            info.handed_line = HandedLine{HandedLine::Kind::socket, door32.comm_handle};
            break;
    }
    return info;
}

DropFileInfo read_drop_file(Call& call) {
    DoorSetup& setup = call.setup;
    std::optional<std::string> board_type;
    if (call.files.exists("BOARD.TXT")) {
        const std::vector<std::string> lines =
            split_lines(call.files.read("BOARD.TXT", drop_file_size_limit));
        if (lines.empty()) {
            throw DoorError(error_number::input_past_end, "BOARD.TXT", "the file is empty");
        }
        // A first line that names no known type is no error; board_type stays empty and the drop
        // file is examined instead.
        board_type = board_type_named(lines.front());
    }
    const std::string bytes = call.files.read(setup.drop_file_path, drop_file_size_limit);
    // The located path, not the configured one, goes to the type detection and into the error
    // messages.
    const std::string located = call.files.locate(setup.drop_file_path).string();
    setup.bbs_type = board_type ? *board_type : drop_file_type(located, bytes);
    DropFileInfo info = setup.bbs_type == "DOOR32"
                            ? drop_file_info_of(read_door32_sys(located, bytes))
                            : read_drop_file_text(setup.bbs_type, bytes, located);
    // The name is shown to every other caller: nothing in it may act on their terminals. The
    // roster cannot carry a double quote; the name is kept as it will be stored.
    setup.caller_name = without_control_characters(info.caller_name);
    // Tested after the cleaning, so a name made only of control codes or blanks is refused as
    // well. The message shows the text as it was found, which lets found_text tell an empty name
    // from one of control codes.
    if (without_blanks(setup.caller_name).empty()) {
        throw DoorError(error_number::input_past_end, located,
                        "the caller's name, in " + info.name_place + ", is " +
                            found_text(info.name_found) + " (expected: a name)");
    }
    std::replace(setup.caller_name.begin(), setup.caller_name.end(), '"', '\'');
    setup.graphics_mode = info.graphics_mode;
    setup.port_text = info.port_text;
    // info.caller_name is still the name as the reader built it; the cleaned one, fit to be shown,
    // is in setup.caller_name.
    return info;
}

void choose_ansi_or_plain(Call& call) {
    // Both comparisons are exact, and any other mode leaves the colour setting as it is.
    if (call.setup.graphics_mode == "COLOR") {
        set_ansi_colour(call, true);
    } else if (call.setup.graphics_mode == "MONO") {
        set_ansi_colour(call, false);
    }
}

std::optional<int> port_file_value(std::string_view text) {
    constexpr int highest = 0xFFFF;
    const std::string_view value = without_blanks(text, " \t");
    if (value.starts_with("&H") || value.starts_with("&h")) {
        const std::string_view digits = value.substr(2);
        // Every digit is checked first because from_chars stops at the first character it cannot
        // use and still succeeds: "&H2F8Z" would pass as 2F8. It would also take a minus sign.
        // "&H2F8" itself gives 760.
        const bool all_hexadecimal = std::ranges::all_of(
            digits, [](char digit) { return std::isxdigit(static_cast<unsigned char>(digit)); });
        int number = 0;
        if (digits.empty() || !all_hexadecimal ||
            std::from_chars(digits.data(), digits.data() + digits.size(), number, 16).ec !=
                std::errc() ||
            number > highest) {
            return std::nullopt;
        }
        return number;
    }
    // A text that is no number becomes -1, so the range check below refuses it too. That check is
    // made on the double, before the cast, because converting a value too big for an int is
    // undefined.
    const double number = is_number_text(value) ? round_half_even(read_number(value)) : -1;
    if (number < 0 || number > highest) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

void open_serial_port(Call& call, const DropFileInfo& drop) {
    DoorSetup& setup = call.setup;
    // A port text that does not read as a number gives 0, which is refused further down unless a
    // port file has replaced it.
    setup.port_number = to_count(read_number(setup.port_text));
    // Stays 0 unless a port file gives an IRQ.
    setup.irq_number = 0;
    PortSource source{call.files.locate(setup.drop_file_path).string(), drop.port_place,
                      drop.port_found, drop.port_expected};
    if (setup.port_number == 3 && call.files.exists("PORT3.TXT")) {
        source = read_port_file(call, "PORT3.TXT");
    }
    // This looks at the port number as it stands now: if PORT3.TXT gave 4 and PORT4.TXT exists,
    // that file is read too and has the last word.
    if (setup.port_number == 4 && call.files.exists("PORT4.TXT")) {
        source = read_port_file(call, "PORT4.TXT");
    }
    // Checked after the port files, since one of them may itself give 0.
    if (setup.port_number == 0) {
        throw DoorError(error_number::input_past_end, source.file,
                        source.place + " holds " + found_text(source.found) +
                            ", which names no port the door knows (expected: " + source.expected +
                            ")");
    }
    choose_ansi_or_plain(call);
    SerialSettings settings;
    settings.port = setup.port_number;
    settings.irq = setup.irq_number;
    OpenedLine opened = call.platform.serial_ports.open(settings);
    // The call takes ownership of the opened line, and port_opened is set only once open has
    // returned; if open throws, both keep their earlier values.
    call.line.serial = std::move(opened.line);
    call.line.port_opened = true;
    // A notice does not stop the call: the line is already open, and the text only goes to the
    // error log with the date and time.
    if (!opened.notice.empty()) {
        append_to_error_log(call, std::string(game_title) + " NOTICE " + opened.notice + " on " +
                                      date_text(call.platform.clock.local_time()) + " at " +
                                      time_text(call.platform.clock.local_time()) +
                                      std::string(line_break_bytes));
    }
}

}  // namespace sandmyre
