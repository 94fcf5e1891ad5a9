// The nine screens as callers receive them: the ANSI form fed through the door's own interpreter
// into the local screen model, and the plain twin byte by byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "platform/ansi_interpreter.h"
#include "platform/screen_model.h"
#include "records/game_files.h"
#include "records/text.h"
#include "tests/data/data_file.h"

namespace sandmyre {

// Each entry of the screen table is tested in both its forms. The ANSI file is played onto a
// screen model whose edges are marked beforehand, and its bytes are then scanned for anything but
// text, colours, cursor-forward and line ends; the plain file is cut into lines and checked
// character by character. A last test compares the data directory with the table of game files.
// PrintTo stands in the namespace of ScreenFile, outside the unnamed one, so that GoogleTest finds
// it when it prints a parameter.
void PrintTo(const ScreenFile& files, std::ostream* out) {
    *out << files.ansi << " / " << files.plain;
}

namespace {

using testing_data::data_path;
using testing_data::read_data_file;

constexpr int screen_file_rows = 22;
constexpr std::size_t visible_columns = 79;
constexpr std::size_t screen_file_limit = std::size_t{6} * 1024;
constexpr char mark = '\xFE';

// The first line of an ANSI file as the screen must show it: colours dropped, a cursor-forward
// run as that many untouched (blank) cells.
std::string first_line_shown(std::string_view bytes) {
    std::string shown;
    for (std::size_t at = 0; at < bytes.size() && bytes[at] != '\r'; ++at) {
        if (bytes[at] != '\x1b') {
            shown += bytes[at];
            continue;
        }
        // The letter that ends the sequence: m for colours, C for cursor-forward.
        const std::size_t final = bytes.find_first_of("mC", at);
        if (final == std::string_view::npos) {
            break;
        }
        if (bytes[final] == 'C') {
            // The count lies between the "[" and the C. For ESC [ 5 C, final is at + 3, so one
            // character is cut out and five blanks are added.
            shown.append(std::stoul(std::string(bytes.substr(at + 2, final - at - 2))), ' ');
        }
        // The loop's own step then moves past the final letter, so it is not taken for text.
        at = final;
    }
    return trim_trailing(shown);
}

class AnsiScreen : public testing::TestWithParam<ScreenFile> {};

TEST_P(AnsiScreen, StaysInsideRowsOneToTwentyTwoAndScrollsNothing) {
    const std::string bytes = read_data_file(data_path(GetParam().ansi));
    ASSERT_FALSE(bytes.empty());

    ScreenModel screen;
    // Marks in column 80 and on the window's last line: writing there, wrapping or scrolling
    // would disturb them.
    for (int row = 1; row <= screen_file_rows; ++row) {
        screen.move_cursor(row, screen_columns);
        screen.write(std::string(1, mark));
    }
    screen.move_cursor(23, 1);
    screen.write(std::string(screen_columns, mark));
    // The window ends at row 23, not 22, because a file of 22 lines that each end in CR LF leaves
    // the cursor on row 23. That must not scroll; one more line end would, and would move the
    // marks.
    screen.set_window(1, 23);
    screen.move_cursor(1, 1);

    AnsiInterpreter interpreter(screen);
    interpreter.feed(bytes);

    EXPECT_EQ(screen.row_text(23), std::string(screen_columns, mark))
        << "row 23 written or scrolled";
    for (int row = 1; row <= screen_file_rows; ++row) {
        // The mark is above 127 and negative where char is signed, so it is cast to the cell's
        // unsigned type before comparing.
        EXPECT_EQ(screen.cell(row, screen_columns).character, static_cast<std::uint8_t>(mark))
            << "row " << row << " reaches column 80";
    }
    const std::string first_line = first_line_shown(bytes);
    ASSERT_FALSE(first_line.empty()) << "a blank first row would hide a scroll";
    // Column 80 is cut off since it holds the mark. If the screen had scrolled, another line would
    // stand in row 1.
    EXPECT_EQ(trim_trailing(screen.row_text(1).substr(0, visible_columns)), first_line);
    EXPECT_EQ(screen.attribute(), pc_attribute(pc_colour::light_grey, pc_colour::black))
        << "colours not reset at the end";
}

TEST_P(AnsiScreen, IsSmallAndHoldsOnlyColoursAndCursorForward) {
    const std::string bytes = read_data_file(data_path(GetParam().ansi));
    ASSERT_FALSE(bytes.empty());
    EXPECT_LE(bytes.size(), screen_file_limit);

    int line_breaks = 0;
    std::size_t last_sequence = std::string::npos;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // Unsigned, so that the drawing characters above 127 pass the test for 32 and up below.
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '\x1b') {
            ASSERT_LT(at + 1, bytes.size());
            ASSERT_EQ(bytes[at + 1], '[') << "at byte " << at;
            std::size_t end = at + 2;
            // Only digits and semicolons may stand between the bracket and the final letter, so a
            // private sequence such as ESC [ ? 7 h fails at the check after the loop.
            while (
                end < bytes.size() &&
                (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == ';')) {
                ++end;
            }
            ASSERT_LT(end, bytes.size());
            ASSERT_TRUE(bytes[end] == 'm' || bytes[end] == 'C')
                << "sequence ending in '" << bytes[end] << "' at byte " << at;
            last_sequence = at;
            at = end;
        } else if (byte == '\r') {
            ASSERT_LT(at + 1, bytes.size());
            ASSERT_EQ(bytes[at + 1], '\n') << "CR without LF at byte " << at;
            ++line_breaks;
            // Steps over the LF, which would otherwise be refused as a control byte on the next
            // turn.
            ++at;
        } else {
            ASSERT_TRUE(byte >= 32 && byte != 127 && byte != 255) << "control byte at " << at;
        }
    }
    EXPECT_LE(line_breaks, screen_file_rows);
    ASSERT_NE(last_sequence, std::string::npos);
    // Compared to the very end of the file, so nothing may follow the reset but a single line end.
    EXPECT_EQ(bytes.substr(last_sequence), "\x1b[0m\r\n") << "the file must end reset";
}

