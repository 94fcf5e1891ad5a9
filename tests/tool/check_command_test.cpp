// check and check --repair on small game directories: each fault of the roster, the desert and
// the colour-coded files reported with its file and its line or sector, the exit status telling
// clean from faulty from unreadable, and a repair after which the game checks clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/case_name.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Desert = std::vector<SectorRecord>;

// Every sector on a ring of two-way roads, nothing in it and nobody's name on it.
Desert ring_desert() {
    // Starts from default records and fills in only what a sound desert needs, so owners,
    // occupants and guards keep their defaults. The repair test compares a mended file with a
    // fresh ring byte for byte, so a change here changes what repair is measured against.
    Desert desert(desert_sectors);
    for (int number = 1; number <= desert_sectors; ++number) {
        SectorRecord& record = desert[static_cast<std::size_t>(number - 1)];
        record.sector_no = static_cast<std::int16_t>(number);
        // The first road leads to the next sector and the second to the one before, both wrapping
        // at the ends. With 1000 sectors, sector 1000 leads on to 1000 % 1000 + 1 = 1, and sector
        // 1 leads back to (1 + 998) % 1000 + 1 = 1000. The two zeros are unused roads.
        record.paths = {
            static_cast<std::int16_t>(number % desert_sectors + 1),
            static_cast<std::int16_t>((number + desert_sectors - 2) % desert_sectors + 1), 0, 0};
        record.hazard = "NONE";
        record.depot = "NO";
        record.landmine = "NO";
        record.industry = "NONE";
    }
    return desert;
}

// Joins the encoded records in order with nothing between them, which is the whole of
// SANDMYRE.DAT. Tests use it both to write the file and to state what must be in it afterwards.
std::string bytes_of(const Desert& desert) {
    std::string bytes;
    for (const SectorRecord& record : desert) {
        const SectorBytes encoded = encode_sector(record);
        bytes.append(encoded.begin(), encoded.end());
    }
    return bytes;
}

// Sectors are numbered from 1 and the vector from 0, so sector 40 is element 39. The number must
// lie between 1 and the size of the desert, since the index is not checked. The result is a
// reference, so a test can damage the record in place.
SectorRecord& sector(Desert& desert, int number) {
    return desert[static_cast<std::size_t>(number - 1)];
}

const std::string two_soldiers = soldier_line("ALPHA") + soldier_line("BRAVO");

class CheckedGame {
  public:
    // Each game begins clean, so what check reports comes from the damage the test does itself.
    CheckedGame() { write(two_soldiers, ring_desert()); }
    // Writes both files, so a test of one of them passes a sound version of the other.
    // SANDMYRE.NEW and MAIL.TXT are left to the tests that need them.
    void write(const std::string& roster, const Desert& desert) {
        game_.write("USER.DAT", roster);
        game_.write("SANDMYRE.DAT", bytes_of(desert));
    }
    // Takes the options by value and puts the command in front of them: {"--repair"} is run as
    // check --repair, and no argument as plain check.
    CommandRun check(std::vector<std::string> more = {}) {
        more.insert(more.begin(), "check");
        return run_sandtool(game_, more);
    }
    ToolDirectory& files() { return game_; }

  private:
    ToolDirectory game_;
};

TEST(Check, ACleanGameSaysNothing) {
    CheckedGame game;
    const CommandRun run = game.check();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
}

// Builds CHARLIE's sound entry and replaces one field through the member pointer in roster_fields.
// Fields count from 0 in file order: 0 is the alias, 3 the sector, 8 the army and 12 the gas
// masks. The text goes in as given, so a number brings its own leading blank, as in " 1001".
std::string with_field(std::size_t field, const std::string& text) {
    RosterEntry entry{"CHARLIE", "12-01-2026",     " 10", " 1", " 0", " 0", " 0", " 0", " 1",
                      " 0",      "CHARLIE CALLER", " 0",  " 0"};
    entry.*roster_fields[field].text = text;
    return roster_line(entry);
}

