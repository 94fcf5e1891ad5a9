// sandinit over a file seam that fails: each operation it makes on the game directory, failed in
// turn, either ends the run with one line that names the file and status 1, or is carried past
// to the very game a run without the fault lays out. The screen files after the first and the
// instructions are laid out as the first is, and their own operations are not walked again.
#include "setup/game_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "records/game_files.h"
#include "tests/count_of.h"
#include "tests/support/faulty_file_system.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

using testing::count_of;
using testing::FaultyFileSystem;
using testing::FileOperation;

namespace fs = std::filesystem;

const std::vector<std::string> data_files(game_data_files.begin(), game_data_files.end());

struct Layout {
    int status = -1;
    std::string output;
    std::string errors;
};

// Every file below a directory by its path from there, with its bytes.
std::map<std::string, std::string> files_below(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            files[fs::relative(entry.path(), directory).string()] = bytes.str();
        }
    }
    return files;
}

class GameLayoutFaults : public ::testing::Test {
  protected:
    GameLayoutFaults() {
        fs::create_directory(data_);
        for (const std::string& name : data_files) {
            std::ofstream(data_ / name, std::ios::binary) << name << "\r\n";
        }
    }

    // Lays out the game two directories deep, so that both are made, from nothing.
    Layout lay_out(FaultyFileSystem& files) const {
        fs::remove_all(root_);
        std::ostringstream output;
        std::ostringstream errors;
        const std::string game = (root_ / "game").string();
        const std::string data = data_.string();
        Layout run;
        run.status = run_sandinit({game, "--seed", "7", "--data", data}, files, output, errors);
        run.output = output.str();
        run.errors = errors.str();
        return run;
    }

    testing::TemporaryDirectory temporary_;
    const fs::path data_ = temporary_.path() / "data";
    const fs::path root_ = temporary_.path() / "new";
};

TEST_F(GameLayoutFaults, EveryOperationOnTheGameDirectoryFailedInTurnIsSeen) {
    FaultyFileSystem counting;
    const Layout clean = lay_out(counting);
    ASSERT_EQ(clean.status, 0) << clean.errors;
    const std::map<std::string, std::string> clean_game = files_below(root_);
    ASSERT_EQ(clean_game.size(), data_files.size() + 2);
    const std::vector<FileOperation> operations = counting.operations();

    // The data files after the first are laid out as the first is.
    const auto repeats_the_first = [&](const std::string& path) {
        return std::any_of(data_files.begin() + 1, data_files.end(), [&](const std::string& name) {
            return path.find(name) != std::string::npos;
        });
    };
    std::set<std::size_t> ending;
    int carried_past = 0;
    for (std::size_t number = 1; number <= operations.size(); ++number) {
        const FileOperation& operation = operations[number - 1];
        if (!operation.path.starts_with(root_.string()) || repeats_the_first(operation.path)) {
            continue;
        }
        SCOPED_TRACE(std::to_string(number) + ": " + operation.name + " " + operation.path);
        FaultyFileSystem faulty;
        faulty.fail_at(number, EIO);
        const Layout run = lay_out(faulty);
        ASSERT_TRUE(faulty.struck());
        if (run.status == 0) {
            ++carried_past;
            EXPECT_EQ(run.output, clean.output);
            EXPECT_EQ(files_below(root_), clean_game);
            continue;
        }
        ending.insert(number);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(count_of(run.errors, "\n"), 1u) << run.errors;
        EXPECT_EQ(run.errors.rfind("sandinit: " + root_.string(), 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("Input/output error"), std::string::npos) << run.errors;
    }
    // Among those that end it: looking at the game directory, making it and its parent, and
    // putting the desert in place.
    const fs::path game = root_ / "game";
    for (const auto& [name, path] :
         {std::pair{"stat", game}, std::pair{"mkdir", root_}, std::pair{"mkdir", game},
          std::pair{"rename", game / "SANDMYRE.DAT"}}) {
        const std::optional<std::size_t> number = counting.number_of(name, path.string());
        ASSERT_TRUE(number.has_value()) << name << " " << path;
        EXPECT_EQ(ending.count(*number), 1u) << name << " " << path;
    }
    std::printf("sandinit: %zu faults ended the run, %d were carried past\n", ending.size(),
                carried_past);
}

}  // namespace
}  // namespace sandmyre
