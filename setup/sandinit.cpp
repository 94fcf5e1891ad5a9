// sandinit: lays out a new game directory: a fresh desert, an empty roster, the screen files and
// the instructions.
//
//   sandinit DIR [--seed N] [--force] [--data DIR]
//
// It never lays a new game over one that is there (any of its files, the news or the messages,
// whatever the case of their names) unless told to with --force; the news and messages of an old
// game are then kept. Every file is written whole or not at all.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/door_error.h"
#include "platform/files.h"
#include "records/desert.h"
#include "records/roster.h"
#include "records/text_records.h"
#include "setup/desert_generator.h"

namespace sandmyre {
namespace {

constexpr std::string_view usage = "usage: sandinit DIR [--seed N] [--force] [--data DIR]";
constexpr int usage_exit = 2;
constexpr int failure_exit = 1;
// Far above any screen file or instructions; a file this large is not one of ours.
constexpr std::size_t data_file_limit = 16 * 1024 * 1024;

// The screen files, spelt as the game asks for them; with the instructions, the game's data.
constexpr std::string_view screen_files[] = {
    "SCREEN1.ANS", "SCREEN1.ASC", "screen2.ans", "screen2.asc", "screen3.ans", "screen3.asc",
    "SCREEN4.ANS", "SCREEN4.ASC", "screen5.ans", "screen5.asc", "SCREEN6.ANS", "SCREEN6.ASC",
    "SCREEN7.ANS", "SCREEN7.ASC", "SCREEN8.ANS", "SCREEN8.ASC", "SCREEN9.ANS", "SCREEN9.ASC"};

std::vector<std::string_view> data_files() {
    std::vector<std::string_view> names(std::begin(screen_files), std::end(screen_files));
    names.push_back(instructions_file_name);
    return names;
}

struct Options {
    std::filesystem::path directory;
    std::optional<std::uint64_t> seed;
    bool force = false;
    std::optional<std::filesystem::path> data;
};

class UsageError {};

Options parse_options(const std::vector<std::string_view>& arguments) {
    Options options;
    bool have_directory = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= arguments.size()) {
                throw UsageError{};
            }
            return arguments[++i];
        };
        if (argument == "--force") {
            options.force = true;
        } else if (argument == "--seed") {
            const std::string_view text = value();
            std::uint64_t seed = 0;
            auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (text.empty() || result.ec != std::errc{} ||
                result.ptr != text.data() + text.size()) {
                throw UsageError{};
            }
            options.seed = seed;
        } else if (argument == "--data") {
            options.data = std::filesystem::path(value());
        } else if (argument.starts_with("-") || have_directory || argument.empty()) {
            throw UsageError{};
        } else {
            options.directory = argument;
            have_directory = true;
        }
    }
    if (!have_directory) {
        throw UsageError{};
    }
    return options;
}

bool holds_data_files(const std::filesystem::path& directory) {
    const GameDirectory data(directory, posix_file_system());
    for (std::string_view name : data_files()) {
        if (!data.exists(name)) {
            return false;
        }
    }
    return true;
}

// The installed data beside this program: bin/../share/sandmyre, wherever the tree was installed
// (a DESTDIR staging tree or a moved prefix included).
std::filesystem::path data_beside_program() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path()
                 : program.parent_path().parent_path() / "share" / "sandmyre";
}

// --data when given; else the installed data when it is complete; else the source tree's.
std::filesystem::path data_directory(const Options& options) {
    if (options.data) {
        return *options.data;
    }
    if (const std::filesystem::path beside = data_beside_program();
        !beside.empty() && holds_data_files(beside)) {
        return beside;
    }
    if (holds_data_files(SANDMYRE_INSTALLED_DATA_DIR)) {
        return SANDMYRE_INSTALLED_DATA_DIR;
    }
    return SANDMYRE_SOURCE_DATA_DIR;
}

std::uint64_t clock_seed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(steady) << 17) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
}

std::string desert_bytes(const std::vector<SectorRecord>& desert) {
    std::string bytes;
    bytes.reserve(desert.size() * sector_record_size);
    for (const SectorRecord& record : desert) {
        const SectorBytes encoded = encode_sector(record);
        bytes.append(encoded.begin(), encoded.end());
    }
    return bytes;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

int lay_out(const Options& options) {
    const std::filesystem::path data_path = data_directory(options);
    const GameDirectory data(data_path, posix_file_system());
    const std::vector<std::string_view> names = data_files();
    // Everything is read before anything is written, so a missing file leaves no half a game.
    std::vector<std::string> contents;
    for (std::string_view name : names) {
        if (!data.exists(name)) {
            std::cerr << "sandinit: the game data file " << name << " is missing from "
                      << data_path.string() << "\n";
            return failure_exit;
        }
        contents.push_back(data.read(name, data_file_limit));
    }

    if (std::filesystem::exists(options.directory) &&
        !std::filesystem::is_directory(options.directory)) {
        std::cerr << "sandinit: " << options.directory.string() << " is not a directory\n";
        return failure_exit;
    }
    const GameDirectory game(options.directory, posix_file_system());
    std::vector<std::string_view> game_files = names;
    game_files.insert(game_files.end(),
                      {desert_file_name, roster_file_name, news_file_name, message_file_name});
    std::vector<std::string> present;
    for (std::string_view name : game_files) {
        if (game.exists(name)) {
            present.push_back(game.locate(name).filename().string());
        }
    }
    if (!present.empty() && !options.force) {
        std::cerr << "sandinit: " << options.directory.string() << " already holds a game ("
                  << joined(present) << "); use --force to lay out a new one over it\n";
        return failure_exit;
    }

    const std::uint64_t seed = options.seed ? *options.seed : clock_seed();
    const std::string desert = desert_bytes(generate_desert(seed));

    std::filesystem::create_directories(options.directory);
    for (std::size_t i = 0; i < names.size(); ++i) {
        game.replace(names[i], contents[i]);
    }
    game.replace(roster_file_name, "");
    game.replace(desert_file_name, desert);
    std::cout << "sandinit: laid out a new game in " << options.directory.string()
              << " (desert seed " << seed << ")\n";
    return 0;
}

}  // namespace
}  // namespace sandmyre

int main(int argc, char** argv) {
    using namespace sandmyre;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << usage << "\n";
        return 0;
    }
    try {
        return lay_out(parse_options(arguments));
    } catch (const UsageError&) {
        std::cerr << usage << "\n";
        return usage_exit;
    } catch (const std::exception& error) {
        std::cerr << "sandinit: " << error.what() << "\n";
        return failure_exit;
    }
}
