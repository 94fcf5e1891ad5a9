// SANDMYRE.DAT: the byte layout of a sector record, the occupant slots, the weapon names, and the
// desert file that is read and written in place and never created.
#include "records/desert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/door_error.h"
#include "records/sector_merge.h"
#include "tests/door_error_of.h"
#include "tests/support/faulty_file_system.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

// Every field different, so that a field written at the wrong offset shows.
SectorRecord known_record() {
    SectorRecord record;
    // 513 is 0x0201, stored as the unlike bytes 01 02, so a swapped byte order fails the test.
    record.sector_no = 513;
    record.last_soldier = "LAST";
    record.paths = {12, 45, -2, 1000};
    record.weapon_here = 7;
    record.hazard = "GAS";
    record.money_here = 300;
    record.depot = "YES";
    record.occupants = {FixedText<30>("ANN"), FixedText<30>("BOB"), FixedText<30>("CAT")};
    record.landmine = "YES";
    record.landmine_owner = "MINER";
    record.industry = "Oil Well";
    record.industry_owner = "OWNER";
    record.guards = -300;
    record.guard_owner = "GUARD";
    record.guard_army = 5;
    return record;
}

// Takes the raw bytes from offset up to offset + width, padding and NULs included. Nothing checks
// the range, so offset + width must not pass the end of the record.
std::string text_at(const SectorBytes& bytes, std::size_t offset, std::size_t width) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

// Gives the text the form a field has on disk: "LAST" at width 30 gets 26 blanks behind it. A text
// longer than the width would be cut by the resize.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST(SectorRecord, EncodesEveryFieldAtItsOffset) {
    const SectorBytes bytes = encode_sector(known_record());
    // The rows below index up to byte 312, so a shorter record has to end the test here, before
    // anything is read past its end.
    ASSERT_EQ(bytes.size(), 313U);
    // Integers are two bytes, low byte first, and negatives are two's complement: 1000 is 0x03E8
    // and stands as E8 03, -2 is FE FF, and -300 is 0xFED4 and stands as D4 FE.
    const struct {
        std::size_t offset;
        std::vector<std::uint8_t> expected;
    } integers[] = {{0, {0x01, 0x02}},  {32, {12, 0}},       {34, {45, 0}},
                    {36, {0xFE, 0xFF}}, {38, {0xE8, 0x03}},  {40, {7, 0}},
                    {72, {0x2C, 0x01}}, {279, {0xD4, 0xFE}}, {311, {5, 0}}};
    for (const auto& [offset, expected] : integers) {
        EXPECT_EQ(bytes[offset], expected[0]) << "offset " << offset;
        EXPECT_EQ(bytes[offset + 1], expected[1]) << "offset " << offset;
    }
    // Together with the integer rows these cover all 313 bytes without gap or overlap. For
    // example, the text at 42 ends at 71 and the integer at 72 follows. A field that changes width
    // therefore moves every row behind it.
    const struct {
        std::size_t offset;
        std::size_t width;
        const char* text;
    } texts[] = {{2, 30, "LAST"},       {42, 30, "GAS"},    {74, 20, "YES"},   {94, 30, "ANN"},
                 {124, 30, "BOB"},      {154, 30, "CAT"},   {184, 5, "YES"},   {189, 30, "MINER"},
                 {219, 30, "Oil Well"}, {249, 30, "OWNER"}, {281, 30, "GUARD"}};
    for (const auto& [offset, width, text] : texts) {
        // The whole width is compared, so the blanks behind a short text are checked as well as
        // the text itself.
        EXPECT_EQ(text_at(bytes, offset, width), padded(text, width)) << "offset " << offset;
    }
}

TEST(SectorRecord, DecodesBackToTheSameRecord) {
    const SectorRecord record = known_record();
    EXPECT_EQ(decode_sector(encode_sector(record)), record);

    // The comparison above starts from a tidy record and would pass even if encoding and decoding
    // both normalised a field. Starting from bytes instead shows any trimming, refilling or
    // replacing on the way through the record.
    SectorBytes bytes{};
    bytes.fill(0xB0);  // not blanks: whatever a sysop's editor left must come back unchanged
    EXPECT_EQ(encode_sector(decode_sector(bytes)), bytes);
}

