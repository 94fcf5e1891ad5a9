// The desert editor against a complete desert in a temporary directory: the sector prompt and its
// range, the record display, every field's edit, and the file checked byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/faulty_file_system.h"
#include "tests/tool/tool_fixture.h"
#include "tool/desert_editor.h"

namespace sandmyre::testing {
namespace {

// Plays scripted sessions of the desert editor on a desert file in a temporary directory, then
// checks both the text shown and the bytes left on disk. edit_desert types all replies at once and
// returns the raw output with the editor's exit. screens cuts that output at each clear screen and
// drops the colours, so tests pick screens by position: 0 is what came before the first clear, 1
// the caution, 2 the maintenance menu, 3 the sector prompt and 4 the first record or the next
// menu. A script therefore needs a reply for each prompt on the way out of the editor.
const std::string maintenance_menu =
    "\n\n"
    "                          SANDMYRE MAINTENANCE MENU\n"
    "                          -------------------------\n"
    "\n"
    "                             1.  VIEW DESERT                     \n"
    "                             2.  EDIT DESERT\n"
    "                             3.  QUIT PROGRAM\n"
    "\n"
    "                                    => ";

const std::string sector_prompt = " ENTER THE DESERT TO VIEW (1 TO 1000)\n ==> ? ";
const std::string edit_prompt = "\n\n         EDIT WHICH FIELD (1 - 6) => ";
const std::string more_prompt = "\nDO YOU WISH TO EDIT MORE IN THIS DESERT? (Y/N) => ";

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count. For example, "SCUD" at width 30 gets 26 blanks.
std::string padded(std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width - text.size(), ' ');
}

// What one session leaves behind. The output still holds its colour sequences, so it can be
// searched for them where screens would have dropped them.
struct DesertRun {
    std::string output;
    DesertEditorExit exit;
};

// Each call starts a new console and editor on the same directory, so a later call in a test meets
// whatever an earlier one wrote to the file.
DesertRun edit_desert(const ToolDirectory& game, std::string_view typed) {
    // The braces give exit a defined value until the lambda assigns the real one.
    DesertRun run{};
    run.output = run_typed(
        typed, [&](ToolConsole& console) { run.exit = desert_editor(console, game.files()); });
    return run;
}

TEST(DesertEditor, CautionScreenThenTheMaintenanceMenu) {
    ToolDirectory game;
    // The empty line passes the caution screen, and 4 at the maintenance menu leads back to the
    // main menu. Other tests leave with x, which has the same effect.
    const DesertRun run = edit_desert(game, "\n4\n");
    EXPECT_EQ(run.exit, DesertEditorExit::back_to_main_menu);
    EXPECT_EQ(screens(run.output),
              (std::vector<std::string>{
                  "",
                  "\n"
                  "                              DESERT EDITOR\n"
                  "                              -------------\n"
                  "\n\n"
                  "                                CAUTION!!\n"
                  "\n"
                  "  THIS PROGRAM WILL ALLOW YOU TO VIEW OR ALTER THE PLAY AREA OF SANDMYRES.\n"
                  "  USE OF THIS PROGRAM CAN NEGATIVELY IMPACT ON THE GAME PLAY OF SANDMYRES!\n"
                  "  I WOULD RECOMMEND NOT USING THIS UNLESS ABSOLUTLY NEEDED.  ALSO CAREFUL\n"
                  "  ADHERENCE TO THE INSTRUCTIONS THAT CAME WITH THE GAME IS NEEDED.\n"
                  "\n\n\n"
                  "                         <PRESS ENTER TO CONTINUE>",
                  maintenance_menu}));
    // Looks at the raw output, because the change to bright blue just before the prompt is lost in
    // screens.
    EXPECT_NE(run.output.find("\x1b[1;34;40m\n                         <PRESS ENTER"),
              std::string::npos);
    EXPECT_EQ(edit_desert(game, "\n3\n").exit, DesertEditorExit::end_program);
}

TEST(DesertEditor, ViewShowsTheRecordAndAsksAgainUntilZero) {
    ToolDirectory game;
    // Enter passes the caution, 1 chooses View, 1 names the sector, Enter closes the record, 0
    // leaves the sector prompt without a refusal, and x leaves the menu.
    const DesertRun run = edit_desert(game, "\n1\n1\n\n0\nx\n");
    EXPECT_EQ(run.exit, DesertEditorExit::back_to_main_menu);
    // The caution screen is compared with itself merely to hold its place in the list, as the test
    // above checks its text. In the record, a number that is not negative has a blank where a
    // minus sign would stand, so the paths read " 2, 0,-3, 0". Text fields keep their full stored
    // width, hence the padding to 30 or 20. The empty second soldier still gets its comma.
    EXPECT_EQ(screens(run.output),
              (std::vector<std::string>{"", screens(run.output)[1], maintenance_menu, sector_prompt,
                                        "\n\n"
                                        "        CELL # 1\n"
                                        "\n"
                                        "        1.   LAST SOLIDER HERE: " +
                                            padded("LAST 1", 30) +
                                            "\n"
                                            "        2.   DESERT PATH(S) =  2, 0,-3, 0\n"
                                            "        3.   WEAPON HERE =  1\n"
                                            "        4.   GAS OR SCUD HERE  = " +
                                            padded("SCUD", 30) +
                                            "\n"
                                            "        5.   MONEY ABANDONED   =  3\n"
                                            "        6.   SUPPLY DEPOT   = " +
                                            padded("YES", 20) +
                                            "\n"
                                            "        7.   OTHERS SOLDIERS = FIRST 1, , THIRD\n"
                                            "        8.   LANDMINE HERE = YES  \n"
                                            "        9.   WHO PLACED THE LANDMINE : " +
                                            padded("MINER 1", 30) +
                                            "\n"
                                            "       10.   DESERT INDUSTRY: " +
                                            padded("Oil Well", 30) +
                                            "\n"
                                            "       11.   OWNER OF INDUSTRY: " +
                                            padded("OWNER 1", 30) +
                                            "\n"
                                            "       12.   # OF MERCENARIES GUARDING SECTOR :  1\n"
                                            "       13.   WHO MERCENARIES BELONG TO: " +
                                            padded("GUARD 1", 30) +
                                            "\n"
                                            "       14.   ARMY MERCENARIES BELONG TO:  2\n"
                                            "       15.   DESERT SECTOR NUMBER :  1\n"
                                            "\n\n"
                                            "                <PRESS ENTER TO CONTINUE>",
                                        sector_prompt, maintenance_menu}));
    // Viewing must leave every byte of the desert as it was.
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_bytes(desert_sectors));
}

