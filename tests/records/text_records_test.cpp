// The colour-coded text files: the record lines, reading them back, every news line and the
// records of a posted message.
#include "records/text_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sandmyre {

// Checks the text files from both ends: records are turned into quoted lines, and lines, tidy or
// loose, are read back into records with the bytes they came from. The news and message builders
// are then compared with their exact records, spacing included. `PrintTo` shows a record as its
// file line when a comparison fails; it stands outside the unnamed namespace, where GoogleTest
// finds it through the record's type.
void PrintTo(const TextFileRecord& record, std::ostream* out) {
    *out << '"' << record.text << "\",\"" << record.colour_code << '"';
}

namespace {

using ::testing::ElementsAre;

// The colour is compared as text, so a line read without one, whose code is "", equals neither
// `white` nor `red`.
TextFileRecord white(std::string text) {
    return {std::move(text), "15"};
}
TextFileRecord red(std::string text) {
    return {std::move(text), "12"};
}

TEST(TextRecords, WritesOneQuotedLinePerRecord) {
    EXPECT_EQ(text_records_file_text({white("A, B"), red(""), white(" ")}),
              "\"A, B\",\"15\"\r\n\"\",\"12\"\r\n\" \",\"15\"\r\n");
    EXPECT_EQ(text_records_file_text({}), "");
}

// The empty text and the single space must come back as records of their own: their quotes are
// what tells them from a blank line, which is skipped.
TEST(TextRecords, ACommaReadsBackWholeAndADoubleQuoteBecomesAnApostrophe) {
    const std::vector<TextFileRecord> records = {white("HELLO, WORLD"), red("SAY \"HI\", SIR"),
                                                 white(""), white(" ")};
    EXPECT_THAT(read_text_records(text_records_file_text(records)),
                ElementsAre(white("HELLO, WORLD"), red("SAY 'HI', SIR"), white(""), white(" ")));
}

TEST(TextRecords, ReadsTheLooseFormsOfAHandEditedFile) {
    // A line may end in LF, CR or both, and an open quote runs only to the end of its line.
    // Unquoted fields lose the blanks around them, a missing colour reads as "", and a third field
    // is dropped. The byte 0x1A ends the file even in mid-line, so LAST is kept and GONE is never
    // read.
    const std::string file =
        "\"ONE\",\"15\"\n"
        "  PLAIN TEXT  ,  12  \r"
        "\"ALONE\"\r\n"
        "   \r\n"
        "\"EXTRA\",\"12\",\"99\"\r\n"
        "\"OPEN QUOTE\r\n"
        "\"LAST\",\"15\"\x1a\"GONE\",\"15\"\r\n";
    EXPECT_THAT(read_text_records(file),
                ElementsAre(white("ONE"), red("PLAIN TEXT"), TextFileRecord{"ALONE", ""},
                            red("EXTRA"), TextFileRecord{"OPEN QUOTE", ""}, white("LAST")));
    EXPECT_TRUE(read_text_records("").empty());
}

TEST(TextRecords, EachRecordKnowsItsBytesAndTheBlankLinesBeforeIt) {
    const std::string file = "\"ONE\",\"15\"\r\n   \r\nPLAIN,12\n\r\n\x1a junk";
    MemoryBytes bytes(file);
    TextRecordReader reader(bytes);
    std::vector<std::string> sources;
    while (const std::optional<SourcedTextRecord> read = reader.next()) {
        // `end` is one past the record's line break, and `source_start` takes in the blank lines
        // before it: ONE covers bytes 0 to 12, and PLAIN covers 12 to 26 with the blank line at
        // its front.
        sources.push_back(file.substr(read->source_start, read->end - read->source_start));
        EXPECT_FALSE(read->cut);
    }
    EXPECT_THAT(sources, ElementsAre("\"ONE\",\"15\"\r\n", "   \r\nPLAIN,12\n"));
    // The `next()` that found nothing left the position at 26, the end of the last record, so the
    // trailing blank line is still ahead of it.
    EXPECT_EQ(file.substr(reader.position()), "\r\n\x1a junk");
}

// What the readers of the news and the messages hold is a record, whatever the file: a line too
// long to keep keeps its beginning, and the records after it are read as they stand.
TEST(TextRecords, AreReadFromAPositionAndALineTooLongToKeepIsCut) {
    const std::string huge(longest_line_kept * 3, 'X');
    const std::string file = "\"ONE\",\"15\"\r\n\"" + huge + "\",\"15\"\r\n\"TWO\",\"12\"\r\n";
    MemoryBytes bytes(file);
    TextRecordReader reader(bytes);
    ASSERT_EQ(reader.next()->record, white("ONE"));
    const std::uint64_t second = reader.position();
    const std::optional<SourcedTextRecord> cut = reader.next();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->cut);
    // The opening quote takes one of the `longest_line_kept` bytes, which leaves one fewer for the
    // X's.
    EXPECT_EQ(cut->record.text, std::string(longest_line_kept - 1, 'X'));
    // The TWO line is 12 bytes with its CR and LF, so `end` is where the long line really ends and
    // not where it was cut.
    EXPECT_EQ(cut->end, file.size() - 12);
    EXPECT_EQ(reader.next()->record, red("TWO"));
    EXPECT_FALSE(reader.next());
    // A fresh reader started at a saved position must find the same cut and the same record after
    // it, with nothing carried over from the first reader.
    TextRecordReader from_the_second(bytes, second);
    EXPECT_TRUE(from_the_second.next()->cut);
    EXPECT_EQ(from_the_second.next()->record, red("TWO"));
}

