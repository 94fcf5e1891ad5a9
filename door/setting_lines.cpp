// read_setting_file, throw_bad_line and setting_number.
#include "door/setting_lines.h"

#include <string>
#include <utility>

#include "door/drop_file_text.h"
#include "platform/door_error.h"
#include "platform/line_reader.h"
#include "records/number_text.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// Far above any set-up file; a file this large is not one.
constexpr std::size_t setting_file_size_limit = std::size_t{1024} * 1024;

}  // namespace

// The errors name the file in two ways: a file that is too short is reported by the `name` asked
// for, while the result carries the located path, which callers pass on to throw_bad_line.
SettingFile read_setting_file(const GameDirectory& files, std::string_view name, std::size_t least,
                              std::string_view needs) {
    std::vector<std::string> lines = split_lines(files.read(name, setting_file_size_limit));
    if (lines.size() < least) {
        throw DoorError(error_number::input_past_end, std::string(name), std::string(needs));
    }
    return {files.locate(name).string(), std::move(lines)};
}

void throw_bad_line(std::string_view file, std::size_t line, std::string_view field,
                    std::string_view found, std::string_view expected) {
    throw DoorError(error_number::input_past_end, std::string(file),
                    "line " + std::to_string(line) + " (" + std::string(field) + ") holds " +
                        found_text(found) + ", not " + std::string(expected));
}

// The text is trimmed, tested as a number, rounded and only then compared with the limits. With 0
// to 32767, "32767.4" gives 32767, but "32767.5" rounds to 32768 and is refused.
int setting_number(std::string_view file, std::size_t line, std::string_view field,
                   std::string_view text, int lowest, int highest) {
    const std::string_view number = without_blanks(text, " \t");
    // The 0 only stands in for text that is no number; it may lie within the limits, so the test
    // below asks is_number_text again.
    const double value = is_number_text(number) ? round_half_even(read_number(number)) : 0;
    if (!is_number_text(number) || value < lowest || value > highest) {
        throw_bad_line(
            file, line, field, text,
            "a number from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    // The range check has already passed, so the value is whole and fits an int.
    return static_cast<int>(value);
}

}  // namespace sandmyre
