// USER.DAT: reading and writing byte for byte, the loose forms a hand-edited file may take, and
// the roster operations of a call.
#include "records/roster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/door_error.h"
#include "records/text.h"

namespace sandmyre {
namespace {

using ::testing::ElementsAre;

// Thirteen quoted fields in file order, the line break included, so that it serves as a whole file
// and as the text roster_line must give. A number keeps a blank where a minus sign would stand: "
// 120" against "-10".
const std::string dusty_line =
    "\"DUSTY\",\"06-15-1991\",\" 120\",\" 37\",\" 0\",\" 2\",\" 5\",\" 3\",\" 1\",\" 0\","
    "\"JOE CALLER\",\" 0\",\" 1\"\r\n";

// The braces fill RosterEntry by position, so this list must follow the order of its members:
// money is third, bank fifth and the real name eleventh. A member moved or added there shifts the
// texts here into the wrong fields.
RosterEntry soldier(std::string alias, std::string real_name, std::string money,
                    std::string bank = " 0") {
    return {std::move(alias),
            "06-15-1991",
            std::move(money),
            " 1",
            std::move(bank),
            " 0",
            " 0",
            " 0",
            " 1",
            " 0",
            std::move(real_name),
            " 0",
            " 0"};
}

// Drops the sources, so that what was read can be compared directly with a table of entries.
std::vector<RosterEntry> entries_of(const std::vector<RosterFileEntry>& read) {
    std::vector<RosterEntry> entries;
    entries.reserve(read.size());
    for (const RosterFileEntry& item : read) {
        entries.push_back(item.entry);
    }
    return entries;
}

// Joins the sources in reading order. Comparing the result with the bytes read shows that no byte
// was lost or counted twice between two entries.
std::string sources_of(const std::vector<RosterFileEntry>& read) {
    std::string sources;
    for (const RosterFileEntry& item : read) {
        sources += item.source;
    }
    return sources;
}

// Lets a test check the order of a roster by alias alone.
std::vector<std::string> aliases(const PlayerRoster& roster) {
    std::vector<std::string> names;
    for (const RosterEntry& entry : roster.entries) {
        names.push_back(entry.alias);
    }
    return names;
}

// Gives 0 when the bytes read without error. An exception that is not a DoorError passes through
// and fails the calling test.
int error_number_of(std::string_view bytes) {
    try {
        read_roster_file(bytes);
    } catch (const DoorError& error) {
        return error.number();
    }
    return 0;
}

TEST(RosterFile, ReadsTheExampleLineAndWritesItBackByteForByte) {
    const auto read = read_roster_file(dusty_line);
    ASSERT_EQ(read.size(), 1U);
    const RosterEntry& entry = read[0].entry;
    EXPECT_EQ(entry.alias, "DUSTY");
    EXPECT_EQ(entry.last_played, "06-15-1991");
    EXPECT_EQ(entry.money, " 120");
    EXPECT_EQ(entry.real_name, "JOE CALLER");
    EXPECT_EQ(entry.gas_masks, " 1");
    EXPECT_EQ(read[0].source, dusty_line);
    EXPECT_EQ(roster_line(entry), dusty_line);
}

// The aliases and names are chosen to strain the quoting: a comma inside a field, empty fields,
// and blanks at both ends, which quoted fields must keep.
TEST(RosterFile, AWrittenRosterReadsBackToTheSameTables) {
    PlayerRoster roster;
    roster.entries = {soldier("DUSTY", "JOE CALLER", " 50.25", " 1D+20"),
                      soldier("SAND, THE", "ANN ONE", "-10"), soldier("", "", ""),
                      soldier("X  ", "  PADDED  ", " .5")};
    const std::string text = roster_file_text(roster);
    const auto read = read_roster_file(text);
    EXPECT_EQ(entries_of(read), roster.entries);
    EXPECT_EQ(sources_of(read), text);
    // The second trip starts from the entries as read, so the text must settle after one writing
    // and not drift with each load and save.
    PlayerRoster again;
    again.entries = entries_of(read);
    EXPECT_EQ(roster_file_text(again), text);
}

// The count lies one above the point where full() turns true, so reading and loading must not cut
// a roster there.
TEST(RosterFile, FiftyTwoEntriesInFiftyTwoOut) {
    PlayerRoster roster;
    for (int i = 1; i <= 52; ++i) {
        roster.entries.push_back(soldier("SOLDIER" + std::to_string(i),
                                         "CALLER " + std::to_string(i),
                                         " " + std::to_string(i * 10)));
    }
    const std::string text = roster_file_text(roster);
    // No entry has the real name "nobody", so no date is stamped and the text can come out
    // unchanged below.
    const LoadedRoster loaded = load_roster(roster_entries(text), "nobody", "01-01-2000");
    EXPECT_EQ(loaded.roster.count(), 52);
    EXPECT_TRUE(loaded.roster.full());
    EXPECT_EQ(roster_file_text(loaded.roster), text);
}

// full() looks at the count alone here: fifty copies of the same soldier are not full, and the
// fifty-first entry makes it so.
TEST(RosterFile, FullAtFiftyOneNotAtFifty) {
    PlayerRoster roster;
    roster.entries.assign(50, soldier("A", "B", " 0"));
    EXPECT_FALSE(roster.full());
    roster.entries.push_back(soldier("C", "D", " 0"));
    EXPECT_TRUE(roster.full());
}

TEST(RosterFile, AcceptsTheLooseFormsOfAHandEditedFile) {
    const std::vector<RosterEntry> expected = {soldier("DUSTY", "JOE", " 120"),
                                               soldier("ANN", "ANN X", " 7")};
    // Neither entry text ends in a line break, so each case below can supply its own kind or leave
    // the last one out.
    const std::string first =
        "\"DUSTY\",\"06-15-1991\",\" 120\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"JOE\",\" 0\",\" 0\"";
    const std::string second =
        "\"ANN\",\"06-15-1991\",\" 7\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"ANN X\",\" 0\",\" 0\"";
    // The break falls after the comma of the sixth field. An entry is thirteen fields, however
    // many lines they take.
    const std::string split_first =
        "\"DUSTY\",\"06-15-1991\",\" 120\",\" 1\",\" 0\",\" 0\",\r\n\" 0\",\" 0\",\" 1\",\" 0\","
        "\"JOE\",\" 0\",\" 0\"";
    // Two kinds of looseness: "xx" between a closing quote and its comma, and blanks around a
    // quoted field. Both stay in the source but not in the field's value.
    const std::string loose_first =
        "\"DUSTY\"xx,\"06-15-1991\",\" 120\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "  \"JOE\"  ,\" 0\",\" 0\"";
    // Blank lines ahead of an entry count towards its source and so belong in `kept`. Those after
    // the last entry belong to no entry and go in `dropped`, as does everything from a Ctrl-Z on,
    // even a well-formed entry.
    const struct {
        const char* name;
        std::string kept;     // what the entries' sources add up to
        std::string dropped;  // what follows in the file
    } cases[] = {
        {"CR LF", first + "\r\n" + second + "\r\n", ""},
        {"LF", first + "\n" + second + "\n", ""},
        {"CR", first + "\r" + second + "\r", ""},
        {"no final line break", first + "\r\n" + second, ""},
        {"trailing blank lines and Ctrl-Z", first + "\r\n" + second + "\r\n", "\r\n   \r\n\x1a"},
        {"Ctrl-Z ends the text", first + "\r\n" + second + "\r\n", "\x1a" + first + "\r\n"},
        {"blank lines before and between", "\r\n" + first + "\r\n  \r\n\r\n" + second + "\r\n", ""},
        {"one entry over two lines", split_first + "\r\n" + second + "\r\n", ""},
        {"text after a closing quote", loose_first + "\r\n" + second + "\r\n", ""},
    };
    for (const auto& [name, kept, dropped] : cases) {
        SCOPED_TRACE(name);
        const auto read = read_roster_file(kept + dropped);
        EXPECT_EQ(entries_of(read), expected);
        EXPECT_EQ(sources_of(read), kept);
        // The sum of the sources would also match if the cut between the two entries were
        // misplaced. These two checks pin it: the start of the second entry must be in the second
        // source and not in the first.
        EXPECT_EQ(read[0].source.find("\"ANN\""), std::string::npos);
        EXPECT_NE(read[1].source.find("\"ANN\""), std::string::npos);
    }
}

// Whatever the bytes, the file reads whole or fails with error 62, and the entries' sources add
// up to the file but for trailing blank lines and what a Ctrl-Z ends.
TEST(RosterFile, AnyBytesReadWholeOrFailWithError62) {
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 engine(11);
    // The bytes that steer the reader, plus two plain characters. Ctrl-Z must stay last, because
    // the loop below leaves it out by shortening the range by one.
    const std::string alphabet = "\",\r\n A1\x1a";
    int complete = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t length = engine() % 400;
        for (std::size_t i = 0; i < length; ++i) {
            // Even rounds draw from the first seven characters, odd rounds from all eight. With
            // Ctrl-Z at one in eight, the text of an odd round tends to end after a few bytes, so
            // the even rounds are the ones that give the reader long input.
            bytes += alphabet[engine() % (round % 2 == 0 ? alphabet.size() - 1 : alphabet.size())];
        }
        try {
            const std::string sources = sources_of(read_roster_file(bytes));
            // The sources must be a prefix of the input, so nothing may be skipped ahead of an
            // entry or between two of them.
            ASSERT_EQ(bytes.substr(0, sources.size()), sources);
            const std::string rest = bytes.substr(sources.size());
            // Without a Ctrl-Z, find gives npos and substr takes the whole rest. Either way, what
            // comes before the end of the text may hold only blanks and line breaks, so a leftover
            // field cannot go unreported.
            ASSERT_EQ(rest.substr(0, rest.find('\x1a')).find_first_not_of(" \r\n"),
                      std::string::npos)
                << rest;
            ++complete;
        } catch (const DoorError& error) {
            ASSERT_EQ(error.number(), 62);
        }
    }
    // Keeps the test from passing on errors alone: if nearly all of the 3000 rounds ended in error
    // 62, the checks on the sources would hardly have run.
    EXPECT_GT(complete, 100);
}

// Without quotes the blanks around a field are not part of it, so money is "120" here where the
// quoted form gives " 120". The two commas after JOE X enclose an empty twelfth field, which still
// counts towards the thirteen.
TEST(RosterFile, UnquotedFieldsAreTrimmedAndReadAsTheSameNumbers) {
    const auto read = read_roster_file("  DUSTY , 06-15-1991, 120,37,0,0,0,3,1,0, JOE X ,,0\r\n");
    ASSERT_EQ(read.size(), 1U);
    const RosterEntry& entry = read[0].entry;
    EXPECT_EQ(entry.alias, "DUSTY");
    EXPECT_EQ(entry.last_played, "06-15-1991");
    EXPECT_EQ(entry.money, "120");
    EXPECT_EQ(entry.real_name, "JOE X");
    EXPECT_EQ(entry.patriots, "");
    const SoldierRecord typed = typed_values(entry);
    EXPECT_EQ(typed.money, 120);
    EXPECT_EQ(typed.sector, 37);
    EXPECT_EQ(typed.weapon, 3);
}

// Blank lines and a Ctrl-Z hold no field, so they are not taken for an entry that breaks off,
// which would be error 62.
TEST(RosterFile, AnEmptyFileIsARosterOfNoSoldiers) {
    EXPECT_TRUE(read_roster_file("").empty());
    EXPECT_TRUE(read_roster_file("\r\n \r\n\x1a").empty());
}

// Fields are counted across line breaks, so a missing one is not noticed on its own line. It shows
// only when the file runs out in the middle of an entry.
TEST(RosterFile, AShortLineShiftsTheEntriesAfterItAndEndsInError62) {
    // Twelve fields on the first line: its entry takes the first field of the next line.
    const std::string twelve =
        "\"A\",\"01-01-1991\",\" 1\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\",\"RA\",\" "
        "0\"\r\n";
    // The extra field in front makes up for the missing one: 12 + 14 = 26 fields, exactly two
    // entries, so the file reads without error and the second entry is in step again.
    const std::string fourteen =
        "\" 9\",\"B\",\"01-01-1991\",\" 2\",\" 1\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\",\" 0\","
        "\"RB\",\" 0\",\" 0\"\r\n";
    const auto read = read_roster_file(twelve + fourteen);
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].entry.gas_masks, " 9");
    EXPECT_EQ(read[1].entry.alias, "B");
    EXPECT_EQ(read[1].entry.real_name, "RB");
    EXPECT_EQ(sources_of(read), twelve + fourteen);

    EXPECT_EQ(error_number_of(twelve), 62);
    // 12 + 13 = 25 fields: the first entry takes "DUSTY" as its thirteenth, and the second is left
    // with twelve.
    EXPECT_EQ(error_number_of(twelve + dusty_line), 62);
    EXPECT_EQ(error_number_of("\"X\"\r\n"), 62);
}

