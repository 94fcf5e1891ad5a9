// board_type_named and drop_file_type.
#include "door/drop_file_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "door/drop_file_text.h"
#include "platform/door_error.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Works out the format of a drop file and gives it as one of the capital-letter names in this
// table. drop_file_type asks type_by_name first and type_by_shape only when the file name tells
// nothing, and throws a DoorError when both come back empty. board_type_named stands apart:
// read_drop_file calls it on the first line of BOARD.TXT and turns to drop_file_type only when it
// returns nothing. No state is kept between calls.
constexpr std::array<std::string_view, 6> types = {"WILDCAT", "QBBS", "SPITFIRE",
                                                   "GAP",     "PCB",  "DOOR32"};

struct NamedFile {
    std::string_view name;
    std::string_view type;
};
constexpr std::array<NamedFile, 5> named_files = {{
    {"DOOR.SYS", "GAP"},
    {"DOOR32.SYS", "DOOR32"},
    {"CALLINFO.BBS", "WILDCAT"},
    {"SFDOORS.DAT", "SPITFIRE"},
    {"PCBOARD.SYS", "PCB"},
}};

// The shape test needs this many bytes without a line break; a file recognised by the name
// PCBOARD.SYS is not held to it.
constexpr std::size_t pcb_record_size = 128;

// The cast matters because std::isalnum is undefined for negative values, which a plain char above
// 127 can be.
bool is_alphanumeric(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0;
}

// DORINFO.DEF, DORINFO1.DEF, DORINFO12.DEF, DORINFOA.DEF: the file of the node's number.
bool names_dorinfo(std::string_view name) {
    constexpr std::string_view start = "DORINFO";
    constexpr std::string_view end = ".DEF";
    // The limit is 7 + 2 + 4 = 13 characters, so DORINFO12.DEF passes and DORINFO123.DEF does not.
    // Start and end cannot overlap, so the subtraction below never goes under zero.
    if (!name.starts_with(start) || !name.ends_with(end) ||
        name.size() > start.size() + 2 + end.size()) {
        return false;
    }
    const std::string_view node =
        name.substr(start.size(), name.size() - start.size() - end.size());
    // all_of is true for an empty text, which is how DORINFO.DEF without a node passes.
    return std::ranges::all_of(node, is_alphanumeric);
}

std::optional<std::string> type_by_name(std::string_view path) {
    const std::string name = upper_case(std::filesystem::path(path).filename().string());
    if (names_dorinfo(name)) {
        return "QBBS";
    }
    for (const NamedFile& file : named_files) {
        if (name == file.name) {
            return std::string(file.type);
        }
    }
    return std::nullopt;
}

// "COM" and a number, then `rest`: an exact suffix, or any text after a colon when it is ":*".
bool is_com_port(std::string_view text, std::string_view rest) {
    const std::string port = upper_case(trim_both(text));
    if (!port.starts_with("COM")) {
        return false;
    }
    // For "COM1" the search finds no other character and gives npos, which min turns into the
    // length, 4. A result of 3 means that no digit follows "COM".
    const std::size_t digits_end = std::min(port.find_first_not_of("0123456789", 3), port.size());
    if (digits_end == 3) {
        return false;
    }
    const std::string_view after = std::string_view(port).substr(digits_end);
    return rest == ":*" ? after.starts_with(':') : after == rest;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    const std::string word = upper_case(trim_both(text));
    return std::ranges::find(words, word) != words.end();
}

std::optional<std::string> type_by_shape(std::string_view bytes) {
    // Tested before the bytes are split into lines, as such a record has none. The order of the
    // tests below counts too: the first match wins.
    if (bytes.size() >= pcb_record_size &&
        bytes.substr(0, pcb_record_size).find_first_of("\r\n") == std::string_view::npos) {
        return "PCB";
    }
    const DropLines line(bytes);
    if (is_one_of(line[1], {"0", "1", "2"}) && whole_number(trim_both(line[2]))) {
        return "DOOR32";
    }
    if (is_com_port(line[1], ":*")) {
        return "GAP";
    }
    if (is_com_port(line[4], "")) {
        return "QBBS";
    }
    if (is_one_of(line[28], {"LOCAL", "REMOTE"}) || is_com_port(line[29], "")) {
        return "WILDCAT";
    }
    if (is_one_of(line[10], {"TRUE", "FALSE"})) {
        return "SPITFIRE";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> board_type_named(std::string_view board_text_first_line) {
    const std::string type = upper_case(board_text_first_line);
    if (std::ranges::find(types, type) != types.end()) {
        return type;
    }
    return std::nullopt;
}

std::string drop_file_type(std::string_view path, std::string_view bytes) {
    // The name outranks the content: a file called DOOR.SYS is GAP whatever its lines hold.
    if (std::optional<std::string> type = type_by_name(path)) {
        return *type;
    }
    if (std::optional<std::string> type = type_by_shape(bytes)) {
        return *type;
    }
    throw DoorError(error_number::input_past_end, std::string(path),
                    "line 1 holds " + found_text(DropLines(bytes)[1]) +
                        ", where a DOOR.SYS has COM0: to COM4: and a DOOR32.SYS 0, 1 or 2: the "
                        "door knows the file neither by its name nor by its shape (the first "
                        "line of BOARD.TXT may name its type: GAP, DOOR32, QBBS, WILDCAT, "
                        "SPITFIRE or PCB)");
}

}  // namespace sandmyre