// One reply to the sector prompt and its outcome. The shown value also decides which replies the
// test has to type afterwards.
struct SectorChoice {
    std::string name;
    std::string reply;
    int shown;  // the sector shown, or 0 when the number is refused

    friend void PrintTo(const SectorChoice& value, std::ostream* out) { *out << value.name; }
};

class SectorPromptTest : public ::testing::TestWithParam<SectorChoice> {};

TEST_P(SectorPromptTest, ShowsTheRoundedSectorOrRefusesIt) {
    ToolDirectory game;
    const SectorChoice& choice = GetParam();
    // A record that is shown needs Enter to close it and 0 to leave the sector prompt, while a
    // refused number returns to the menu by itself. So "1.4" types Enter, 1, 1.4, Enter, 0, x, and
    // "1001" types Enter, 1, 1001, x.
    const DesertRun run = edit_desert(
        game, "\n1\n" + choice.reply + "\n" + (choice.shown != 0 ? "\n0\n" : "") + "x\n");
    const std::vector<std::string> shown = screens(run.output);
    // Both outcomes give at least five screens. The assertion stops the test here if they do not,
    // before the indexing below runs past the end.
    ASSERT_GE(shown.size(), 5u);
    if (choice.shown != 0) {
        // The blank after the number belongs to the padded name and keeps "LAST 1" from also
        // matching "LAST 1000".
        EXPECT_TRUE(shown[4].starts_with("\n\n        CELL # " + std::to_string(choice.shown) +
                                         "\n\n        1.   LAST SOLIDER HERE: LAST " +
                                         std::to_string(choice.shown) + " "))
            << shown[4];
    } else {
        // The refusal is written below the prompt on the same screen, and the menu follows without
        // waiting for Enter.
        EXPECT_EQ(shown[3], sector_prompt + "\n NOT A PROPER SELECTION!\n");
        EXPECT_EQ(shown[4], maintenance_menu);
    }
}

