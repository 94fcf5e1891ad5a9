// The instructions SANDMYRE.TXT as the I command shows them: records the game's reader takes back
// unchanged, red headings and white text that fit the screen and its 20-line pages, and a line
// for every command of the help table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "records/text_records.h"
#include "tests/data/data_file.h"

namespace sandmyre {
namespace {

using testing_data::data_path;
using testing_data::read_data_file;

constexpr std::size_t page_lines = 20;
constexpr std::size_t visible_columns = 79;

class Instructions : public testing::Test {
  protected:
    void SetUp() override {
        bytes_ = read_data_file(data_path(instructions_file_name));
        ASSERT_FALSE(bytes_.empty());
        records_ = read_text_records(bytes_);
        ASSERT_FALSE(records_.empty());
    }

    std::string bytes_;
    std::vector<TextFileRecord> records_;
};

TEST_F(Instructions, ReadBackAndWrittenAgainGiveTheSameBytes) {
    // So every line is exactly "text","code" with CR LF, and no text holds a double quote.
    EXPECT_EQ(text_records_file_text(records_), bytes_);
}

TEST_F(Instructions, UseRedAndWhiteOnlyAndFitTheScreen) {
    for (std::size_t index = 0; index < records_.size(); ++index) {
        const TextFileRecord& record = records_[index];
        EXPECT_TRUE(record.colour_code == red_code || record.colour_code == white_code)
            << "record " << index + 1 << " has colour " << record.colour_code;
        EXPECT_LE(record.text.size(), visible_columns) << "record " << index + 1;
        EXPECT_EQ(record.text.find('"'), std::string::npos) << "record " << index + 1;
    }
    EXPECT_EQ(records_.front().colour_code, red_code) << "the manual opens with a heading";
}

TEST_F(Instructions, NoHeadingEndsAPage) {
    for (std::size_t index = 0; index < records_.size(); ++index) {
        if (records_[index].colour_code != red_code) {
            continue;
        }
        EXPECT_NE(index % page_lines, page_lines - 1) << records_[index].text;
        ASSERT_LT(index + 1, records_.size()) << "the manual ends with a heading";
        EXPECT_EQ(records_[index + 1].colour_code, white_code) << records_[index].text;
        EXPECT_NE(records_[index + 1].text, " ") << records_[index].text << " has no text under it";
    }
}

TEST_F(Instructions, NameEveryCommandOfTheHelpTable) {
    // The letters of the help lines, in the order the help shows them.
    constexpr std::string_view help_letters = "MPFYBOETSWCRLNIQGDAHV";
    for (const char letter : help_letters) {
        const std::string command_line = std::string("  ") + letter + " - ";
        bool found = false;
        for (const TextFileRecord& record : records_) {
            found = found || record.text.starts_with(command_line);
        }
        EXPECT_TRUE(found) << "no line starting '" << command_line << "'";
    }
}

}  // namespace
}  // namespace sandmyre