// A double quote inside a field would close it early, so it has to be replaced. A comma needs no
// such care, as the quotes around the field protect it.
TEST(RosterFile, ADoubleQuoteIsStoredAsAnApostropheAndACommaAsItIs) {
    RosterEntry entry = soldier("SAY \"HI\"", "O, NEIL", " 1");
    const std::string line = roster_line(entry);
    // Eleven characters: the opening quote, the eight of SAY 'HI', the closing quote and the
    // comma.
    EXPECT_EQ(line.substr(0, 11), "\"SAY 'HI'\",");
    const auto read = read_roster_file(line);
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read[0].entry.alias, "SAY 'HI'");
    EXPECT_EQ(read[0].entry.real_name, "O, NEIL");
}

// Each of the three control characters comes back as one blank, so the alias keeps its length of
// five. A raw Ctrl-Z could end the text there and lose the soldier after it.
TEST(RosterFile, LineBreaksAndCtrlZInsideAFieldCannotCutTheFile) {
    RosterEntry entry = soldier("A\r\nB\x1a", "JOE", " 1");
    PlayerRoster roster;
    roster.entries = {entry, soldier("NEXT", "ANN", " 2")};
    const auto read = read_roster_file(roster_file_text(roster));
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].entry.alias, "A  B ");
    EXPECT_EQ(read[1].entry.alias, "NEXT");
}