class PlainScreen : public testing::TestWithParam<ScreenFile> {};

TEST_P(PlainScreen, IsPrintableAsciiInCrLfLinesThatFit) {
    const std::string bytes = read_data_file(data_path(GetParam().plain));
    ASSERT_FALSE(bytes.empty());
    // Also makes sure that the search in the loop finds an end for the last line.
    ASSERT_TRUE(bytes.ends_with("\r\n"));

    int lines = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string_view line = std::string_view(bytes).substr(start, end - start);
        ++lines;
        EXPECT_LE(line.size(), visible_columns) << "line " << lines;
        for (const char character : line) {
            // A CR or LF on its own is left inside the line and fails here. So does a byte above
            // 127, whether char is signed or not.
            ASSERT_TRUE(character >= 32 && character <= 126) << "line " << lines;
        }
        start = end + 2;
    }
    EXPECT_LE(lines, screen_file_rows);
}

std::string screen_name(const testing::TestParamInfo<ScreenFile>& info) {
    // Numbered from 1 by the place in the table, as a file name with its dot would not do for a
    // test name.
    return "Screen" + std::to_string(info.index + 1);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AnsiScreen, testing::ValuesIn(screen_files), screen_name);
// Both suites run over the same table, so Screen3 is the same screen in its ANSI and its plain
// form.
INSTANTIATE_TEST_SUITE_P(AllScreens, PlainScreen, testing::ValuesIn(screen_files), screen_name);

// The data directory holds the game data of the table and nothing else beside its sources, so
// that a screen drawn but never named, or named but never drawn, is seen.
TEST(GameData, IsWhatTheTableOfTheGameFilesNames) {
    std::set<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator(SANDMYRE_DATA_DIR)) {
        if (entry.is_regular_file() && entry.path().filename() != "CMakeLists.txt") {
            held.insert(entry.path().filename().string());
        }
    }
    // Sets are compared whole, so a file too many fails as surely as one too few, and the order of
    // the directory listing does not matter.
    EXPECT_EQ(held, std::set<std::string>(game_data_files.begin(), game_data_files.end()));
}

}  // namespace
}  // namespace sandmyre
