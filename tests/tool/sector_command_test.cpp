// sector N: the desert editor's view of one record, its JSON, and changes by field name with the
// editor's limits and cuts; a change that cannot be made writes nothing at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/tool/json_reader.h"
#include "tests/tool/tool_fixture.h"
#include "tool/desert_editor.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// Runs the sector command in process through run_sandtool, each test on its own ToolDirectory, and
// takes its expected values from sample_sector, which filled the desert file. The reading tests
// compare the printed record and the JSON with that sample. The changing tests compare the whole
// SANDMYRE.DAT, so a stray write to another record fails them too. The exit status tells the
// outcomes apart: 0 for success, 1 for a desert that cannot be used, 2 for a refused change.
TEST(SectorCommand, ShowsTheRecordAsTheEditorDoes) {
    ToolDirectory game;
    const CommandRun run = run_sandtool(game, {"sector", "12"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, run_typed("", [](ToolConsole& console) {
                  print_record(console, sample_sector(12));
              }));
    EXPECT_THAT(run.output, HasSubstr("        CELL # 12\n"));
    // The editor's prompt rounds a fraction, and so does the command.
    EXPECT_EQ(run_sandtool(game, {"sector", "11.5"}).output, run.output);
}

TEST(SectorCommand, JsonNamesEveryField) {
    ToolDirectory game;
    const JsonValue sector = read_json(run_sandtool(game, {"sector", "7", "--json"}).output);
    const SectorRecord expected = sample_sector(7);
    EXPECT_EQ(sector["sector_no"].number, 7);
    // JSON names count from one and the array from zero, so path1 is paths[0], which for sector 7
    // is 7 % 1000 + 1 = 8.
    EXPECT_EQ(sector["path1"].number, expected.paths[0]);
    EXPECT_EQ(sector["path3"].number, -3);
    EXPECT_EQ(sector["hazard"].string, "SCUD");
    EXPECT_EQ(sector["occupant1"].string, "  FIRST 7");
    EXPECT_EQ(sector["occupant2"].string, "");
    EXPECT_EQ(sector["guard_army"].number, expected.guard_army);
    // One key for each stored value, with the four paths and three occupants counted singly; an
    // empty occupant must still have its key.
    EXPECT_EQ(sector.object.size(), 20u);
}

TEST(SectorCommand, SetChangesFieldsByNameWithTheEditorsCuts) {
    ToolDirectory game;
    // One --set takes several changes and may be repeated. Here 2.5 becomes 2, the UTF-8 letter is
    // stored as the single byte 0x81, 40 letters are cut to the 30 a name holds, quotes let a text
    // keep its comma, and an empty value clears the field.
    const CommandRun run =
        run_sandtool(game, {"sector", "5", "--set", "guards=2.5", "guard_owner=D\xc3\xbcne Raider",
                            "--set", "landmine_owner=" + std::string(40, 'X'), "path2=-32768",
                            "industry=\"Oil, Refinery\"", "hazard="});
    ASSERT_EQ(run.status, 0) << run.errors;
    SectorRecord expected = sample_sector(5);
    expected.guards = 2;
    expected.guard_owner = "D\x81ne Raider";
    expected.landmine_owner = std::string(30, 'X');
    expected.paths[1] = -32768;
    expected.industry = "Oil, Refinery";
    expected.hazard = "";
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_with(5, expected));
    EXPECT_THAT(run.output, HasSubstr("12.   # OF MERCENARIES GUARDING SECTOR :  2\n"));
}

struct BadChange {
    std::vector<std::string> words;
    const char* message;
};

class RefusedChange : public ::testing::TestWithParam<BadChange> {};

TEST_P(RefusedChange, WritesNothing) {
    ToolDirectory game;
    const std::string desert = game.read("SANDMYRE.DAT");
    // Where a good change comes before a bad one, as guards=3 before money_here=abc, the good one
    // must not reach the file either.
    const CommandRun run = run_sandtool(game, GetParam().words);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.errors, HasSubstr(GetParam().message));
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedChange,
    ::testing::Values(
        BadChange{{"sector", "5", "--set", "guards=3", "money_here=abc"}, "not a whole number"},
        BadChange{{"sector", "5", "--set", "money_here=32768"}, "not a whole number"},
        BadChange{{"sector", "5", "--set", "hazard=GAS,SCUD"}, "holds no comma"},
        BadChange{{"sector", "5", "--set", "colour=red"}, "a sector has no field 'colour'"},
        BadChange{{"sector", "5", "--set", "guards"}, "a change is --set FIELD=VALUE"},
        BadChange{{"sector", "5", "guards=3"}, "a change is --set FIELD=VALUE"},
        BadChange{{"sector", "5", "--set"}, "--set wants FIELD=VALUE"},
        BadChange{{"sector", "1", "--set", "occupant1=X\x1b]0;PWN\x07\x1b[2J"},
                  "occupant1: a text holds no control codes"}),
    [](const auto& test_case) { return case_name(test_case.param.words); });

TEST(SectorCommand, AShortDesertIsAFileError) {
    ToolDirectory game;
    // One record short of 1000. Sector 1 itself is there, yet the command refuses the file as a
    // whole.
    game.write("SANDMYRE.DAT", desert_bytes(999));
    const CommandRun run = run_sandtool(game, {"sector", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("the desert holds fewer than 1000 sectors"));
}

}  // namespace
}  // namespace sandmyre::testing
