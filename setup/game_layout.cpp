// sandinit's run: the command line, the game data found and read, the game directory checked,
// made and filled, every file through the file seam.
#include "setup/game_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/door_error.h"
#include "platform/files.h"
#include "platform/open_file.h"
#include "records/desert.h"
#include "records/game_files.h"
#include "records/game_title.h"
#include "setup/desert_generator.h"

namespace sandmyre {

namespace {

// Arguments become Options in parse_options, and lay_out turns those into a game on disk. It picks
// the data directory, reads every data file into memory, checks the target directory, builds the
// desert, and only then makes directories and writes. Refusals it foresees are reported by lay_out
// itself with a failure status. Anything thrown below travels up to run_sandinit, which turns it
// into a message and an exit status. Files are reached through the FileSystem carried in Run.
constexpr std::string_view usage =
    "usage: sandinit DIR [--seed N] [--force] [--data DIR]\n"
    "       sandinit --help | --version";
constexpr int usage_exit = 2;
constexpr int failure_exit = 1;
// Far above any screen file or instructions; a file this large is not one of ours.
constexpr std::size_t data_file_limit = std::size_t{16} * 1024 * 1024;

struct Options {
    std::filesystem::path directory;
    // Empty means clock_seed draws one, so --seed 0 is a real choice and not the same as giving no
    // seed.
    std::optional<std::uint64_t> seed;
    bool force = false;
    std::optional<std::filesystem::path> data;
};

// A command line sandinit cannot follow; the message says what was wrong with it.
struct UsageError {
    // Only the complaint itself; run_sandinit puts the program's name before it and the usage
    // after it.
    std::string message;
};

// One pass from left to right, with options and directory in any order. An option given twice
// keeps its last value, while a second directory is refused.
Options parse_options(const std::vector<std::string_view>& arguments) {
    Options options;
    bool have_directory = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it again. The value is taken as it stands: after --data, even a word starting with
        // a dash is the directory.
        auto value = [&](std::string_view wanted) -> std::string_view {
            if (i + 1 >= arguments.size()) {
                throw UsageError{std::string(argument) + " wants " + std::string(wanted)};
            }
            return arguments[++i];
        };
        if (argument == "--force") {
            options.force = true;
        } else if (argument == "--seed") {
            const std::string_view text = value("a number");
            std::uint64_t seed = 0;
            // from_chars takes no leading space or sign and stops at the first character that is
            // no digit. "12x" therefore parses as 12 with ptr left on the x, which the ptr test
            // below refuses; a number past 64 bits comes back as an error in ec.
            auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (text.empty() || result.ec != std::errc{} ||
                result.ptr != text.data() + text.size()) {
                throw UsageError{"--seed wants a whole number from 0 to " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                                 ", not '" + std::string(text) + "'"};
            }
            options.seed = seed;
        } else if (argument == "--data") {
            options.data = std::filesystem::path(value("the directory of the game data"));
        } else if (argument.starts_with("-")) {
            // Tested after the known options, so --help or --version beside other arguments ends
            // here too. A directory whose name starts with a dash has to be written as ./-name.
            throw UsageError{"unknown option " + std::string(argument)};
        } else if (argument.empty()) {
            throw UsageError{"the directory's name is empty"};
        } else if (have_directory) {
            throw UsageError{"a second directory '" + std::string(argument) +
                             "': one game is laid out at a time"};
        } else {
            options.directory = argument;
            have_directory = true;
        }
    }
    if (!have_directory) {
        throw UsageError{"no directory to lay the game out in"};
    }
    return options;
}

// The files sandinit works on, and where it reports.
struct Run {
    // References only: the caller's file system and streams must outlive the run.
    FileSystem& file_system;
    std::ostream& output;
    std::ostream& errors;
};

// One missing file is enough to make a directory not count, so a half-installed tree is passed
// over for the next candidate.
bool holds_data_files(const Run& run, const std::filesystem::path& directory) {
    const GameDirectory data(directory, run.file_system);
    return std::ranges::all_of(game_data_files,
                               [&](std::string_view name) { return data.exists(name); });
}

// The installed data beside this program: bin/../share/sandmyre, wherever the tree was installed
// (a DESTDIR staging tree or a moved prefix included).
std::filesystem::path data_beside_program(const Run& run) {
    std::string program;
    if (run.file_system.read_link("/proc/self/exe", program) != 0) {
        // An empty path tells data_directory that there is no such candidate; it is not an error.
        return {};
    }
    // The first parent_path drops the program's name, the second its bin: /opt/game/bin/sandinit
    // gives /opt/game/share/sandmyre.
    return std::filesystem::path(program).parent_path().parent_path() / "share" / "sandmyre";
}

// --data when given; else the installed data when it is complete; else the source tree's.
std::filesystem::path data_directory(const Run& run, const Options& options) {
    if (options.data) {
        // Taken without a look inside. If files are missing there, lay_out names the first one
        // rather than quietly using other data.
        return *options.data;
    }
    if (std::filesystem::path beside = data_beside_program(run);
        !beside.empty() && holds_data_files(run, beside)) {
        return beside;
    }
    if (holds_data_files(run, SANDMYRE_INSTALLED_DATA_DIR)) {
        return SANDMYRE_INSTALLED_DATA_DIR;
    }
    // The last resort is not checked either, so when no candidate is complete the missing-file
    // message names this directory.
    return SANDMYRE_SOURCE_DATA_DIR;
}

// Mixes both clocks and the process id, shifted against each other so that their low,
// fast-changing bits fall in different places. Two runs started at the same moment still differ by
// their process ids.
std::uint64_t clock_seed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(steady) << 17) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
}

