// Drop files of the line-by-line formats as the tests of the door's readers write them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sandmyre::testing {

// A text drop file whose numbered lines hold the given texts; the rest are empty.
inline std::string drop_lines(std::initializer_list<std::pair<int, std::string>> lines,
                              int count = 40) {
    std::vector<std::string> all(static_cast<std::size_t>(count));
    for (const auto& [number, text] : lines) {
        all.at(static_cast<std::size_t>(number - 1)) = text;
    }
    std::string file;
    for (const std::string& line : all) {
        file += line + "\r\n";
    }
    return file;
}

}  // namespace sandmyre::testing