// The numbers keep a place for their sign: 120.5 follows TOOK after two spaces, -10 after one. In
// the battle news the first count is the loss of the soldier named first, so 5 and 1 are DUSTY's
// and ANN's. An empty owner changes the wording to AN ABANDONED INDUSTRY, and a lost battle has no
// line about a killing.
TEST(News, EveryEventWritesItsLines) {
    const struct {
        const char* event;
        std::vector<TextFileRecord> built;
        std::vector<TextFileRecord> expected;
    } cases[] = {
        {"landmine",
         landmine_news("06-15-1991", "DUSTY", "MINER"),
         {white("06-15-1991  DUSTY WAS BLOWN UP BY A LANDMINE SET BY MINER AND LOST 25 TURNS!!!")}},
        {"gas",
         hazard_news("06-15-1991", "DUSTY", "GAS ATTACK"),
         {red("06-15-1991  DUSTY ENCOUNTERED A GAS ATTACK AND LOST MONEY AND 20 TURNS!!!")}},
        {"scud",
         hazard_news("06-15-1991", "DUSTY", "SCUD"),
         {red("06-15-1991  DUSTY ENCOUNTERED A SCUD AND LOST MONEY AND 20 TURNS!!!")}},
        {"fight",
         fight_news("06-15-1991", "DUSTY", "ANN"),
         {red("06-15-1991 DUSTY fought ANN !!")}},
        {"takeover",
         takeover_news("06-15-1991", "DUSTY", "ANN"),
         {red("06-15-1991 DUSTY attempted a takeover of a ANN Industry!")}},
        {"retreat", retreat_news("DUSTY"), {white("DUSTY CHICKENED OUT AND RETREATED!")}},
        {"fight won",
         fight_won_news("DUSTY", "ANN", 120.5, 1, 3),
         {white("DUSTY DEFEATED ANN AND TOOK  120.5 DOLLARS!"),
          white("DUSTY LOST  1 MERCENARY SOLDIERS!"), white("ANN LOST  3 MERCENARY SOLDIERS!"),
          white("ANN is killed for the day!")}},
        {"takeover won",
         takeover_won_news("DUSTY", "ANN", 37, 0, 12),
         {white("DUSTY TOOK OVER AN ANN INDUSTRY IN SECTOR  37 !"),
          white("DUSTY LOST  0 MERCENARY SOLDIERS!"), white("ANN LOST  12 MERCENARY SOLDIERS!"),
          white("ANN is killed for the day!")}},
        {"abandoned enterprise taken",
         abandoned_takeover_news("06-15-1991", "DUSTY", "ANN", 37),
         {white("06-15-1991 DUSTY TOOK OVER THE ABANDONED ANN INDUSTRY IN SECTOR  37 !")}},
        {"enterprise without an owner taken",
         abandoned_takeover_news("06-15-1991", "DUSTY", "", 37),
         {white("06-15-1991 DUSTY TOOK OVER AN ABANDONED INDUSTRY IN SECTOR  37 !")}},
        {"battle lost",
         battle_lost_news("DUSTY", "ANN", -10, 5, 1),
         {white("ANN WHIPPED DUSTY AND TOOK -10 DOLLARS!"),
          white("DUSTY LOST  5 MERCENARY SOLDIERS!"), white("ANN LOST  1 MERCENARY SOLDIERS!")}},
    };
    for (const auto& [event, built, expected] : cases) {
        EXPECT_EQ(built, expected) << event;
    }
}

// TO: GENERAL is 11 characters, and 22 spaces put the date after the 33rd. The posting's empty
// last field does not shorten the message: an empty record and one of a single space still close
// it.
TEST(MessagePosting, AddsFiveWhiteRecords) {
    const MessagePosting posting{"GENERAL", "06-15-1991", "DUSTY", "MEET ME IN SECTOR 12", ""};
    EXPECT_THAT(
        posting_records(posting),
        ElementsAre(white("TO: GENERAL" + std::string(22, ' ') + "06-15-1991"),
                    white("FROM: : DUSTY"), white("MEET ME IN SECTOR 12"), white(""), white(" ")));
}

}  // namespace
}  // namespace sandmyre