struct RosterFault {
    std::string third_line;  // after ALPHA and BRAVO
    const char* reported;
};

class RosterFaults : public ::testing::TestWithParam<RosterFault> {};

TEST_P(RosterFaults, AreReportedWithTheirLine) {
    CheckedGame game;
    game.write(two_soldiers + GetParam().third_line, ring_desert());
    const CommandRun run = game.check();
    EXPECT_EQ(run.status, 1);
    // The line end in the expected text pins where the message stops, so a longer message would
    // not pass. Reports of other faults may stand beside it.
    EXPECT_THAT(run.output,
                HasSubstr(std::string("USER.DAT line 3: ") + GetParam().reported + "\n"));
}

// The numeric cases lie just outside their ranges: 0 and 1001 for a sector, 10 for a weapon, 6 for
// an army. 'alpha ' clashes with ALPHA because neither case nor a trailing blank makes an alias
// different. 13-01-2026 is no date because the month comes first. Control codes are shown as ? and
// listed by number, \x1b as 27 and \x07 as 7, so the report itself cannot drive a terminal. The
// last line is spelled out by hand to put bare double quotes inside a field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RosterFaults,
    ::testing::Values(
        RosterFault{"\"CHARLIE\",\"12-01-2026\",\" 10\"\r\n", "3 fields where an entry has 13"},
        RosterFault{soldier_line("alpha ", " 1", " 1", "OTHER"),
                    "alias 'alpha ' is also on line 1"},
        RosterFault{soldier_line("DELTA", " 1", " 1", "bravo caller"),
                    "real_name 'bravo caller' is also on line 2"},
        RosterFault{with_field(3, " 0"), "sector 0 lies outside 1 to 1000"},
        RosterFault{with_field(3, " 1001"), "sector 1001 lies outside 1 to 1000"},
        RosterFault{with_field(7, " 10"), "weapon 10 lies outside 0 to 9"},
        RosterFault{with_field(8, " 6"), "army 6 lies outside 1 to 5"},
        RosterFault{with_field(5, "-1"), "landmines-1 lies outside 0 to 32767"},
        RosterFault{with_field(6, " 2.5"), "mercenaries 2.5 is not a whole number"},
        RosterFault{with_field(2, "lots"), "money 'lots' is not a number"},
        RosterFault{with_field(12, ""), "gas_masks '' is not a number"},
        RosterFault{with_field(1, "13-01-2026"), "last_played '13-01-2026' is not a date"},
        RosterFault{with_field(0, "X\x1b]0;PWN\x07"),
                    "alias 'X?]0;PWN?' holds control codes 27, 7"},
        RosterFault{
            "\"CHARLIE\",\"12-01-2026\",\" 10\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
            "\"JOE \"THE\" CALLER\",\" 0\",\" 0\"\r\n",
            "real_name 'JOE \"THE\" CALLER' holds a double quote, at which the game cuts it "
            "to 'JOE '"}),
    [](const auto& test_case) { return case_name(test_case.param.reported); });

TEST(Check, MoreSoldiersThanTheGameHolds) {
    CheckedGame game;
    std::string roster;
    // One soldier over the limit of 51, each with an alias of his own. The report names the file
    // without a line, since the count belongs to the whole roster.
    for (int soldier = 1; soldier <= 52; ++soldier) {
        roster += soldier_line("S" + std::to_string(soldier));
    }
    game.write(roster, ring_desert());
    EXPECT_THAT(game.check().output, HasSubstr("USER.DAT: 52 soldiers where the game holds 51\n"));
}

struct DesertFault {
    const char* name;
    std::function<void(Desert&)> damage;
    // Every line check is to print, in order. The test compares the whole output, so a second
    // report caused by the same damage must be listed too, as for the name with a control code,
    // which is also not on the roster.
    std::vector<std::string> reported;
    // Whether --repair can mend the damage without guessing. It decides the statuses expected
    // after a repair, and which damage the test of a combined repair takes up.
    bool repaired;
};

