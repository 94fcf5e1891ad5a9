// A temporary directory with the few things file tests do in it: make a file, read one back, list
// the names.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/temporary_directory.h"

namespace sandmyre::testing {

// Joins each relative path onto the temporary directory, so a test never spells out where that
// lies. Files are written and read through binary streams, which keeps line ends and control bytes
// exactly as given.
class ScratchDirectory : public TemporaryDirectory {
  public:
    std::filesystem::path at(const std::filesystem::path& relative) const {
        return path() / relative;
    }
    void make(const std::filesystem::path& relative, std::string_view contents) const {
        // An output stream creates no directories, so a nested name such as a/b.txt needs its
        // parents made first.
        std::filesystem::create_directories(at(relative).parent_path());
        std::ofstream(at(relative), std::ios::binary) << contents;
    }
    std::string contents_of(const std::filesystem::path& relative) const {
        std::ifstream file(at(relative), std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    std::vector<std::string> names_in(const std::filesystem::path& relative = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(at(relative))) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration promises no order; sorting lets a test compare the list with a
        // literal one.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace sandmyre::testing