// Money and bank keep their fractions, while the other numbers become whole. A half goes to the
// even neighbour (2.5 to 2, 3.5 to 4), a value beyond 16 bits stops at the nearest limit (70000 at
// 32767, -40000 at -32768), and empty or unreadable text counts as 0.
TEST(TypedValues, ReadsNumbersAndRoundsCounts) {
    RosterEntry entry = soldier("A", "B", " 50.25", "-1.5");
    entry.sector = " 37";
    entry.landmines = "2.5";
    entry.mercenaries = "3.5";
    entry.weapon = " 3";
    entry.army = "junk";
    entry.industries = "70000";
    entry.patriots = "";
    entry.gas_masks = "-40000";
    const SoldierRecord typed = typed_values(entry);
    // 50.25 and -1.5 are exact in binary, so plain equality is enough for these doubles.
    EXPECT_EQ(typed.money, 50.25);
    EXPECT_EQ(typed.bank, -1.5);
    EXPECT_EQ(typed.sector, 37);
    EXPECT_EQ(typed.landmines, 2);
    EXPECT_EQ(typed.mercenaries, 4);
    EXPECT_EQ(typed.weapon, 3);
    EXPECT_EQ(typed.army, 0);
    EXPECT_EQ(typed.industries, 32767);
    EXPECT_EQ(typed.patriots, 0);
    EXPECT_EQ(typed.gas_masks, -32768);
}

