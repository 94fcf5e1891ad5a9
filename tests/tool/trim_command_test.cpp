// trim: the news and the messages of the last days kept, each event or posting whole and byte for
// byte, the rest dropped, and the file replaced only when something went.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "records/text_records.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// Runs sandtool's trim on a game directory made for each test and compares what is left of
// SANDMYRE.NEW and MAIL.TXT byte for byte. The expected files are put together from the same event
// texts as the input, so an event cut short or written anew would show as a difference. The cases
// cover where the last days begin, records without a date, files that would be emptied, a file
// that is missing, a news file with a hole, and a lock that cannot be had. The texts are shared
// constants whose dates lie at chosen distances from the fixture's day.
std::string text_of(const std::vector<std::vector<TextFileRecord>>& events) {
    std::string text;
    for (const std::vector<TextFileRecord>& event : events) {
        text += text_records_file_text(event);
    }
    return text;
}

// Today is 12-22-2026 in the fixture.
const std::string old_fight = text_of(
    {fight_news("12-15-2026", "ALPHA", "BRAVO"), fight_won_news("ALPHA", "BRAVO", 10, 1, 1)});
// One record, dated one day before 12-01, which puts it just outside a trim of 22 days.
const std::string older_mine = text_of({landmine_news("11-30-2026", "ALPHA", "BRAVO")});
const std::string recent_gas = text_of({hazard_news("12-16-2026", "BRAVO", "GAS ATTACK")});
// Written by hand, without quotes: kept as it stands.
const std::string todays_fight =
    "12-22-2026 BRAVO fought ALPHA !!,12\n"
    "BRAVO CHICKENED OUT AND RETREATED!,15\n";

// One case of the day limit: the number given to --news-days and the whole text the file must hold
// afterwards.
struct Kept {
    long days;
    std::string kept;
};

class TrimNews : public ::testing::TestWithParam<Kept> {};

TEST_P(TrimNews, KeepsTheEventsOfTheLastDaysWhole) {
    ToolDirectory game;
    const std::string news = older_mine + old_fight + recent_gas + todays_fight;
    game.write("SANDMYRE.NEW", news);
    const CommandRun run =
        run_sandtool(game, {"trim", "--news-days", std::to_string(GetParam().days)});
    // An assertion, so that a failed run ends here with its error lines and not with a puzzling
    // difference of files.
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(game.read("SANDMYRE.NEW"), GetParam().kept);
    EXPECT_THAT(run.output, HasSubstr("SANDMYRE.NEW: "));
}

// N days reach back to today less N - 1. From 12-22, 23 days reach 11-30 and keep the mine, 22
// reach 12-01 and drop it; 8 reach 12-15 and keep the old fight, 7 reach 12-16 and drop it while
// the gas stays. Each limit is tried on both sides, so a count wrong by one day fails here.
INSTANTIATE_TEST_SUITE_P(
    Days, TrimNews,
    ::testing::Values(Kept{100, older_mine + old_fight + recent_gas + todays_fight},
                      Kept{23, older_mine + old_fight + recent_gas + todays_fight},
                      Kept{22, old_fight + recent_gas + todays_fight},
                      Kept{8, old_fight + recent_gas + todays_fight},
                      Kept{7, recent_gas + todays_fight}, Kept{1, todays_fight}),
    [](const auto& test_case) { return std::to_string(test_case.param.days) + "Days"; });

TEST(Trim, CountsWhatWentAndLeavesAnUntouchedFileAlone) {
    ToolDirectory game;
    game.write("SANDMYRE.NEW", older_mine + recent_gas);
    EXPECT_EQ(run_sandtool(game, {"trim", "--news-days", "7"}).output,
              "SANDMYRE.NEW: 1 of 2 records dropped\n");
    // Taken between the two runs: the first trim has rewritten the file, and the second, with
    // nothing to drop, must leave this time as it is.
    const auto before = std::filesystem::last_write_time(game.path() / "SANDMYRE.NEW");
    EXPECT_EQ(run_sandtool(game, {"trim", "--news-days", "7"}).output,
              "SANDMYRE.NEW: 0 of 1 records dropped\n");
    EXPECT_EQ(std::filesystem::last_write_time(game.path() / "SANDMYRE.NEW"), before);
}

TEST(Trim, UndatedRecordsCannotBeToldOldAndStay) {
    ToolDirectory game;
    // It stands at the head of the file, with no dated line before it to lend it an age. An
    // undated line that follows an old event goes with that event instead.
    const std::string orphan = "\"BRAVO LOST  2 MERCENARY SOLDIERS!\",\"15\"\r\n";
    game.write("SANDMYRE.NEW", orphan + older_mine);
    ASSERT_EQ(run_sandtool(game, {"trim", "--news-days", "1"}).status, 0);
    EXPECT_EQ(game.read("SANDMYRE.NEW"), orphan);
}

