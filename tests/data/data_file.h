// Reading the committed data files whole, for the tests of the game data.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace sandmyre::testing_data {

inline std::string read_data_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::filesystem::path data_path(std::string_view name) {
    return std::filesystem::path(SANDMYRE_DATA_DIR) / name;
}

}  // namespace sandmyre::testing_data