// Gives the tests on loading and storing a file's text made from entries, so that they go through
// the same writer and reader as a real USER.DAT.
class LoadedRosterTest : public ::testing::Test {
  protected:
    static std::string file_of(const std::vector<RosterEntry>& entries) {
        PlayerRoster roster;
        roster.entries = entries;
        return roster_file_text(roster);
    }
};

// Two entries answer to the name once case is ignored, and the caller is taken from the later one.
TEST_F(LoadedRosterTest, FindsTheCallerWhateverTheCaseAndTheLastMatchWins) {
    RosterEntry first = soldier("FIRST", "Joe Caller", " 1");
    RosterEntry second = soldier("SECOND", "JOE CALLER", " 2");
    second.last_played = "05-05-1991";
    const std::string file = file_of({first, soldier("ANN", "ANN", " 3"), second});
    const LoadedRoster loaded = load_roster(roster_entries(file), "joe caller", "06-16-1991");
    ASSERT_TRUE(loaded.caller.has_value());
    EXPECT_EQ(loaded.caller->alias, "SECOND");
    EXPECT_EQ(loaded.caller->real_name, "JOE CALLER");
    // The caller's record keeps the date of his earlier call, while his entry in the roster is
    // already stamped with today's. Reading the date from the roster after loading would lose the
    // earlier one.
    EXPECT_EQ(loaded.caller->last_played, "05-05-1991");
    EXPECT_EQ(loaded.caller->money, 2);
    EXPECT_EQ(loaded.roster.entries[2].last_played, "06-16-1991");
    EXPECT_EQ(loaded.roster.entries[1].last_played, "06-15-1991");
}