// The reply is rounded to a whole number, halves to even, before the range check. So 1000.5 and
// 999.5 both show sector 1000, while 1000.7 becomes 1001 and is refused. A reply that merely
// rounds to zero, such as 0.5 or -0.4, is refused with the message, unlike a typed 0, which leaves
// quietly.
INSTANTIATE_TEST_SUITE_P(Replies, SectorPromptTest,
                         ::testing::Values(SectorChoice{"First", "1", 1},
                                           SectorChoice{"Last", "1000", 1000},
                                           SectorChoice{"RoundedDown", "1.4", 1},
                                           SectorChoice{"HalfToEvenDown", "1000.5", 1000},
                                           SectorChoice{"HalfToEvenUp", "999.5", 1000},
                                           SectorChoice{"PastTheEnd", "1001", 0},
                                           SectorChoice{"Negative", "-5", 0},
                                           SectorChoice{"RoundsToZero", "0.3", 0},
                                           SectorChoice{"HalfRoundsToZero", "0.5", 0},
                                           SectorChoice{"RoundsToMinusZero", "-0.4", 0},
                                           SectorChoice{"RoundsPastTheEnd", "1000.7", 0}),
                         [](const auto& test) { return test.param.name; });

TEST(DesertEditor, ViewWorksAgainAfterARefusedNumber) {
    ToolDirectory game;
    // Every refusal drops back to the maintenance menu, so View has to be chosen again with 1
    // before the next number.
    const DesertRun run = edit_desert(game, "\n1\n1001\n1\n-5\n1\n1000\n\n0\nx\n");
    EXPECT_EQ(count_of(run.output, "NOT A PROPER SELECTION!"), 2u);
    EXPECT_EQ(count_of(run.output, "CELL # 1000\n"), 1u);
    EXPECT_EQ(run.exit, DesertEditorExit::back_to_main_menu);
}

// One field's edit, described twice: as the replies typed to the editor, and as a change made
// directly to a record in memory. The test passes when both lead to the same file.
struct FieldEdit {
    std::string name;
    std::string field;    // the reply to the field prompt
    std::string typed;    // the replies to the field's own prompts
    std::string prompts;  // what they show, "Redo from start" included
    // Applied to sample_sector(5) to build the expected record. It does nothing for replies that
    // select no field.
    std::function<void(SectorRecord&)> change;

    friend void PrintTo(const FieldEdit& value, std::ostream* out) { *out << value.name; }
};

class FieldEditTest : public ::testing::TestWithParam<FieldEdit> {};

TEST_P(FieldEditTest, AsksTheFieldsPromptsAndWritesTheRecordBack) {
    ToolDirectory game;
    const FieldEdit& edit = GetParam();
    // Enter passes the caution, 2 chooses Edit and 5 is the sector. The typed part brings its own
    // line breaks, so it can hold several replies or none. Then n declines more editing and x
    // leaves the menu.
    const DesertRun run = edit_desert(game, "\n2\n5\n" + edit.field + "\n" + edit.typed + "n\nx\n");
    // The three pieces are searched for as one string, so nothing may come between them, not even
    // a colour sequence. For the reply "16" the question about more editing must follow the field
    // prompt directly.
    EXPECT_NE(run.output.find(edit_prompt + edit.prompts + more_prompt), std::string::npos)
        << run.output;
    SectorRecord expected = sample_sector(5);
    edit.change(expected);
    // The whole file is compared, so a write that lands in a neighbouring record or changes the
    // file's length fails as well.
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_with(5, expected));
    EXPECT_EQ(screens(run.output).back(), maintenance_menu);
}

