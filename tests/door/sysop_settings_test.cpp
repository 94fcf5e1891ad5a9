// The sysop's settings after the seven lines of the door configuration: each off unless a line
// sets it, names and answers in any case, and a line the door cannot read refused with its file,
// its line and what stands there.
#include "door/sysop_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/door_error_of.h"

namespace sandmyre {

void PrintTo(const SysopSettings& settings, std::ostream* out) {
    *out << "{club bets " << settings.club_bets_per_day << ", idle call parks "
         << settings.idle_call_parks << ", news days " << settings.news_last_days << "}";
}

namespace {

using testing::door_error_of;

struct SettingsCase {
    const char* name;
    std::vector<std::string> lines;  // after the seventh
    SysopSettings read;
    std::string error;  // the detail, when the lines are refused
};

class SysopSettingLines : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SysopSettingLines, AreReadOrRefusedWithTheirLine) {
    std::vector<std::string> file = {"MY BBS", "", "", "DOOR.SYS", "2400", "100", "45"};
    file.insert(file.end(), GetParam().lines.begin(), GetParam().lines.end());
    std::optional<SysopSettings> read;
    const std::optional<DoorError> error =
        door_error_of([&] { read = read_sysop_settings("DOOR.CFG", file); });
    if (GetParam().error.empty()) {
        ASSERT_FALSE(error) << error->reason();
        EXPECT_EQ(*read, GetParam().read);
        return;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), error_number::input_past_end);
    EXPECT_EQ(error->file() + ": " + error->reason(), GetParam().error);
}

const std::string known = ", not CLUB_BETS_PER_DAY, IDLE_CALL_PARKS or NEWS_LAST_DAYS and a value";

// Laid out by hand: each case's lines read best beside what they give.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SysopSettingLines,
    ::testing::Values(
        SettingsCase{"NoneIsTheClassicGame", {}, {}, ""},
        SettingsCase{"BlankLinesSetNothing", {"", "   ", "\t"}, {}, ""},
        SettingsCase{"EachSet", {"CLUB_BETS_PER_DAY 20", "IDLE_CALL_PARKS YES", "NEWS_LAST_DAYS 7"},
                     {20, true, 7}, ""},
        SettingsCase{"AnyCaseAndBlanks", {"  club_bets_per_day\t 5 ", "Idle_Call_Parks yes"},
                     {5, true, 0}, ""},
        SettingsCase{"OffSaidOutright", {"CLUB_BETS_PER_DAY 0", "IDLE_CALL_PARKS NO", "NEWS_LAST_DAYS 0"},
                     {}, ""},
        SettingsCase{"TheLaterLineOfANameTakes", {"NEWS_LAST_DAYS 7", "", "NEWS_LAST_DAYS 30"},
                     {0, false, 30}, ""},
        SettingsCase{"AnUnknownName", {"CLUB_BETS 20"}, {},
                     "DOOR.CFG: line 8 (a setting) holds \"CLUB_BETS 20\"" + known},
        SettingsCase{"AWordWhereANumberBelongs", {"", "CLUB_BETS_PER_DAY lots"}, {},
                     "DOOR.CFG: line 9 (CLUB_BETS_PER_DAY) holds \"lots\", not a number from 0 to 32767"},
        SettingsCase{"ANameWithoutAValue", {"NEWS_LAST_DAYS"}, {},
                     "DOOR.CFG: line 8 (NEWS_LAST_DAYS) holds nothing, not a number from 0 to 32767"},
        SettingsCase{"ANegativeNumber", {"NEWS_LAST_DAYS -1"}, {},
                     "DOOR.CFG: line 8 (NEWS_LAST_DAYS) holds \"-1\", not a number from 0 to 32767"},
        SettingsCase{"NeitherYesNorNo", {"IDLE_CALL_PARKS maybe"}, {},
                     "DOOR.CFG: line 8 (IDLE_CALL_PARKS) holds \"maybe\", not YES or NO"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

}  // namespace
}  // namespace sandmyre