// Only case is forgiven in a real name: the blank at the end of "JOE " makes it another name.
// Aliases are looked up more loosely, as a later test shows.
TEST_F(LoadedRosterTest, ACallerWithoutEntryFindsNone) {
    EXPECT_FALSE(load_roster(roster_entries(""), "JOE", "06-16-1991").caller.has_value());
    EXPECT_FALSE(
        load_roster(roster_entries(file_of({soldier("A", "JOE ", " 1")})), "JOE", "06-16-1991")
            .caller.has_value());
}

// Loading and storing with no change between still rewrites the caller's texts: the empty patriots
// field is read as 0 and stored as " 0". The other soldier's entry must stay as it was.
TEST_F(LoadedRosterTest, StoresTheSoldierBackAsNumberTexts) {
    RosterEntry entry = soldier("DUSTY", "JOE", " 50.25");
    entry.patriots = "";
    const std::string file = file_of({soldier("ANN", "ANN", " 3"), entry});
    LoadedRoster loaded = load_roster(roster_entries(file), "joe", "06-16-1991");
    ASSERT_TRUE(loaded.caller.has_value());
    store_current_soldier(loaded.roster, *loaded.caller, "06-16-1991");
    const RosterEntry& stored = loaded.roster.entries[1];
    EXPECT_EQ(stored.money, " 50.25");
    EXPECT_EQ(stored.patriots, " 0");
    EXPECT_EQ(stored.last_played, "06-16-1991");
    EXPECT_EQ(loaded.roster.entries[0], soldier("ANN", "ANN", " 3"));
}

// Storing compares real names exactly, unlike load_roster, which ignores case. "JOE" therefore
// reaches the first and third entries and passes over "joe".
TEST_F(LoadedRosterTest, StoreCurrentSoldierWritesEveryEntryOfHisExactName) {
    PlayerRoster roster;
    roster.entries = {soldier("A", "JOE", " 1"), soldier("B", "joe", " 2"),
                      soldier("C", "JOE", " 3")};
    SoldierRecord joe = typed_values(roster.entries[0]);
    joe.money = -10;
    joe.mercenaries = 12;
    store_current_soldier(roster, joe, "06-16-1991");
    EXPECT_EQ(roster.entries[0].money, "-10");
    EXPECT_EQ(roster.entries[2].money, "-10");
    // The third entry was "C" and now bears the alias of the record stored: the whole soldier is
    // written into each match, not just the changed numbers.
    EXPECT_EQ(roster.entries[2].alias, "A");
    EXPECT_EQ(roster.entries[2].mercenaries, " 12");
    EXPECT_EQ(roster.entries[1], soldier("B", "joe", " 2"));
}