// Fields 7 to 15 can be edited although the prompt offers 1 to 6. The reply is matched as text:
// "1" selects the first field but "01" selects nothing, as do "0", "16" and an empty line, and the
// record then stays as it was. The long name has 31 characters, so its final 5 is cut off.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldEditTest,
    ::testing::Values(
        FieldEdit{"LastSoldier", "1", "New Name\n", "         NEW LAST SOLDIER? ",
                  [](SectorRecord& record) { record.last_soldier = "New Name"; }},
        FieldEdit{
            "LongNameCutTo30", "1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345\n",
            "         NEW LAST SOLDIER? ",
            [](SectorRecord& record) { record.last_soldier = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"; }},
        FieldEdit{"FourPaths", "2", "1\n-2\n3\n32767\n",
                  "         NEW PATH1          NEW PATH2          NEW PATH3          NEW PATH4 ",
                  [](SectorRecord& record) {
                      // One reply for each of the four path prompts, in order, with a negative
                      // value and the largest whole number the console accepts.
                      record.paths = {1, -2, 3, 32767};
                  }},
        FieldEdit{"Weapon", "3", "12\n", "         NEW WEAPON? ",
                  [](SectorRecord& record) { record.weapon_here = 12; }},
        FieldEdit{"Hazard", "4", "fire\n", "         NEW GAS OR SCUD? ",
                  [](SectorRecord& record) { record.hazard = "fire"; }},
        FieldEdit{"LettersForMoney", "5", "lots\n500\n",
                  "         NEW MONEY? Redo from start\n         NEW MONEY? ",
                  [](SectorRecord& record) { record.money_here = 500; }},
        FieldEdit{"Depot", "6", "NO\n", "         NEW DEPOT? ",
                  [](SectorRecord& record) { record.depot = "NO"; }},
        FieldEdit{
            "ThreeOccupants", "7", "ANN\n\n\"  CY\"\n",
            "         NEW OTHER SOLDIER #1?          NEW OTHER SOLDIER #2? "
            "         NEW OTHER SOLDIER #3? ",
            [](SectorRecord& record) {
                // The empty reply is stored as an empty name and does not end the series of
                // prompts. The quotes keep the two blanks before CY, which would be trimmed
                // otherwise.
                record.occupants = {FixedText<30>("ANN"), FixedText<30>(), FixedText<30>("  CY")};
            }},
        FieldEdit{"Landmine", "8", "NO\n", "         LANDMINE HERE? ",
                  [](SectorRecord& record) { record.landmine = "NO"; }},
        FieldEdit{"LandmineOwner", "9", "SAPPER\n", "         WHO OWNS LANDMINE? ",
                  [](SectorRecord& record) { record.landmine_owner = "SAPPER"; }},
        FieldEdit{"Industry", "10", "Oil Refinery\n", "         DESERT INDUSTRY? ",
                  [](SectorRecord& record) { record.industry = "Oil Refinery"; }},
        FieldEdit{"IndustryOwner", "11", "TYCOON\n", "         OWNER OF INDUSTRY? ",
                  [](SectorRecord& record) { record.industry_owner = "TYCOON"; }},
        FieldEdit{"Guards", "12", "-40\n", "         # OF MERCENARIES GUARDING? ",
                  [](SectorRecord& record) { record.guards = -40; }},
        FieldEdit{"GuardOwner", "13", "CAPTAIN\n", "         WHO OWNS THE MERCENARIES? ",
                  [](SectorRecord& record) { record.guard_owner = "CAPTAIN"; }},
        FieldEdit{"GuardArmy", "14", "3\n", "         ARMY MERCENTARIES BELONG TO: ",
                  [](SectorRecord& record) { record.guard_army = 3; }},
        FieldEdit{"SectorNumber", "15", "7\n", "         NEW SECTOR # (BE CAREFUL!): ",
                  [](SectorRecord& record) { record.sector_no = 7; }},
        FieldEdit{"Sixteen", "16", "", "", [](SectorRecord&) {}},
        FieldEdit{"Zero", "0", "", "", [](SectorRecord&) {}},
        FieldEdit{"LeadingZero", "01", "", "", [](SectorRecord&) {}},
        FieldEdit{"Nothing", "", "", "", [](SectorRecord&) {}}),
    [](const auto& test) { return test.param.name; });

TEST(DesertEditor, EditingMoreShowsTheBufferWithItsNewValues) {
    ToolDirectory game;
    // After the caution, sector 5 is opened for editing. Field 15 gets 7, Y asks for more, field 5
    // gets 99, y asks for more again, 16 selects no field, N stops and x leaves. Both cases of the
    // letter are accepted.
    const DesertRun run = edit_desert(game, "\n2\n5\n15\n7\nY\n5\n99\ny\n16\nN\nx\n");
    SectorRecord expected = sample_sector(5);
    expected.sector_no = 7;
    expected.money_here = 99;
    // Record 5 is written with the new sector number; record 7 stays as it was.
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_with(5, expected));
    const std::vector<std::string> shown = screens(run.output);
    // Four screens up to the sector prompt, three displays of the record and the final menu.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_TRUE(shown[4].starts_with("\n\n        CELL # 5\n"));
    // The heading shows the sector number held in the buffer, not the record's position in the
    // file. It therefore changes from 5 to 7 while the edits still go to record 5.
    EXPECT_TRUE(shown[5].starts_with("\n\n        CELL # 7\n"));
    EXPECT_NE(shown[6].find("        5.   MONEY ABANDONED   =  99\n"), std::string::npos);
    EXPECT_EQ(shown[7], maintenance_menu);
}