TEST(Trim, MessagesGoByThePostingsDate) {
    ToolDirectory game;
    // The text of this old posting looks like a heading and bears today's date. Were it read as
    // the start of a posting, part of the old one would be kept.
    const std::string old_posting = text_of({posting_records(
        {"ALL", "12-01-2026", "ALPHA", "TO: ME                      12-22-2026", "FROM: : X"})});
    const std::string new_posting =
        text_of({posting_records({"ALPHA", "12-21-2026", "BRAVO", "HELLO", ""})});
    game.write("MAIL.TXT", old_posting + new_posting);
    game.write("SANDMYRE.NEW", older_mine);
    const CommandRun run = run_sandtool(game, {"trim", "--messages-days", "2"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Each posting is five records. Two days reach back to 12-21, so the new posting is just
    // inside and only the five of 12-01 go.
    EXPECT_EQ(run.output, "MAIL.TXT: 5 of 10 records dropped\n");
    EXPECT_EQ(game.read("MAIL.TXT"), new_posting);
    // Without --news-days the news is not trimmed, however old its events are.
    EXPECT_EQ(game.read("SANDMYRE.NEW"), older_mine);
}

// A trim that would leave nothing of a file: asked about on a terminal, else refused without
// --yes. A file refused is left as it is, and the other is trimmed all the same.
struct Emptying {
    const char* name;
    // Words added after the common ones of the test, here --yes or nothing.
    std::vector<std::string> options;
    // Whether the run is told that its standard input is a terminal.
    bool terminal;
    // What standard input holds; empty stands for input that ends before an answer.
    const char* typed;
    // Decides both the expected exit status and whether the news is empty or unchanged.
    bool emptied;
    const char* told;  // on standard error
};

class TrimEmptying : public ::testing::TestWithParam<Emptying> {};

TEST_P(TrimEmptying, WantsYesOrTheSysopsAnswer) {
    ToolDirectory game;
    const std::string news = old_fight + recent_gas;
    const std::string messages =
        text_of({posting_records({"ALPHA", "12-20-2026", "BRAVO", "HELLO", ""})});
    const std::string old_message =
        text_of({posting_records({"ALL", "10-01-2026", "BRAVO", "LONG AGO", ""})});
    game.write("SANDMYRE.NEW", news);
    game.write("MAIL.TXT", old_message + messages);
    // 0 days leave no day to keep, so all the news goes. 30 days reach back to 11-23, which drops
    // the message of 10-01 and keeps that of 12-20.
    std::vector<std::string> words = {"trim", "--news-days", "0", "--messages-days", "30"};
    words.insert(words.end(), GetParam().options.begin(), GetParam().options.end());
    const CommandRun run = run_sandtool(game, words, GetParam().typed, GetParam().terminal);
    // A refusal gives status 1 even though the messages were trimmed.
    EXPECT_EQ(run.status, GetParam().emptied ? 0 : 1) << run.errors;
    EXPECT_EQ(game.read("SANDMYRE.NEW"), GetParam().emptied ? "" : news);
    // The same in every case: the answer about the news has no bearing on the messages.
    EXPECT_EQ(game.read("MAIL.TXT"), messages);
    EXPECT_EQ(run.errors, GetParam().told);
    if (GetParam().terminal) {
        // The old fight is five records and the gas attack one, which makes the 6 of the question.
        EXPECT_THAT(run.output, HasSubstr("SANDMYRE.NEW would be emptied: its 6 records are all "
                                          "older than 0 days.\nEMPTY IT? (Y OR N) ===>? "));
    }
}

// The first case has a y waiting on standard input, which must not count as an answer when there
// is no terminal. Input that ends without an answer counts as a no.
INSTANTIATE_TEST_SUITE_P(
    Answers, TrimEmptying,
    ::testing::Values(
        Emptying{"RefusedWhereItCannotAsk",
                 {},
                 false,
                 "y\n",
                 false,
                 "sandtool: trim: SANDMYRE.NEW would be emptied: its 6 records are all older "
                 "than 0 days; give --yes to empty it\n"},
        Emptying{"YesEmptiesWithoutAsking", {"--yes"}, false, "", true, ""},
        Emptying{"YesTyped", {}, true, "y\n", true, ""},
        Emptying{"NoTyped", {}, true, "N\n", false, "sandtool: trim: SANDMYRE.NEW left as it is\n"},
        Emptying{
            "InputEnded", {}, true, "", false, "sandtool: trim: SANDMYRE.NEW left as it is\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Trim, NoFileYetIsNothingToTrim) {
    ToolDirectory game;
    const CommandRun run = run_sandtool(game, {"trim", "--news-days", "3", "--messages-days", "3"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "SANDMYRE.NEW: 0 of 0 records dropped\nMAIL.TXT: 0 of 0 records dropped\n");
    // The trim of a missing file must not leave an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(game.path() / "SANDMYRE.NEW"));
}

// The hole is one undated line after an old event, so it goes with it; the file is read a piece
// at a time and what is kept is copied as it stands.
TEST(Trim, AFileOfAnySizeIsTrimmedInTheMemoryOfARecordAndAPiece) {
    ToolDirectory game;
    write_news_around_a_hole(game, older_mine, todays_fight);
    FaultyFileSystem seam;
    const CommandRun run = run_sandtool(game, {"trim", "--news-days", "1"}, "", false, seam);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The four records are the mine, the hole as one line, and the two lines of today's fight; the
    // first two go.
    EXPECT_EQ(run.output, "SANDMYRE.NEW: 2 of 4 records dropped\n");
    EXPECT_EQ(game.read("SANDMYRE.NEW"), todays_fight);
    EXPECT_TRUE(read_a_piece_at_a_time(seam, "SANDMYRE.NEW"));
}

TEST(Trim, ALockFileThatCannotBeUsedEndsTheCommandWithNothingTrimmed) {
    ToolDirectory game;
    game.write("SANDMYRE.NEW", older_mine + recent_gas);
    // A directory under the lock file's name cannot be opened as a file, which makes the lock fail
    // without any change of permissions.
    std::filesystem::create_directory(game.path() / "NEWS.LCK");
    const CommandRun run = run_sandtool(game, {"trim", "--news-days", "7"});
    EXPECT_NE(run.status, 0);
    EXPECT_THAT(run.errors, HasSubstr("NEWS.LCK"));
    // One line end means one message: the failure is told once.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(game.read("SANDMYRE.NEW"), older_mine + recent_gas);
}

}  // namespace
}  // namespace sandmyre::testing