// The entries marked as repaired each damage a sector of their own, because one test applies them
// all to a single desert. A new one should keep clear of the others, and of the first occupant of
// sector 3, which that test fills.
const DesertFault desert_faults[] = {
    {"sector number out of place",
     [](Desert& d) { sector(d, 40).sector_no = 7; },
     {"SANDMYRE.DAT sector 40: sector_no 7 is out of place"},
     true},
    {"road to nowhere",
     [](Desert& d) { sector(d, 5).paths[2] = 2000; },
     {"SANDMYRE.DAT sector 5: path3 leads to sector 2000"},
     false},
    {"road backwards",
     [](Desert& d) { sector(d, 6).paths[3] = -1; },
     {"SANDMYRE.DAT sector 6: path4 leads to sector -1"},
     false},
    {"a sector cut off",
     [](Desert& d) {
         // Sector 500 is entered only from 499 by its first road and from 501 by its second.
         // Closing both cuts it off, though its own roads still lead out. All others stay within
         // reach, since the ring can be walked from sector 1 in both directions, up to 499 and
         // down to 501.
         sector(d, 499).paths[0] = 0;
         sector(d, 501).paths[1] = 0;
     },
     {"SANDMYRE.DAT sector 500: no road leads here from sector 1"},
     false},
    {"a sleeper who is gone",
     [](Desert& d) { sector(d, 3).occupants[1] = "GONER"; },
     {"SANDMYRE.DAT sector 3: occupant2 names GONER, who is not on the roster"},
     true},
    {"guards of a soldier who is gone",
     [](Desert& d) {
         sector(d, 8).guards = 5;
         sector(d, 8).guard_owner = "GONER";
     },
     {"SANDMYRE.DAT sector 8: guard_owner names GONER, who is not on the roster"},
     true},
    {"a landmine of a soldier who is gone",
     [](Desert& d) {
         sector(d, 9).landmine = "YES";
         sector(d, 9).landmine_owner = "GONER";
     },
     {"SANDMYRE.DAT sector 9: landmine_owner names GONER, who is not on the roster"},
     true},
    {"a name that drives the terminal",
     [](Desert& d) { sector(d, 12).occupants[0] = "ALPHA\x1b[2J"; },
     {"SANDMYRE.DAT sector 12: occupant1 'ALPHA?[2J' holds control codes 27",
      "SANDMYRE.DAT sector 12: occupant1 names ALPHA?[2J, who is not on the roster"},
     true},
    {"an enterprise of a soldier who is gone",
     [](Desert& d) {
         sector(d, 11).industry = "Oil Well";
         sector(d, 11).industry_owner = "GONER";
     },
     {"SANDMYRE.DAT sector 11: industry_owner names GONER, who is not on the roster"},
     true},
};

TEST(Check, DesertFaultsAreReportedWithTheirSector) {
    for (const DesertFault& fault : desert_faults) {
        SCOPED_TRACE(fault.name);
        // A new game for each fault, since the repair below may rewrite the files.
        CheckedGame game;
        Desert desert = ring_desert();
        fault.damage(desert);
        game.write(two_soldiers, desert);
        const CommandRun run = game.check();
        EXPECT_EQ(run.status, 1);
        std::string expected;
        for (const std::string& line : fault.reported) {
            expected += line + "\n";
        }
        EXPECT_EQ(run.output, expected);

        const CommandRun repair = game.check({"--repair"});
        // A repair that mends everything ends with 0, and one that leaves a fault standing with 1.
        // The check after it reads the files again, so a repair that only claimed success would be
        // caught.
        EXPECT_EQ(repair.status, fault.repaired ? 0 : 1) << repair.output;
        EXPECT_EQ(game.check().status, fault.repaired ? 0 : 1);
    }
}

