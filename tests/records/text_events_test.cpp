// Where the news of the last days begins: the first event dated within them, whatever stands
// before it, and the end of the records when nothing is that recent.
#include "records/text_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandmyre {
namespace {

// Lays out small news files from lists of records, asks for the byte position where the news of
// the last days begins, and reads from there to the end. What is read must equal the tail of the
// list from `first_shown` on. The day arithmetic beneath is checked apart, without a file.
struct RecentCase {
    const char* name;
    std::vector<TextFileRecord> news;
    long days;
    std::size_t first_shown;  // the record the news of the last days begins at
};

class RecentNews : public ::testing::TestWithParam<RecentCase> {};

TEST_P(RecentNews, BeginsAtTheFirstEventDatedWithinTheDays) {
    const std::string file = text_records_file_text(GetParam().news);
    MemoryBytes bytes(file);
    const std::uint64_t start = recent_news_start(bytes, "12-22-2026", GetParam().days);
    std::vector<TextFileRecord> shown;
    TextRecordReader records(bytes, start);
    while (const std::optional<SourcedTextRecord> read = records.next()) {
        shown.push_back(read->record);
    }
    // `first_shown` may equal the size of the list, as AllOld does with 3 of 3, and then nothing
    // is expected; a larger one would step past the vector's end.
    const auto first = GetParam().news.begin() + static_cast<long>(GetParam().first_shown);
    EXPECT_EQ(shown, std::vector<TextFileRecord>(first, GetParam().news.end()));
}

const TextFileRecord undated{"ALPHA LOST  1 MERCENARY SOLDIERS!", "15"};

TextFileRecord dated(std::string_view date) {
    return {std::string(date) + " ALPHA fought BRAVO !!", "12"};
}

// Seven days up to 12-22-2026 begin on 12-16, so record 2 opens the news and the undated line
// after 12-15 stays out. The 362 days begin on 12-26-2025, which drops 12-25 and keeps 12-31.
INSTANTIATE_TEST_SUITE_P(
    Files, RecentNews,
    ::testing::Values(
        RecentCase{"Empty", {}, 7, 0},
        RecentCase{
            "AWeekOfEightDays",
            {dated("12-15-2026"), undated, dated("12-16-2026"), undated, dated("12-22-2026")},
            7,
            2},
        RecentCase{"TodayAlone", {dated("12-21-2026"), undated, dated("12-22-2026")}, 1, 2},
        RecentCase{"UndatedRecordsBeforeTheFirstEventAreNotRecent",
                   {undated, undated, dated("12-22-2026"), undated},
                   7,
                   2},
        RecentCase{"AllOld", {dated("01-01-2025"), undated, dated("11-30-2026")}, 7, 3},
        RecentCase{"AcrossTheYearsEnd",
                   {dated("12-25-2025"), dated("12-31-2025"), dated("01-01-2026")},
                   362,
                   1},
        RecentCase{"ADateOfTheFutureIsRecent", {dated("01-01-2020"), dated("06-01-2027")}, 7, 1},
        RecentCase{"NoDayOfTheCalendarIsNoDate",
                   {dated("12-01-2026"), dated("13-45-2026"), dated("12-22-2026")},
                   7,
                   2}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Today counts as one of the days, so the first is today less `days - 1`: 22 - 6 gives the 16th,
// and two days up to 03-01-2024 reach the leap day.
TEST(LastDays, TodayIsTheLastOfThem) {
    EXPECT_EQ(first_of_last_days("12-22-2026", 1), *day_number("12-22-2026"));
    EXPECT_EQ(first_of_last_days("12-22-2026", 7), *day_number("12-16-2026"));
    EXPECT_EQ(first_of_last_days("03-01-2024", 2), *day_number("02-29-2024"));
}

}  // namespace
}  // namespace sandmyre
