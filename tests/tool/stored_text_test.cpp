// What sandtool prints from the game's files reaches the sysop's terminal as the door shows it to
// a caller: each control code a hand edit or another program left in a stored text is a "?".
// Every command that prints a stored text, for each of the files it reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "records/text_records.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// An escape sequence that clears the screen, one that sets the window's title, a bell, a
// backspace over what was shown.
const std::string hostile = "A\x1b[2J\x1b]0;PWN\x07X\bB";
const std::string shown = "A?[2J?]0;PWN?X?B";

struct ToolPrint {
    const char* name;
    std::function<void(ToolDirectory&)> plant;
    std::vector<std::string> words;
};

SectorRecord sector_named(const std::string& name) {
    SectorRecord record = sample_sector(1);
    record.occupants[0] = name;
    return record;
}

const ToolPrint prints[] = {
    {"ListOfTheRoster",
     [](ToolDirectory& g) { g.write("USER.DAT", soldier_line(hostile)); },
     {"list"}},
    {"ShowOfASoldier",
     [](ToolDirectory& g) { g.write("USER.DAT", soldier_line(hostile)); },
     {"show", hostile}},
    {"SectorOfTheDesert",
     [](ToolDirectory& g) { g.write("SANDMYRE.DAT", desert_with(1, sector_named(hostile))); },
     {"sector", "1"}},
    {"CheckOfTheDesert",
     [](ToolDirectory& g) {
         g.write("USER.DAT", "");
         g.write("SANDMYRE.DAT", desert_with(1, sector_named(hostile)));
     },
     {"check"}},
    {"CheckOfTheRoster",
     [](ToolDirectory& g) { g.write("USER.DAT", soldier_line(hostile)); },
     {"check"}},
    {"NewsBulletin",
     [](ToolDirectory& g) {
         g.write("SANDMYRE.NEW", text_records_file_text({{"12-22-2026 " + hostile, "12"}}));
     },
     {"news"}},
    {"MessagesBulletin",
     [](ToolDirectory& g) {
         g.write("MAIL.TXT", text_records_file_text({{"12-22-2026 " + hostile, "15"}}));
     },
     {"messages", "--format", "ansi"}},
};

class StoredTextPrinted : public ::testing::TestWithParam<ToolPrint> {};

TEST_P(StoredTextPrinted, ShowsEachControlCodeAsAQuestionMark) {
    ToolDirectory game;
    GetParam().plant(game);
    const CommandRun run = run_sandtool(game, GetParam().words);
    EXPECT_THAT(run.output, HasSubstr(shown));
    // The tool's own colours and clears are all the sequences there are.
    static const std::regex tools_sequence("\x1b\\[[0-9;]*[mJH]");
    for (const char byte : std::regex_replace(run.output, tools_sequence, "")) {
        EXPECT_FALSE(is_control_code(byte) && byte != '\n' && byte != '\r')
            << "code " << static_cast<int>(byte) << " in " << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EachCommand, StoredTextPrinted, ::testing::ValuesIn(prints),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
