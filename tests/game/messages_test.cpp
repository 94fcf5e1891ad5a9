// Reading the news and the public messages (N) and posting a message (A) over whole calls, with
// the message file checked byte for byte after the call.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "tests/case_name.h"
#include "tests/game/playing.h"
#include "tests/support/node_call.h"

namespace sandmyre::testing {
namespace {

// Drives the N and A commands with scripted replies and compares what the caller receives with
// exact runs of prompts, records and pauses. The reading tests first write a news or message file,
// then page through it twenty records at a time, with and without the NEWS_LAST_DAYS setting in
// DOOR.CFG. The posting tests go through `PostingCall`, which queues the opening keys and whose
// `finish` plays the call, so the text and MAIL.TXT can be checked only after it. The strings
// defined here are the expected wording, and the tables further down are built from them.
const std::string pause = "                         Press [ENTER] to continue...";
// The pause between two pages of the news or the messages.
const std::string page_pause =
    "                         Press [ENTER] to continue, [Q] to quit reading...";
// Ends right after the `=>`, so a test appends the caller's echoed reply to get the full line.
const std::string reading_menu =
    "\r\nWHICH DO YOU WISH TO READ? \r\n1. DESERT NEWS\r\n2. PUBLIC MESSAGE POSTINGS\r\n=>";

class ReadingChoice : public ::testing::TestWithParam<const char*> {};

// The news file exists, so a reply wrongly taken as a choice would show its record. The command
// prompt has to follow the reply directly, without a new sector view, and MAIL.TXT must not be
// created by the attempt.
TEST_P(ReadingChoice, AnythingButOneOrTwoGoesBackToThePrompt) {
    PlayingCall session;
    session.game.write("SANDMYRE.NEW", text_records_file_text({{"NEWS OF THE DAY", "15"}}));
    session.type("N");
    session.type(GetParam());
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("N\r\n" + reading_menu + GetParam() +
                        "\r\n\r\n\r\n Your Command (? for Help) => Q"),
              std::string::npos);
    EXPECT_EQ(text.find("NEWS OF THE DAY"), std::string::npos);
    EXPECT_FALSE(session.game.exists("MAIL.TXT"));
}

// "12" starts with a valid choice and must still be turned down, so the whole reply counts and not
// its first character.
INSTANTIATE_TEST_SUITE_P(Replies, ReadingChoice, ::testing::Values("3", "", "12", "N"),
                         [](const auto& test_case) { return case_name(test_case.param); });

// 45 records make pages of 20, 20 and 5: two pauses between pages and one at the end, hence the
// three empty lines typed.
TEST(ReadNews, FortyFiveRecordsInPagesOfTwentyTwentyAndFiveThenTheSectorView) {
    PlayingCall session;
    std::vector<TextFileRecord> news;
    for (int i = 1; i <= 45; ++i) {
        // The second field alternates between records, while the text expected below consists of
        // the first field alone.
        news.push_back({"NEWS " + std::to_string(i), i % 2 == 0 ? "12" : "15"});
    }
    session.game.write("SANDMYRE.NEW", text_records_file_text(news));
    session.type("N");
    session.type("1");
    for (int page = 0; page < 3; ++page) {
        session.type("");
    }
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::size_t first = text.find(reading_menu + "1\r\nNEWS 1\r\nNEWS 2\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("NEWS 20\r\n" + page_pause + "\r\nNEWS 21\r\n"), std::string::npos);
    EXPECT_NE(text.find("NEWS 40\r\n" + page_pause + "\r\nNEWS 41\r\n"), std::string::npos);
    EXPECT_NE(text.find("NEWS 45\r\n" + pause + "\r\n\r\n\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    // Searching from `first` finds the sector view that follows the listing, not one shown before
    // it.
    const std::size_t back = text.find(" YOUR NOW IN SECTOR #", first);
    // The two pauses can be counted apart: one goes on with a comma after "continue" and the other
    // with dots, so neither contains the other.
    EXPECT_EQ(count_of(text.substr(first, back - first), page_pause), 2u);
    EXPECT_EQ(count_of(text.substr(first, back - first), pause), 1u);
    EXPECT_EQ(count_of(text, "\r\nNEWS "), 45u);
}

// Larger than the door once read whole (64 MiB) and made sparse, so that the test stays quick:
// fifty records, a hole of NUL bytes up to 65 MiB and one record after it. Every page is shown
// as a file of twenty records would be, the hole as one line, and the day is stored; the file
// is read through the file seam a piece at a time and never whole.
TEST(ReadNews, AFileOfAnySizeIsShownPageByPageInTheMemoryOfAPage) {
    PlayingCall session;
    session.game.write("SANDMYRE.NEW", text_records_file_text(numbered_records("NEWS", 50)));
    // The braces make the multiplication run in the wide type; the result is 68,157,440 bytes.
    constexpr std::uintmax_t hole_ends = std::uintmax_t{65} * 1024 * 1024;
    const std::filesystem::path file = session.game.file("SANDMYRE.NEW");
    // Growing the file this way fills it with NUL bytes without writing them.
    std::filesystem::resize_file(file, hole_ends);
    // The stream is a temporary, closed at the end of this statement, so its data is in the file
    // before the call starts. The leading line break ends the line that the hole forms.
    std::ofstream(file, std::ios::binary | std::ios::app)
        << "\r\n"
        << text_records_file_text({{"AFTER THE HOLE", "12"}});
    session.type("N");
    session.type("1");
    // Fifty records, the hole as one line and the last record make 52 lines, in pages of 20, 20
    // and 12.
    for (int page = 0; page < 3; ++page) {
        session.type("");
    }
    session.quit();
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
    const std::string text = session.received_text();
    EXPECT_NE(text.find("1\r\nNEWS 1\r\nNEWS 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("NEWS 20\r\n" + page_pause + "\r\nNEWS 21\r\n"), std::string::npos);
    EXPECT_NE(text.find("NEWS 40\r\n" + page_pause + "\r\nNEWS 41\r\n"), std::string::npos);
    // The hole appears as an empty line between the two records.
    EXPECT_NE(text.find("NEWS 50\r\n\r\nAFTER THE HOLE\r\n" + pause + "\r\n\r\n\r\n YOUR NOW"),
              std::string::npos);
    EXPECT_EQ(session.game.roster().at(0).last_played, "12-22-2026");
    std::uintmax_t asked = 0;
    for (const FileOperation& operation : session.platform.files.operations()) {
        if (operation.path.ends_with("SANDMYRE.NEW")) {
            EXPECT_NE(operation.name, "read") << "the file is never read whole";
            // No single request may exceed one piece, whatever the length of a line; the hole
            // alone is one line of nearly 65 MiB.
            EXPECT_LE(operation.size, read_piece_size) << operation.name;
            asked += operation.size;
        }
    }
    // Guards the loop above against passing for nothing: the requests together must cover at least
    // the file's size, so the hole really was read through.
    EXPECT_GE(asked, std::filesystem::file_size(file));
}

// A battle begun and won each day, five records of which the first is dated, from `first` days
// before today (12-22-2026) to `last` days before it.
std::vector<TextFileRecord> daily_battles(int first, int last) {
    std::vector<TextFileRecord> news;
    // Counts down so that the oldest day comes first, as in a file that is appended to. Both ends
    // are included: 364 to 0 gives 365 days and, at five records a day, 1825 records.
    for (int back = first; back >= last; --back) {
        for (std::vector<TextFileRecord> event : {fight_news(date_of_day(-back), "ALPHA", "BRAVO"),
                                                  fight_won_news("ALPHA", "BRAVO", 100, 1, 2)}) {
            news.insert(news.end(), event.begin(), event.end());
        }
    }
    return news;
}

// A message posted each day of a year, five records each.
std::vector<TextFileRecord> a_year_of_messages() {
    std::vector<TextFileRecord> messages;
    // The same span as `daily_battles(364, 0)`, so both files have 1825 records and a page of
    // twenty holds four days in either.
    for (int back = 364; back >= 0; --back) {
        const std::vector<TextFileRecord> posting =
            posting_records({"BRAVO", date_of_day(-back), "ALPHA", "HELLO", "AGAIN"});
        messages.insert(messages.end(), posting.begin(), posting.end());
    }
    return messages;
}

// One row is a reader, its year-long file and any extra line for DOOR.CFG, so news and messages
// are held to the same expectations.
struct YearCase {
    const char* name;
    const char* choice;
    const char* file;
    std::vector<TextFileRecord> records;
    // A text found in just one of a day's five records, so counting it counts the days shown.
    const char* record_of_each_day;
    std::string settings;  // after the door configuration's seven lines
};

class AYearOfPlay : public ::testing::TestWithParam<YearCase> {};

// Q at the first pause must end the listing at once, however much of the file is left, and the day
// must still be stored.
TEST_P(AYearOfPlay, StopsAtQOnItsFirstPause) {
    PlayingCall session;
    // The setting is appended to the configuration the session already has, and has to be there
    // before `play` starts the call.
    session.game.write("DOOR.CFG", session.game.read("DOOR.CFG") + GetParam().settings);
    session.game.write(GetParam().file, text_records_file_text(GetParam().records));
    session.type("N");
    session.type(GetParam().choice);
    session.type("Q");
    session.quit();
    EXPECT_EQ(session.play(), 0);
    const std::string text = session.received_text();
    // The file from its first record: four days of twenty records, and back to the desert at once.
    EXPECT_NE(text.find(reading_menu + GetParam().choice + "\r\n" +
                        GetParam().records.front().text + "\r\n"),
              std::string::npos);
    // Twenty records divided by five a day. A second page would raise the count to eight.
    EXPECT_EQ(count_of(text, GetParam().record_of_each_day), 4u);
    EXPECT_NE(text.find(page_pause + "Q\r\n\r\n\r\n YOUR NOW IN SECTOR # 1"), std::string::npos);
    const std::size_t listing = text.find(reading_menu);
    const std::size_t back = text.find(" YOUR NOW IN SECTOR #", listing);
    // Both kinds of pause contain these words, so one match means that no other pause of either
    // kind came before the sector view.
    EXPECT_EQ(count_of(text.substr(listing, back - listing), "Press [ENTER]"), 1u);
    EXPECT_EQ(session.game.roster().at(0).last_played, "12-22-2026");
}

INSTANTIATE_TEST_SUITE_P(
    Readers, AYearOfPlay,
    ::testing::Values(
        YearCase{"News", "1", "SANDMYRE.NEW", daily_battles(364, 0), "ALPHA fought BRAVO !!", ""},
        YearCase{"Messages", "2", "MAIL.TXT", a_year_of_messages(), "FROM: : ALPHA", ""},
        // The setting is the news's: the messages are listed from their start all the same.
        YearCase{"MessagesWithTheNewsAtItsLastDays", "2", "MAIL.TXT", a_year_of_messages(),
                 "FROM: : ALPHA", "NEWS_LAST_DAYS 7\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The pauses of a listing that begins at the last days.
const std::string recent_page_pause =
    "        Press [ENTER] to continue, [Q] to quit reading, [A] for all the news...";
// Stands after the last page, or alone when no news is recent enough. It offers no Q, but A still
// leads to the older news.
const std::string recent_end_pause =
    "                Press [ENTER] to continue, [A] for all the news...";

// A year of news read with NEWS_LAST_DAYS 7: what the caller types after N and 1, and what he
// then reads.
struct LastDaysCase {
    const char* name;
    std::vector<TextFileRecord> news;
    std::vector<std::string> typed;
    std::string shown;  // from the listing's first line to the sector view
};

class LastDaysOfNews : public ::testing::TestWithParam<LastDaysCase> {};

// Takes everything between the menu's echoed reply and the sector view and compares it for
// equality, so a surplus line or a wrong pause fails as surely as a missing one.
TEST_P(LastDaysOfNews, BeginAtThemAndTheWholeFileIsAKeyAway) {
    PlayingCall session;
    session.game.write("DOOR.CFG", session.game.read("DOOR.CFG") + "NEWS_LAST_DAYS 7\r\n");
    session.game.write("SANDMYRE.NEW", text_records_file_text(GetParam().news));
    session.type("N");
    session.type("1");
    for (const std::string& line : GetParam().typed) {
        session.type(line);
    }
    session.quit();
    EXPECT_EQ(session.play(), 0);
    const std::string text = session.received_text();
    const std::size_t listing = text.find(reading_menu + "1\r\n");
    ASSERT_NE(listing, std::string::npos);
    // Skips the menu and the three characters of "1\r\n", to the first character of the listing.
    const std::size_t first = listing + reading_menu.size() + 3;
    const std::size_t back = text.find(" YOUR NOW IN SECTOR # 1", first);
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(text.substr(first, back - first), GetParam().shown);
}

// The lines of these records, each with its line break.
std::string lines_of(const std::vector<TextFileRecord>& records, std::size_t from,
                     std::size_t count) {
    std::string lines;
    // Stops at the end of the records too, so asking for more than are left gives a shorter text
    // instead of reading past the end.
    for (std::size_t at = from; at < from + count && at < records.size(); ++at) {
        lines += records[at].text + "\r\n";
    }
    return lines;
}

const std::vector<TextFileRecord> year = daily_battles(364, 0);
// 1825 less 35 is 1790, the first record of the day six days back. Today counts as one of the
// seven days.
const std::size_t week_starts = year.size() - std::size_t{7} * 5;
// Four days, 30 to 33 days back: twenty records, exactly one page and none of them recent.
const std::vector<TextFileRecord> month_ago = daily_battles(33, 30);
// Six days, thirty records, all inside the seven days, so the setting has nothing to skip.
const std::vector<TextFileRecord> this_week = daily_battles(5, 0);

// The week's 35 records make pages of 20 and 15. A at a pause starts again at record 0 with the
// ordinary pauses, which no longer offer A; in the last row, where it was never offered, A at the
// final pause simply leaves.
INSTANTIATE_TEST_SUITE_P(
    Setting, LastDaysOfNews,
    ::testing::Values(
        LastDaysCase{"TheWeekPageByPage",
                     year,
                     {"", ""},
                     lines_of(year, week_starts, 20) + recent_page_pause + "\r\n" +
                         lines_of(year, week_starts + 20, 15) + recent_end_pause + "\r\n\r\n\r\n"},
        LastDaysCase{"AllTheNewsFromTheFirstPause",
                     year,
                     {"A", "Q"},
                     lines_of(year, week_starts, 20) + recent_page_pause + "A\r\n" +
                         lines_of(year, 0, 20) + page_pause + "Q\r\n\r\n\r\n"},
        LastDaysCase{"QuitAtTheFirstPause",
                     year,
                     {"Q"},
                     lines_of(year, week_starts, 20) + recent_page_pause + "Q\r\n\r\n\r\n"},
        LastDaysCase{
            "NoNewsThatRecentAndAllOfItAtTheEnd",
            month_ago,
            {"A", ""},
            recent_end_pause + "A\r\n" + lines_of(month_ago, 0, 20) + pause + "\r\n\r\n\r\n"},
        LastDaysCase{
            "NoNewsThatRecentLeftWithEnter", month_ago, {""}, recent_end_pause + "\r\n\r\n\r\n"},
        // Nothing older to skip: the listing of the classic viewer, and no A offered.
        LastDaysCase{"AllOfItThatRecentIsListedAsWithoutTheSetting",
                     this_week,
                     {"", "A"},
                     lines_of(this_week, 0, 20) + page_pause + "\r\n" +
                         lines_of(this_week, 20, 10) + pause + "A\r\n\r\n\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Without MAIL.TXT the listing is just the final pause, which one empty line answers. Reading must
// not create the file.
TEST(ReadNews, NoMessagesYetShowAnEmptyPage) {
    PlayingCall session;
    session.type("N");
    session.type("2");
    session.type("");
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find(reading_menu + "2\r\n" + pause +
                                           "\r\n\r\n\r\n YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    EXPECT_FALSE(session.game.exists("MAIL.TXT"));
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
}

// A, screen 8's pause; `finish` shows the turns with R and ends the day.
struct PostingCall : PlayingCall {
    // Queues A and the key for the screen's pause, so the first line a test types answers the
    // recipient question.
    PostingCall() {
        type("A");
        type("");
    }
    // R has to come after the test's own lines, because the turns must be shown once the posting
    // is done. Nothing has been received or stored before `play`, so checks belong after this
    // call.
    void finish() {
        type("R");
        quit();
        play();
    }
    // The spaces before the number and the line break after it pin the value: 10 would not match a
    // line that shows 100.
    bool shows_turns(int turns) const {
        return received_text().find(" # OF TURNS REMAINING TODAY =  " + std::to_string(turns) +
                                    "\r\n") != std::string::npos;
    }
};

const std::string recipient_question = "\r\nWHO DO YOU WISH TO SEND THE MESSAGE TO? ";
const std::string lines_instruction =
    "<TYPE IN UP TO TWO 78 CHARACTER LINES OF TEXT-PRESS ENTER AFTER EACH>\r\n";

// An empty name leads straight back to the command prompt without asking for any lines. The
// earlier message stays byte for byte the same and the day's 100 turns are all left.
TEST(PostMessage, EmptyRecipientWritesNothingAndCostsNoTurn) {
    PostingCall session;
    const std::string earlier = text_records_file_text({{"TO: ANN", "15"}});
    session.game.write("MAIL.TXT", earlier);
    session.type("");
    session.finish();
    EXPECT_EQ(session.game.read("MAIL.TXT"), earlier);
    EXPECT_NE(session.received_text().find("<SCREEN8.ASC>" + pause + "\r\n" + recipient_question +
                                           "\r\n\r\n Your Command (? for Help) => R"),
              std::string::npos);
    EXPECT_TRUE(session.shows_turns(100));
}

// Tries both limits from either side: a name of 21 characters is refused and one of 20 taken, a
// line of 79 is refused and one of 78 taken. The new records must follow the older message, which
// stays as it was.
TEST(PostMessage, LongNamesAndLinesAreAskedAgainAndFiveRecordsAreAppended) {
    PostingCall session;
    const std::string earlier = text_records_file_text({{"OLDER MESSAGE", "15"}});
    session.game.write("MAIL.TXT", earlier);
    const std::string name20(20, 'N');
    // Lower case on purpose, with a final mark that shows whether the last of the 78 characters is
    // kept.
    const std::string line78 = std::string(77, 'a') + "!";
    const std::string line79(79, 'B');
    session.type(name20 + "X");
    session.type(name20);
    session.type(line79);
    session.type(line78);
    session.type(line79);
    session.type(std::string(78, 'C'));
    session.finish();
    // The line as echoed and as stored: the typed letters come out as capitals.
    const std::string first_line = std::string(77, 'A') + "!";
    EXPECT_EQ(session.game.read("MAIL.TXT"), earlier + "\"TO: " + name20 + std::string(22, ' ') +
                                                 "12-22-2026\",\"15\"\r\n"
                                                 "\"FROM: : DUSTY\",\"15\"\r\n"
                                                 "\"" +
                                                 first_line + "\",\"15\"\r\n\"" +
                                                 std::string(78, 'C') +
                                                 "\",\"15\"\r\n"
                                                 "\" \",\"15\"\r\n");
    const std::string text = session.received_text();
    // A refused first line brings the instruction back before the next `=>`, while a refused
    // second line brings back only the `=>`.
    EXPECT_NE(
        text.find(recipient_question + name20 + "X\r\nNAME TOO LONG!\r\n" + recipient_question +
                  name20 + "\r\n" + lines_instruction + "=>" + line79 +
                  "\r\nLINE TOO LONG! TRY AGAIN!\r\n" + lines_instruction + "=>" + first_line +
                  "\r\n=>" + line79 + "\r\nLINE TOO LONG! TRY AGAIN!\r\n=>" + std::string(78, 'C') +
                  "\r\nMESSAGE HAS BEEN POSTED!\r\n\r\n"
                  "\r\n Your Command (? for Help) => R"),
        std::string::npos);
    // The refused attempts are free; one posted message takes one turn from the 100.
    EXPECT_TRUE(session.shows_turns(99));
}

// The raw file checked above keeps fields between double quotes, so one inside a name would be
// mistaken for the end of the field. Two empty message lines are still a message and are stored as
// such.
TEST(PostMessage, DoubleQuotesAreStoredAsApostrophesAndEmptyLinesAreKept) {
    PostingCall session;
    // Twenty characters as typed, quotes included.
    session.type("\"BIG\" BOB, THE BRAVE");
    session.type("");
    session.type("");
    session.finish();
    const std::vector<TextFileRecord> records = session.game.text_records("MAIL.TXT");
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].text, "TO: 'BIG' BOB, THE BRAVE" + std::string(22, ' ') + "12-22-2026");
    EXPECT_EQ(records[2].text, "");
    EXPECT_EQ(records[3].text, "");
    // The fifth record is a single space, unlike the empty records that stand for lines left
    // blank.
    EXPECT_EQ(records[4].text, " ");
    // The quotes count towards the limit like other characters, and at twenty the name just fits.
    EXPECT_EQ(session.received_text().find("NAME TOO LONG!"), std::string::npos);
}

// Posts twice in one call: the constructor's keys open the first message, and the A with the empty
// line after BOB's predecessor opens the second. Each adds five records, so the second begins at
// index 5, and the turns go from 100 to 98.
TEST(PostMessage, EachMessageCostsATurn) {
    PostingCall session;
    for (const char* line : {"ANN", "HELLO", "", "A", "", "BOB", "", ""}) {
        session.type(line);
    }
    session.finish();
    const std::vector<TextFileRecord> records = session.game.text_records("MAIL.TXT");
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].text.substr(0, 7), "TO: ANN");
    EXPECT_EQ(records[2].text, "HELLO");
    EXPECT_EQ(records[5].text.substr(0, 7), "TO: BOB");
    EXPECT_EQ(count_of(session.received_text(), "<SCREEN8.ASC>"), 2u);
    EXPECT_TRUE(session.shows_turns(98));
}

}  // namespace
}  // namespace sandmyre::testing