TEST(SectorRecord, AFilesBytesDecodeToItsWholeRecordsOnly) {
    SectorRecord second = known_record();
    // Distinct sector numbers make a swapped or repeated record visible in the comparison of the
    // decoded vector.
    second.sector_no = 2;
    const SectorBytes first_bytes = encode_sector(known_record());
    const SectorBytes second_bytes = encode_sector(second);
    std::string bytes(first_bytes.begin(), first_bytes.end());
    bytes.append(second_bytes.begin(), second_bytes.end());
    EXPECT_EQ(decode_sectors(bytes), (std::vector<SectorRecord>{known_record(), second}));
    // 312 bytes is the longest tail that is still no record. The text is now 626 + 312 = 938 bytes
    // long, and the tail is dropped without an error.
    bytes.append(312, 'x');
    EXPECT_EQ(decode_sectors(bytes).size(), 2u);
    EXPECT_TRUE(decode_sectors("").empty());
}

TEST(SectorRecord, AnAliasOfThirtyIsStoredWholeAndOneOfThirtyOneIsCut) {
    const std::string thirty(30, 'A');
    SectorRecord record;
    record.last_soldier = thirty;
    // The field fills bytes 2 to 31. The 31st byte read here is byte 32, the low byte of the first
    // path, which is zero in a fresh record. A thirty-character alias thus leaves no room for a
    // terminator and needs none.
    EXPECT_EQ(text_at(encode_sector(record), 2, 31), thirty + '\0');
    record.last_soldier = thirty + "B";
    const SectorBytes bytes = encode_sector(record);
    EXPECT_EQ(text_at(bytes, 2, 30), thirty);
    // The "B" would have landed on byte 32 and turned the first path into 66, so the cut protects
    // the neighbouring field.
    EXPECT_EQ(bytes[32], 0);
    EXPECT_EQ(decode_sector(bytes).last_soldier.trimmed(), thirty);
}

// The slots are tried in order, and one of nothing but blanks counts as free. Only when all three
// are taken does someone lose his place: with ANN, BOB and CAT there, CAT goes, while the first
// two stay where they are.
TEST(PlaceOccupant, TakesTheFirstFreeSlotOrReplacesTheThird) {
    const struct {
        std::array<const char*, 3> before;
        std::array<const char*, 3> after;
    } cases[] = {
        {{"", "", ""}, {"NEW", "", ""}},
        {{"ANN", "", ""}, {"ANN", "NEW", ""}},
        {{"", "BOB", ""}, {"NEW", "BOB", ""}},
        {{"   ", "BOB", "CAT"}, {"NEW", "BOB", "CAT"}},
        {{"ANN", "BOB", ""}, {"ANN", "BOB", "NEW"}},
        {{"ANN", "", "CAT"}, {"ANN", "NEW", "CAT"}},
        {{"ANN", "BOB", "CAT"}, {"ANN", "BOB", "NEW"}},
    };
    for (const auto& [before, after] : cases) {
        SectorRecord record;
        for (std::size_t slot = 0; slot < 3; ++slot) {
            record.occupants[slot] = before[slot];
        }
        place_occupant(record, "NEW");
        for (std::size_t slot = 0; slot < 3; ++slot) {
            // The texts are compared trimmed because a slot holds its name in a fixed width of
            // thirty.
            EXPECT_EQ(record.occupants[slot].trimmed(), after[slot])
                << before[0] << "|" << before[1] << "|" << before[2] << " slot " << slot;
        }
    }
}

TEST(WeaponNames, NamesTheTenIndexesAndNothingElse) {
    const char* names[] = {
        "NONE", "Bayonette Knife",  "M-1 Rifle",    "Bazooka",        "Howitzer",
        "Tank", "S.L.A.M. Missles", "Chemical Gas", "Stealth Bomber", "Nuclear Warhead"};
    for (int weapon = 0; weapon <= 9; ++weapon) {
        EXPECT_EQ(weapon_name_of(weapon), names[weapon]);
    }
    // The neighbours on both sides of 0 to 9 give an empty text, so a number outside the range
    // yields a blank name instead of a read beyond the list.
    EXPECT_EQ(weapon_name_of(-1), "");
    EXPECT_EQ(weapon_name_of(10), "");
}

class DesertFileTest : public ::testing::Test {
  protected:
    // The size of a file of that many records.
    static constexpr std::size_t bytes_of_sectors(std::size_t sectors) {
        return sectors * sector_record_size;
    }

    std::filesystem::path desert_path() const { return directory.path() / "SANDMYRE.DAT"; }