TEST_F(LoadedRosterTest, LoadOpponentAfterASortKeepsEachSoldierOnce) {
    const std::string file =
        file_of({soldier("ALPHA", "RA", " 300"), soldier("BRAVO", "RB", " 200"),
                 soldier("CHARLIE", "RC", " 100")});
    // The caller is not in the file, so loading finds no entry for him. He exists only in memory
    // once he is added below.
    LoadedRoster loaded = load_roster(roster_entries(file), "NEW CALLER", "06-16-1991");
    // He enlists in this call with more money than anyone and lists the soldiers (a sort).
    loaded.roster.entries.push_back(soldier("ROOKIE", "NEW CALLER", " 1000"));
    sort_roster(loaded.roster);
    ASSERT_THAT(aliases(loaded.roster), ElementsAre("ROOKIE", "ALPHA", "BRAVO", "CHARLIE"));
    // A copy, taken before load_opponent rebuilds the roster that holds the original.
    const RosterEntry rookie = loaded.roster.entries[0];

    // The roster is replaced by the file's entries in file order, with the caller's own entry put
    // at the end because the file lacks it. Merging by position into the sorted roster would have
    // doubled some soldiers and dropped others.
    const auto opponent = load_opponent(loaded.roster, roster_entries(file), "bravo", rookie);
    ASSERT_TRUE(opponent.has_value());
    EXPECT_EQ(opponent->alias, "BRAVO");
    EXPECT_EQ(opponent->searched_alias, "bravo");
    // Places count from 1 in the reloaded order. In the sorted roster BRAVO stood third.
    EXPECT_EQ(opponent->place, 2);
    EXPECT_EQ(opponent->money, 200);
    EXPECT_THAT(aliases(loaded.roster), ElementsAre("ALPHA", "BRAVO", "CHARLIE", "ROOKIE"));
    EXPECT_EQ(loaded.roster.entries[3], rookie);
}

// The roster in memory is out of date on purpose: the file has a richer BRAVO, another order and
// no GONE. Afterwards the roster must match the file, so GONE disappears and cannot be found.
TEST_F(LoadedRosterTest, LoadOpponentBringsInWhatOtherCallsStored) {
    PlayerRoster roster;
    roster.entries = {soldier("ALPHA", "RA", " 300"), soldier("BRAVO", "RB", " 200"),
                      soldier("GONE", "RG", " 5")};
    const std::string file = file_of({soldier("BRAVO", "RB", " 999"), soldier("Alpha", "RA", " 1"),
                                      soldier("ALPHA", "RA2", " 2")});
    // Both "Alpha" and "ALPHA" answer to the alias when case is ignored, and the later one, third
    // in the file, is returned. With nullopt there is no entry of the caller's to add.
    const auto opponent = load_opponent(roster, roster_entries(file), "ALPHA", std::nullopt);
    ASSERT_TRUE(opponent.has_value());
    EXPECT_EQ(opponent->real_name, "RA2");
    EXPECT_EQ(opponent->place, 3);
    EXPECT_THAT(aliases(roster), ElementsAre("BRAVO", "Alpha", "ALPHA"));
    EXPECT_EQ(roster.entries[0].money, " 999");

    EXPECT_FALSE(load_opponent(roster, roster_entries(file), "GONE", std::nullopt).has_value());
    EXPECT_EQ(roster.count(), 3);
}

TEST_F(LoadedRosterTest, LoadOpponentIgnoresTrailingBlanksOfAnAlias) {
    // An alias typed with a blank at its end is parked, and looked up, without it.
    PlayerRoster roster;
    const std::string file = file_of({soldier("BOB ", "RB", " 7")});
    const auto opponent = load_opponent(roster, roster_entries(file), "bob", std::nullopt);
    ASSERT_TRUE(opponent.has_value());
    EXPECT_EQ(opponent->real_name, "RB");
}