TEST(Check, NamesOnTheRosterAreNoFaultWhateverTheirCase) {
    CheckedGame game;
    Desert desert = ring_desert();
    // Names match whatever their case and whatever blanks stand before them. The third place is
    // blank, which means nobody sleeps there and is no name to look up.
    sector(desert, 3).occupants = {FixedText<30>("alpha"), FixedText<30>("  Bravo"),
                                   FixedText<30>()};
    sector(desert, 4).guards = 3;
    sector(desert, 4).guard_owner = "BRAVO";
    game.write(two_soldiers, desert);
    EXPECT_EQ(game.check().status, 0);
}

TEST(Check, RepairMendsEveryFaultThatNeedsNoGuessAndSaysWhat) {
    CheckedGame game;
    Desert desert = ring_desert();
    for (const DesertFault& fault : desert_faults) {
        if (fault.repaired) {
            fault.damage(desert);
        }
    }
    // A soldier on the roster sleeps beside GONER. Only the second place may be blanked, and ALPHA
    // must stay in the first.
    sector(desert, 3).occupants[0] = "ALPHA";
    game.write(two_soldiers, desert);
    const CommandRun run = game.check({"--repair"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("repaired SANDMYRE.DAT sector 40: sector_no set to 40\n"));
    EXPECT_THAT(run.output, HasSubstr("repaired SANDMYRE.DAT sector 3: occupant2 blanked\n"));
    EXPECT_THAT(
        run.output,
        HasSubstr("repaired SANDMYRE.DAT sector 8: guard_owner blanked and guards 5 set to 0\n"));
    EXPECT_THAT(run.output, HasSubstr("repaired SANDMYRE.DAT sector 9: landmine_owner blanked and "
                                      "landmine set to NO\n"));
    EXPECT_THAT(run.output, HasSubstr("repaired SANDMYRE.DAT sector 11: industry_owner blanked and "
                                      "industry set to NONE\n"));
    // Mended records must equal untouched ones, so the guards are back at 0, the landmine at NO
    // and the industry at NONE. In sector 12 the name with the control code is blanked altogether,
    // not trimmed to ALPHA. Comparing the whole file also shows that no other sector was changed.
    Desert expected = ring_desert();
    sector(expected, 3).occupants[0] = "ALPHA";
    EXPECT_EQ(game.files().read("SANDMYRE.DAT"), bytes_of(expected));
    EXPECT_EQ(game.check().output, "");
}

// A double quote in a field, which the game's reading cuts the field at (and the next save of any
// node with it, leaving the soldier without his caller), is written whole, as an apostrophe.
TEST(Check, RepairWritesAFieldWithADoubleQuoteOfItsOwnWholeAndKeepsEveryOtherByte) {
    CheckedGame game;
    const std::string cut =
        "\"CHARLIE\",\"12-01-2026\",\" 10\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"JOE \"THE\" CALLER\" ,\" 0\",\" 0\"\r\n";
    // Blanks after a closing quote are no quote of the text's own.
    const std::string loose_but_sound =
        "\"DELTA\" ,\"12-01-2026\",\" 10\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"DELTA CALLER\"  ,\" 0\",\" 0\"\r\n";
    game.write(two_soldiers + cut + loose_but_sound, ring_desert());
    const CommandRun run = game.check({"--repair"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("repaired USER.DAT line 3: real_name written whole as "
                                      "\"JOE 'THE' CALLER\"\n"));
    EXPECT_EQ(
        game.files().read("USER.DAT"),
        two_soldiers + soldier_line("CHARLIE", " 10", " 1", "JOE 'THE' CALLER") + loose_but_sound);
    EXPECT_EQ(game.check().output, "");
}

TEST(Check, ARosterWithFaultsKeepsTheDesertsNamesFromRepair) {
    CheckedGame game;
    Desert desert = ring_desert();
    sector(desert, 3).occupants[1] = "CHARLIE";
    // Charlie's line is short: he may be a soldier still, so his name is not touched.
    game.write(two_soldiers + "\"CHARLIE\",\"12-01-2026\"\r\n", desert);
    // With a line that cannot be read as an entry, the roster does not tell for certain who is
    // gone. Check then reports that it left the names alone, and the desert must stay as it was to
    // the byte.
    const CommandRun run = game.check({"--repair"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("SANDMYRE.DAT: names not checked against the roster"));
    EXPECT_THAT(run.output, Not(HasSubstr("repaired")));
    EXPECT_EQ(game.files().read("SANDMYRE.DAT"), bytes_of(desert));
}

TEST(Check, AShortDesertIsReportedAndNotRepaired) {
    CheckedGame game;
    std::string bytes = bytes_of(ring_desert());
    // Takes off one record and 4 bytes more: 313000 - 313 - 4 = 312683. What remains is 998 whole
    // records and 309 bytes of another, so the length is not even a multiple of 313.
    bytes.resize(bytes.size() - sector_record_size - 4);
    game.write(two_soldiers, ring_desert());
    ToolDirectory& files = game.files();
    // Written past CheckedGame::write, which takes whole records and so cannot leave a piece of
    // one.
    files.write("SANDMYRE.DAT", bytes);
    const CommandRun run = game.check({"--repair"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("SANDMYRE.DAT: 312683 bytes where a desert has 313000 "
                                      "(1000 records of 313)\n"));
    EXPECT_THAT(run.output, HasSubstr("SANDMYRE.DAT: not repaired, for it is not 1000 records\n"));
    EXPECT_EQ(files.read("SANDMYRE.DAT"), bytes);
}

TEST(Check, NewsAndMessageRecordsMustParse) {
    CheckedGame game;
    ToolDirectory& files = game.files();
    files.write("SANDMYRE.NEW",
                "\"fine\",\"12\"\r\n\"no colour\"\r\n\r\n\"three\",\"15\",\"x\"\r\n");
    // The first record is sound, the second has a colour code other than 12 or 15, and the third
    // begins with control code 7.
    files.write("MAIL.TXT", "\"TO: ALL\",\"15\"\r\n\"odd\",\"7\"\r\n\"\x07ring\",\"12\"\r\n");
    const CommandRun run = game.check();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "SANDMYRE.NEW line 2: 1 fields where a record has 2\n"
              "SANDMYRE.NEW line 4: 3 fields where a record has 2\n"
              "MAIL.TXT line 2: colour code '7' is neither 12 nor 15\n"
              "MAIL.TXT line 3: text '?ring' holds control codes 7\n");
}

TEST(Check, AFileOfAnySizeIsCheckedALineAtATime) {
    CheckedGame game;
    ToolDirectory& files = game.files();
    write_news_around_a_hole(files, "\"fine\",\"12\"\r\n", "\"odd\",\"7\"\r\n");
    FaultyFileSystem seam;
    // Run directly, since CheckedGame::check has no place for a file system. The seam is asked
    // afterwards how SANDMYRE.NEW was read.
    const CommandRun run = run_sandtool(files, {"check"}, "", false, seam);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "SANDMYRE.NEW line 2: longer than 16384 bytes, where a record is one line of text\n"
              "SANDMYRE.NEW line 3: colour code '7' is neither 12 nor 15\n");
    EXPECT_TRUE(read_a_piece_at_a_time(seam, "SANDMYRE.NEW"));
}

TEST(Check, AFileThatCannotBeReadIsStatusTwo) {
    // Only one of the two files is removed each time, so the folder still holds a game and the
    // error names the file itself. Status 2 keeps a check that could not be made apart from one
    // that found faults, which is 1.
    for (const char* missing : {"USER.DAT", "SANDMYRE.DAT"}) {
        CheckedGame game;
        std::filesystem::remove(game.files().path() / missing);
        const CommandRun run = game.check();
        EXPECT_EQ(run.status, 2) << missing;
        EXPECT_THAT(run.errors, HasSubstr(std::string("cannot use ") +
                                          (game.files().path() / missing).string()));
        EXPECT_EQ(count_of(run.errors, "\n"), 1u);
    }
}

}  // namespace
}  // namespace sandmyre::testing