TEST(DesertEditor, AnEditKeepsWhatACallWroteToTheRecordMeanwhile) {
    ToolDirectory game;
    FaultyFileSystem files;
    // Limits the interference to the first pread. Without the flag, each later read would write
    // the prepared desert over the file again.
    bool played = false;
    // A call takes the money of sector 5 once the editor has read the record.
    files.after_each([&](std::size_t) {
        if (!played && files.operations().back().name == "pread") {
            played = true;
            SectorRecord taken = sample_sector(5);
            taken.money_here = 0;
            game.write("SANDMYRE.DAT", desert_with(5, taken));
        }
    });
    run_typed("\n2\n5\n8\nNO\nn\nx\n", [&](ToolConsole& console) {
        // The directory is built here on the observed file system, because edit_desert would use
        // the fixture's own files and the hook would not run.
        desert_editor(console, GameDirectory(game.path(), files));
    });
    // Both changes must survive: the money set to 0 from outside and the landmine set by the
    // editor. Writing back the whole record as first read would restore the old money.
    SectorRecord expected = sample_sector(5);
    expected.money_here = 0;
    expected.landmine = "NO";
    EXPECT_EQ(game.read("SANDMYRE.DAT"), desert_with(5, expected));
}

TEST(DesertEditor, MissingDesertIsReportedAndNeverCreated) {
    ToolDirectory game;
    std::filesystem::remove(game.path() / "SANDMYRE.DAT");
    // Enter passes the caution, 2 chooses Edit, and the last Enter closes the message. The editor
    // then returns to the main menu by itself, so no x is typed.
    const DesertRun run = edit_desert(game, "\n2\n\n");
    EXPECT_EQ(run.exit, DesertEditorExit::back_to_main_menu);
    EXPECT_EQ(screens(run.output).back(),
              " THERE IS NO SANDMYRE.DAT IN THIS DIRECTORY!\n\n"
              "                <PRESS ENTER TO CONTINUE>");
    // Opening the file in a mode that creates it would leave an empty desert behind, even if the
    // message were right.
    EXPECT_FALSE(std::filesystem::exists(game.path() / "SANDMYRE.DAT"));
}

TEST(DesertEditor, ShortDesertIsReportedAndNeverGrown) {
    ToolDirectory game;
    // The upper-case file has to go first, so that the short one is the only desert in the
    // directory.
    std::filesystem::remove(game.path() / "SANDMYRE.DAT");
    // One sector short of the required 1000. The lower-case name shows that the file is found
    // whatever its case, while the message keeps the upper-case name.
    game.write("sandmyre.dat", desert_bytes(999));
    const DesertRun run = edit_desert(game, "\n1\n\n");
    EXPECT_EQ(run.exit, DesertEditorExit::back_to_main_menu);
    EXPECT_EQ(screens(run.output).back(),
              " SANDMYRE.DAT HOLDS FEWER THAN 1000 SECTORS!\n\n"
              "                <PRESS ENTER TO CONTINUE>");
    // Still 999 records: the missing sector must not be added to make the file fit.
    EXPECT_EQ(game.read("sandmyre.dat"), desert_bytes(999));
}

}  // namespace
}  // namespace sandmyre::testing