    // The fill has a period of 251, which does not divide 313, so each record starts 62 further on
    // in the pattern: record 1 at 0, record 2 at 62, record 3 at 124. A record read or written one
    // place off therefore differs. Opening the stream empties an older file first, so the size is
    // exact even after a longer one.
    void write_desert(std::size_t size) const {
        std::ofstream out(desert_path(), std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) {
            out.put(static_cast<char>(i % 251));
        }
    }

    std::string file_bytes() const {
        std::ifstream in(desert_path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The whole record written over what stands there.
    static SectorRecord put(DesertFile& desert, int number, const SectorRecord& record) {
        // Returning true is what makes update write the record; the return value is the record as
        // update hands it back.
        return desert.update(number, [&](SectorRecord& stored) {
            stored = record;
            return true;
        });
    }

    // Declared before files, which is built from its path; members are initialised in the order of
    // their declaration.
    testing::TemporaryDirectory directory;
    GameDirectory files{directory.path(), posix_file_system()};
};

TEST_F(DesertFileTest, AMissingFileIsError53AndIsNotCreated) {
    EXPECT_EQ(testing::error_number_of([&] { DesertFile::open(files); }), 53);
    EXPECT_FALSE(std::filesystem::exists(desert_path()));
}

TEST_F(DesertFileTest, AShortFileIsError62) {
    // One byte less than 1000 records, 312,999 bytes, is the largest size that must be refused at
    // opening.
    write_desert(bytes_of_sectors(1000) - 1);
    EXPECT_EQ(testing::error_number_of([&] { DesertFile::open(files); }), 62);
    EXPECT_EQ(std::filesystem::file_size(desert_path()), bytes_of_sectors(1000) - 1);
}

// The machine refuses the open as it does a file the door's user may not write (for the superuser
// too, who could write it anyway).
TEST_F(DesertFileTest, AFileTheDoorMayNotWriteIsError70) {
    write_desert(bytes_of_sectors(1000));
    // A first, undisturbed open finds out which operation in the sequence opens the desert file.
    // The second run fails that very number, which works only while both runs make the same
    // operations in the same order.
    testing::FaultyFileSystem counting;
    DesertFile::open(GameDirectory{directory.path(), counting});
    const std::optional<std::size_t> open_at = counting.number_of("open", desert_path().string());
    ASSERT_TRUE(open_at.has_value());

    testing::FaultyFileSystem refusing;
    refusing.fail_at(*open_at, EACCES);
    const GameDirectory refused{directory.path(), refusing};
    EXPECT_EQ(testing::error_number_of([&] { DesertFile::open(refused); }), 70);
    // Without this the test could pass on an error 70 from elsewhere, with the planned failure
    // never reached.
    EXPECT_TRUE(refusing.struck());
}

TEST_F(DesertFileTest, RecordNumbersOutsideTheDesertAreError63) {
    write_desert(bytes_of_sectors(1000));
    DesertFile desert = DesertFile::open(files);
    const SectorRecord record = known_record();
    // Records are numbered from 1 to 1000, and these values stand just outside both ends.
    for (int number : {0, -1, 1001}) {
        EXPECT_EQ(testing::error_number_of([&] { desert.read(number); }), 63) << number;
        EXPECT_EQ(testing::error_number_of([&] { put(desert, number, record); }), 63) << number;
    }
    // A write of record 1001 that got as far as the disk would have added 313 bytes.
    EXPECT_EQ(std::filesystem::file_size(desert_path()), bytes_of_sectors(1000));
}

TEST_F(DesertFileTest, ReadsAndWritesRecordsInPlace) {
    write_desert(bytes_of_sectors(1000));
    const std::string before = file_bytes();
    DesertFile desert = DesertFile::open(files);
    const SectorRecord record = known_record();
    // The first and last records test both ends of the position arithmetic. Copying record 3 over
    // record 2 sends filler bytes through decoding and encoding, where they must not change.
    put(desert, 1, record);
    put(desert, 1000, record);
    put(desert, 2, desert.read(3));
    EXPECT_EQ(desert.read(1), record);
    EXPECT_EQ(desert.read(1000), record);

    const std::string after = file_bytes();
    ASSERT_EQ(after.size(), before.size());
    const SectorBytes bytes = encode_sector(record);
    const std::string encoded(bytes.begin(), bytes.end());
    EXPECT_EQ(after.substr(0, 313), encoded);
    // Record 2 starts at 313 and record 3 at 626, so the new record 2 must equal the old record 3.
    EXPECT_EQ(after.substr(313, 313), before.substr(626, 313));
    // From 626 on, 997 records are compared: numbers 3 to 999, which no write was meant to touch.
    EXPECT_EQ(after.substr(626, bytes_of_sectors(998) - 313),
              before.substr(626, bytes_of_sectors(998) - 313));
    EXPECT_EQ(after.substr(bytes_of_sectors(999)), encoded);
}

TEST_F(DesertFileTest, ARecordCutShortAfterOpeningIsError62) {
    write_desert(bytes_of_sectors(1000));
    DesertFile desert = DesertFile::open(files);
    // Record 1000 keeps 100 of its 313 bytes. Record 999 is still whole and must stay readable, so
    // a read may fail only for the record that is cut.
    std::filesystem::resize_file(desert_path(), bytes_of_sectors(999) + 100);
    EXPECT_NO_THROW(desert.read(999));
    EXPECT_EQ(testing::error_number_of([&] { desert.read(1000); }), 62);
}

TEST_F(DesertFileTest, AMovedFileKeepsWorking) {
    write_desert(bytes_of_sectors(1000));
    DesertFile first = DesertFile::open(files);
    DesertFile second = std::move(first);
    put(second, 5, known_record());
    // This one already has the file open when it is assigned to, a case that the move construction
    // above does not meet.
    DesertFile third = DesertFile::open(files);
    third = std::move(second);
    EXPECT_EQ(third.read(5), known_record());
}

TEST_F(DesertFileTest, ADesertOfNoWholeNumberOfRecordsIsNeitherGrownNorCut) {
    struct Case {
        std::size_t size;
        int record;
        int error;
    };
    // Both sizes hold the 1000 records that opening asks for, so the open succeeds and the refusal
    // comes with the update. The records named exist in full; it is the odd tail of 5 or 312 bytes
    // that gives error 59.
    const Case cases[] = {{bytes_of_sectors(1000) + 5, 1, 59},
                          {bytes_of_sectors(1000) + 312, 1000, 59}};
    for (const Case& test : cases) {
        write_desert(test.size);
        const std::string before = file_bytes();
        DesertFile desert = DesertFile::open(files);
        EXPECT_EQ(testing::error_number_of([&] { put(desert, test.record, known_record()); }),
                  test.error);
        EXPECT_EQ(file_bytes(), before) << test.size;
    }
    write_desert(bytes_of_sectors(1000));
    DesertFile desert = DesertFile::open(files);
    // 999 records is a whole number, so the answer is error 62, not 59: record 1000 is gone.
    // Writing it anyway would have grown the file again.
    std::filesystem::resize_file(desert_path(), bytes_of_sectors(999));
    EXPECT_EQ(testing::error_number_of([&] { put(desert, 1000, known_record()); }), 62);
    EXPECT_EQ(std::filesystem::file_size(desert_path()), bytes_of_sectors(999));
}

TEST_F(DesertFileTest, AnUpdateDecidesOnTheRecordAsAnotherProgramLeftIt) {
    write_desert(bytes_of_sectors(1000));
    DesertFile one_node = DesertFile::open(files);
    DesertFile other_node = DesertFile::open(files);
    // This copy is out of date as soon as the other node writes. Its money_here comes from the
    // filler, bytes 69 and 70, which make 17989.
    const SectorRecord loaded = one_node.read(5);
    SectorRecord dropped = loaded;
    dropped.money_here = 900;
    put(other_node, 5, dropped);

    int seen = 0;
    const std::string before = file_bytes();
    // The callback is given the 900 now in the file, not the 17989 read earlier. As it returns
    // false, its change to 0 is dropped and no byte of the file moves.
    one_node.update(5, [&](SectorRecord& record) {
        seen = record.money_here;
        record.money_here = 0;
        return false;
    });
    EXPECT_EQ(seen, 900);
    EXPECT_EQ(file_bytes(), before);

    SectorRecord mined = loaded;
    mined.landmine = "YES";
    const SectorRecord saved = one_node.update(5, [&](SectorRecord& record) {
        // The merge compares the copy as loaded with the copy as changed. Only the landmine
        // differs, so the 900 in the file survives; storing the changed copy whole would bring
        // 17989 back.
        record = merged_sector(loaded, mined, record);
        return true;
    });
    EXPECT_EQ(saved.money_here, 900);
    EXPECT_EQ(saved.landmine.trimmed(), "YES");
    // The other handle was opened before this write, so it must take the record from the file and
    // not from anything it kept.
    EXPECT_EQ(other_node.read(5), saved);
}

}  // namespace
}  // namespace sandmyre
