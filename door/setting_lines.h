// The lines of the door's set-up files (the configuration, the drop file, the port files) that
// hold numbers, read strictly: a number the door would misread, or cannot hold, is an error
// before any play, naming the file, the line, what stands there and what was expected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace sandmyre {

// A set-up file read whole: the path it was found at, for the errors, and its lines.
struct SettingFile {
    std::string path;
    std::vector<std::string> lines;
};

// Reads a set-up file of at least `least` lines; a shorter one is error 62, saying what the file
// `needs`.
SettingFile read_setting_file(const GameDirectory& files, std::string_view name, std::size_t least,
                              std::string_view needs);

// Throws error 62 for line `line` of `file`, which holds `found` where `expected` belongs:
//   DOOR.CFG: line 6 (the turns of a day) holds "lots", not a number from 0 to 32767
// The file does not say what the door needs, which the error table calls input past end, as for
// a file too short to read.
[[noreturn]] void throw_bad_line(std::string_view file, std::size_t line, std::string_view field,
                                 std::string_view found, std::string_view expected);

// The number line `line` of `file` holds: the whole line, blanks around it aside, is one number as
// the game writes them (a point and an exponent allowed), from `lowest` to `highest` once rounded
// to a whole number, halves to the even one. Otherwise throw_bad_line.
int setting_number(std::string_view file, std::size_t line, std::string_view field,
                   std::string_view text, int lowest, int highest);

}  // namespace sandmyre