// Two fields are not an entry, so reading fails. The roster may be replaced only once the whole
// file has been read; clearing it first would leave it empty or half filled after the exception.
TEST_F(LoadedRosterTest, LoadOpponentLeavesTheRosterAsItWasWhenTheFileIsBroken) {
    PlayerRoster roster;
    roster.entries = {soldier("ALPHA", "RA", " 300")};
    const PlayerRoster before = roster;
    EXPECT_THROW(
        load_opponent(roster, roster_entries("\"BRAVO\",\"x\"\r\n"), "BRAVO", std::nullopt),
        DoorError);
    EXPECT_EQ(roster.entries, before.entries);
}

// Unlike store_current_soldier, storing an opponent takes no date: being attacked is not a call of
// his own. His last call, patriots and gas masks keep the texts they had.
TEST_F(LoadedRosterTest, StoreOpponentKeepsHisDatePatriotsAndGasMasks) {
    RosterEntry bravo = soldier("BRAVO", "RB", " 200");
    bravo.last_played = "01-02-1991";
    bravo.patriots = " 2";
    bravo.gas_masks = " 1";
    bravo.mercenaries = " 9";
    const std::string file = file_of({soldier("ALPHA", "RA", " 300"), bravo});
    PlayerRoster roster;
    // Starts from an empty roster: load_opponent fills it from the file, and store_opponent below
    // needs that entry in place to write to.
    auto opponent = load_opponent(roster, roster_entries(file), "BRAVO", std::nullopt);
    ASSERT_TRUE(opponent.has_value());
    opponent->money = 0;
    opponent->mercenaries = 4;
    opponent->industries = -1;
    store_opponent(roster, *opponent);
    const RosterEntry& stored = roster.entries[1];
    EXPECT_EQ(stored.money, " 0");
    EXPECT_EQ(stored.mercenaries, " 4");
    EXPECT_EQ(stored.industries, "-1");
    EXPECT_EQ(stored.last_played, "01-02-1991");
    EXPECT_EQ(stored.patriots, " 2");
    EXPECT_EQ(stored.gas_masks, " 1");
    EXPECT_EQ(roster.entries[0], soldier("ALPHA", "RA", " 300"));
}