// Records follow one another in the vector's order with no header or separator, so a sector's
// place in the file comes from its number alone.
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

// Whether `path` is there and is a directory, its links followed; neither when it is not there.
// Not being able to tell is an error.
struct PathKind {
    bool exists = false;
    bool directory = false;
};

PathKind path_kind(FileSystem& file_system, const std::filesystem::path& path) {
    struct stat status {};
    if (file_system.stat(path, status) == 0) {
        return {true, S_ISDIR(status.st_mode)};
    }
    // Only ENOENT counts as "not there". A parent that is a file or may not be searched is
    // reported, since taking it for absent would send lay_out on to write.
    if (errno != ENOENT) {
        throw_errno_error(errno, path.string());
    }
    return {};
}

// The directory and those above it that are missing, as mkdir -p makes them.
void make_directories(FileSystem& file_system, const std::filesystem::path& directory) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : directory) {
        // Grows one part at a time: a/b/c is looked at as a, then a/b, then a/b/c, so each parent
        // exists before its child is made. An absolute path starts with the root, which is already
        // a directory.
        made /= part;
        if (part.empty()) {
            continue;  // what a trailing slash leaves
        }
        const PathKind kind = path_kind(file_system, made);
        if (kind.directory) {
            continue;
        }
        if (kind.exists) {
            throw_errno_error(ENOTDIR, made.string());
        }
        // Another program may have made it meanwhile.
        if (file_system.make_directory(made, 0777) != 0 && errno != EEXIST) {
            throw_errno_error(errno, made.string());
        }
    }
}

int lay_out(const Run& run, const Options& options) {
    const std::filesystem::path data_path = data_directory(run, options);
    const GameDirectory data(data_path, run.file_system);
    // Everything is read before anything is written, so a missing file leaves no half a game.
    std::vector<std::string> contents;
    for (std::string_view name : game_data_files) {
        if (!file_exists(run.file_system, data.locate(name))) {
            run.errors << "sandinit: the game data file " << name << " is missing from "
                       << data_path.string() << "\n";
            return failure_exit;
        }
        // Kept in the order of game_data_files, because the writing loop pairs contents[i] with
        // the name at i.
        contents.push_back(data.read(name, data_file_limit));
    }

    // A directory that does not exist yet is fine here; make_directories makes it once nothing
    // else stands in the way.
    const PathKind directory = path_kind(run.file_system, options.directory);
    if (directory.exists && !directory.directory) {
        run.errors << "sandinit: " << options.directory.string() << " is not a directory\n";
        return failure_exit;
    }
    const GameDirectory game(options.directory, run.file_system);
    std::vector<std::string_view> game_files(game_data_files.begin(), game_data_files.end());
    // The record files are looked for as well as the data files, so a directory holding only an
    // old roster also counts as a game.
    game_files.insert(game_files.end(), game_record_files.begin(), game_record_files.end());
    std::vector<std::string> present;
    for (std::string_view name : game_files) {
        const std::filesystem::path found = game.locate(name);
        if (file_exists(run.file_system, found)) {
            // The name as it was found, which may differ in case from the table's, so that the
            // message lists what the user sees in the directory.
            present.push_back(found.filename().string());
        }
    }
    if (!present.empty() && !options.force) {
        run.errors << "sandinit: " << options.directory.string() << " already holds a game ("
                   << joined(present) << "); use --force to lay out a new one over it\n";
        return failure_exit;
    }

    const std::uint64_t seed = options.seed ? *options.seed : clock_seed();
    // Built before the first change to the disk, so that a failure while generating leaves the
    // directory untouched.
    const std::string desert = desert_bytes(generate_desert(seed));

    // From here on the disk changes. If a later write fails, the files already replaced stay, and
    // the next run finds them and asks for --force.
    make_directories(run.file_system, options.directory);
    for (std::size_t i = 0; i < game_data_files.size(); ++i) {
        game.replace(game_data_files[i], contents[i]);
    }
    // An empty file is a roster without soldiers. With --force this also empties the roster of the
    // old game.
    game.replace(roster_file_name, "");
    game.replace(desert_file_name, desert);
    // The seed is reported even when the clock chose it, so the same desert can be laid out again
    // with --seed.
    run.output << "sandinit: laid out a new game in " << options.directory.string()
               << " (desert seed " << seed << ")\n";
    return 0;
}

}  // namespace

int run_sandinit(const std::vector<std::string_view>& arguments, FileSystem& file_system,
                 std::ostream& output, std::ostream& errors) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        output << usage << "\n";
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        output << version_line("sandinit");
        return 0;
    }
    try {
        // The arguments are parsed in full before lay_out starts, so a bad command line touches no
        // file.
        return lay_out({file_system, output, errors}, parse_options(arguments));
    } catch (const UsageError& error) {
        errors << "sandinit: " << error.message << "\n" << usage << "\n";
        return usage_exit;
    } catch (const std::exception& error) {
        // No usage here: the command line was understood, and the trouble lies with the files or
        // the system.
        errors << "sandinit: " << error.what() << "\n";
        return failure_exit;
    }
}

}  // namespace sandmyre