TEST(AliasTaken, AnAliasOfTheSameReadingAsAnothersIsTaken) {
    // The second alias has a leading blank and the third is exactly 30 characters long, so that
    // both the stored and the typed side are tested for blanks and for the cut.
    const std::vector<RosterEntry> roster = {
        soldier("DUSTY", "ANN OTHER", " 50"),
        soldier(" BOB", "BOB CALLER", " 50"),
        soldier("BARTHOLOMEW JEREMIAH FITZGERAL", "BART JONES", " 50"),
    };
    // `real_name` is the caller who asks for the alias. An entry under exactly that name is his
    // own and does not block him.
    struct Case {
        const char* alias;
        const char* real_name;
        bool taken;
    };
    // Case, blanks at the ends and whatever follows the thirtieth character make no difference
    // between aliases. A blank inside does, and so does one letter more or less.
    const Case cases[] = {
        {"DUSTY", "JOE CALLER", true},
        {"dusty", "JOE CALLER", true},
        {" DUSTY  ", "JOE CALLER", true},
        {"DUSTY", "ANN OTHER", false},  // his own
        {"DUSTY", "ann other", true},   // real names are exact
        {"BOB", "JOE CALLER", true},
        {"BOB ", "JOE CALLER", true},
        {"BARTHOLOMEW JEREMIAH FITZGERALD-SMYTHE", "JOE CALLER", true},
        {"DUST", "JOE CALLER", false},
        {"DUSTY2", "JOE CALLER", false},
        {"D USTY", "JOE CALLER", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(alias_taken(roster, test.alias, test.real_name), test.taken)
            << '"' << test.alias << "\" of " << test.real_name;
    }
}

TEST(AliasAsChosen, LosesTheBlanksAtItsEndsAndWhatTheDesertCannotHold) {
    // The blanks go before the cut to 30 characters. The long alias, typed with two blanks in
    // front, keeps its full 30; cutting first would have left 28.
    const std::pair<std::string, std::string> cases[] = {
        {"DUSTY", "DUSTY"},
        {"  DUSTY ", "DUSTY"},
        {" DUSTY JR ", "DUSTY JR"},
        {"   ", ""},
        {"  BARTHOLOMEW JEREMIAH FITZGERALD-SMYTHE", "BARTHOLOMEW JEREMIAH FITZGERAL"},
        // The cut leaves a blank at the end, which goes too.
        {std::string(29, 'A') + " B", std::string(29, 'A')},
    };
    for (const auto& [typed, chosen] : cases) {
        EXPECT_EQ(alias_as_chosen(typed), chosen) << '"' << typed << '"';
    }
}

// Wealth is money plus bank: BANKER has 1 + 500 = 501, and TIE2's 60 + 40 equals the 100 of TIE1
// and TIE3. The three ties must stay in the order in which they were entered.
TEST(SortRoster, RichestFirstTiesKeepTheirOrderAndNoEntryIsLost) {
    PlayerRoster roster;
    roster.entries = {soldier("DEBT", "R1", "-10"),        soldier("NONE", "R2", " 0"),
                      soldier("TIE1", "R3", " 100"),       soldier("BANKER", "R4", " 1", " 500"),
                      soldier("TIE2", "R5", " 60", " 40"), soldier("TIE3", "R6", "100")};
    sort_roster(roster);
    EXPECT_THAT(aliases(roster), ElementsAre("BANKER", "TIE1", "TIE2", "TIE3", "NONE", "DEBT"));
}

TEST(SortRoster, SortsLikeAStableSortWhateverTheOrder) {
    std::mt19937 engine(7);
    for (int round = 0; round < 300; ++round) {
        PlayerRoster roster;
        // From 0 to 52 soldiers, so the empty roster and one beyond full are within range.
        const int count = static_cast<int>(engine() % 53);
        for (int i = 0; i < count; ++i) {
            // Wealth is a whole number from 0 to 9, so more than ten soldiers must include a tie.
            // Each alias is different, so two tied entries that changed places show up in the
            // comparison.
            roster.entries.push_back(soldier("S" + std::to_string(i), "R" + std::to_string(i),
                                             " " + std::to_string(engine() % 8),
                                             " " + std::to_string(engine() % 3)));
        }
        std::vector<RosterEntry> expected = roster.entries;
        // The reference order: the comparison is strict, so equal wealth counts as neither before
        // nor after and stable_sort leaves ties alone.
        std::stable_sort(
            expected.begin(), expected.end(),
            [](const RosterEntry& a, const RosterEntry& b) { return wealth_of(a) > wealth_of(b); });
        sort_roster(roster);
        ASSERT_EQ(roster.entries, expected) << "round " << round;
    }
}

TEST(MissionLevel, EachThresholdBelongsToTheHigherLevel) {
    // Pairs of wealth and expected level, on both sides of several thresholds. 199999.5 stays at
    // 7, so wealth is compared with its fraction and not rounded up to 200000. Debt gives level 1,
    // and the top level has no upper end.
    const double cases[][2] = {{-10, 1},    {4999, 1},   {5000, 2},   {9999.99, 2}, {10000, 3},
                               {20000, 4},  {50000, 5},  {75000, 6},  {100000, 7},  {199999.5, 7},
                               {200000, 8}, {499999, 8}, {500000, 9}, {1e300, 9}};
    for (const auto& [wealth, level] : cases) {
        EXPECT_EQ(mission_level_for(wealth), level) << wealth;
    }
    // The level of an entry comes from money and bank together: 4000 + 1000 reaches 5000 exactly
    // and gives 2. Empty texts count as 0.
    EXPECT_EQ(mission_level_of(soldier("A", "B", " 4000", " 1000")), 2);
    EXPECT_EQ(mission_level_of(soldier("A", "B", " 199999", " .5")), 7);
    EXPECT_EQ(mission_level_of(soldier("A", "B", "", "")), 1);
}

}  // namespace
}  // namespace sandmyre
