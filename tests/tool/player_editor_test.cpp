// The player editor against a roster file in a temporary directory: the delete screen and its
// answers, the listing in pages, and deletions checked byte for byte in the rewritten file.
#include <gtest/gtest.h>

#include "records/roster.h"
#include "records/soldier_presence.h"
#include "tests/case_name.h"
#include "tests/support/faulty_file_system.h"
#include "tests/tool/tool_fixture.h"
#include "tool/player_editor.h"

namespace sandmyre::testing {
namespace {

// The question as it reads without colours. Refusals and the confirmation are printed below it on
// the same screen, so the tests append their text to this string.
const std::string delete_screen =
    "\n"
    "                   SANDMYRE PLAYER DELETE\n"
    "                  ________________________\n"
    "\n\n"
    "WHICH PLAYER # DO YOU WISH TO DELETE (? TO LIST PLAYERS - E TO EXIT)\n"
    "==>? ";

const std::string listing_header =
    "  #      DATE     PLAYER\n"
    "___________________________________________\n";

// A line as roster_line writes it, with only alias, date and real name chosen by the caller. The
// other fields are fixed numbers with a leading blank, and the real name is the eleventh field,
// after the seven numbers that follow the money.
std::string entry_line(const std::string& alias, const std::string& date,
                       const std::string& real_name) {
    RosterEntry entry{alias, date, " 10", " 1",      " 0", " 0", " 0",
                      " 0",  " 1", " 0",  real_name, " 0", " 0"};
    return roster_line(entry);
}

// Five soldiers, most written by hand the way the game never writes them, so that only a copy of
// their bytes keeps them.
const std::vector<std::string> five_lines = {
    entry_line("ALPHA", "01-02-2026", "ANN ALPHA"),
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line of the file, in two pieces
    "\"BRAVO\" , \"02-03-2026\",  50.25 , \" 2\",\" 0\",\" 0\",\" 0\",\" 3\",\" 1\",\" 0\","
    "\"BEN BRAVO\",\"\",\" 1\"\r\n",
    entry_line("CHARLIE", "03-04-2026", "CARL CHARLIE"),
    "\"DELTA\"x,\"04-05-2026\",\" 1\",\" 4\",\" 0\",\" 0\",\" 0\",\" 0\",\" 2\",\" 0\","
    "\"DORA DELTA\",\" 0\",\" 0\"\n",
    entry_line("ECHO", "05-06-2026", "ED ECHO") + "\x1a",
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Runs the editor on a script of typed lines and returns all it printed, colours included. Each
// script ends by choosing E, in either case, so the editor is left by its own exit. A refusal, a
// finished deletion or a listing page takes one extra Enter, hence the empty lines in the scripts.
std::string edit_players(const ToolDirectory& game, std::string_view typed) {
    return run_typed(typed, [&](ToolConsole& console) { player_editor(console, game.files()); });
}

TEST(PlayerEditor, EmptyRosterListsOnlyTheHeaderAndHasNoPlayerToDelete) {
    ToolDirectory game;
    game.write("USER.DAT", "");
    // 0.5 is both above the roster and below 1: the roster comes first.
    const std::string output = edit_players(game, "?\n\n1\n\n0\n\n0.5\n\nE\n");
    const std::string too_high =
        delete_screen + "\nSORRY NO PLAYER THAT HIGH!\n\nPRESS <ENTER> TO CONTINUE!? ";
    // The empty strings at both ends show that nothing is printed before the first screen or after
    // the last one is left.
    EXPECT_EQ(screens(output),
              (std::vector<std::string>{
                  "", delete_screen, listing_header + "\nPRESS <ENTER> TO CONTINUE? ", too_high,
                  delete_screen + "\nNO A PROPER CHOICE!\n\nPRESS <ENTER> TO CONTINUE!? ", too_high,
                  delete_screen, ""}));
    EXPECT_EQ(game.read("USER.DAT"), "");
}

TEST(PlayerEditor, NumbersAboveTheRosterOrBelowOneAreRefused) {
    ToolDirectory game;
    game.write("USER.DAT", joined(five_lines));
    // The range is checked on the number as typed, before rounding: 5.6 is above 5 and too high,
    // and 0.9 is below 1 although it would round to 1. Text that is no number, such as abc, is
    // refused like a number below 1. That makes two refusals of the first kind and three of the
    // second.
    const std::string output = edit_players(game, "6\n\n5.6\n\n0.9\n\nabc\n\n-1\n\ne\n");
    EXPECT_EQ(count_of(output, "SORRY NO PLAYER THAT HIGH!"), 2u);
    EXPECT_EQ(count_of(output, "NO A PROPER CHOICE!"), 3u);
    // The question never appears, so each refused number needs just its Enter and no answer.
    EXPECT_EQ(count_of(output, "YOU WISH TO DELETE:"), 0u);
    EXPECT_EQ(game.read("USER.DAT"), joined(five_lines));
}

TEST(PlayerEditor, DeletingPlaceThreeOfFiveKeepsEveryOtherLineByteForByte) {
    ToolDirectory game;
    game.write("USER.DAT", joined(five_lines));
    // A second name for the file keeps what it held: the new file replaces the old one whole
    // and is never written over it.
    std::filesystem::create_hard_link(game.path() / "USER.DAT", game.path() / "USER.OLD");
    const std::string output = edit_players(game, "3\ny\n\n?\n\ne\n");
    // BRAVO's odd spacing and carriage return, the stray x after DELTA's alias and the closing
    // 0x1A byte of ECHO's line must all come through unchanged.
    EXPECT_EQ(game.read("USER.DAT"), five_lines[0] + five_lines[1] + five_lines[3] + five_lines[4]);
    EXPECT_EQ(game.read("USER.OLD"), joined(five_lines));
    const std::vector<std::string> shown = screens(output);
    // Six pieces: an empty one, the deletion, the question answered with ?, the listing, the
    // question answered with e, and an empty one. The check guards the indexes below.
    ASSERT_EQ(shown.size(), 6u);
    // The first progress line follows the question directly because typed answers are not part of
    // the captured output. Lines are reported in file order, with the deleted soldier at his own
    // place.
    EXPECT_EQ(shown[1], delete_screen +
                            "\n"
                            "YOU WISH TO DELETE:  CHARLIE\n"
                            "REAL NAME: CARL CHARLIE\n"
                            "LAST PLAYED : 03-04-2026\n"
                            "(Y OR N) ===>? "
                            "RE-WRITING ALPHA\n"
                            "RE-WRITING BRAVO\n"
                            " *** DELETING CHARLIE\n"
                            "RE-WRITING DELTA\n"
                            "RE-WRITING ECHO\n"
                            "\n"
                            "CHARLIE WAS DELETED!\n"
                            "\n\n"
                            " PRESS <ENTER> TO CONTINUE!? ");
    // This searches the raw output, since the screens compared above carry no colour sequences.
    EXPECT_NE(output.find("\x1b[1;31;40mCHARLIE WAS DELETED!\n"), std::string::npos);
    // The roster is read again: the former place 4 is now place 3.
    EXPECT_EQ(shown[3], listing_header +
                            "  1  01-02-2026    ALPHA\n"
                            "  2  02-03-2026    BRAVO\n"
                            "  3  04-05-2026    DELTA\n"
                            "  4  05-06-2026    ECHO\n"
                            "\nPRESS <ENTER> TO CONTINUE? ");
}

// The sysop chooses from the listing while a call saves the roster: the deletion is made on the
// file as that call left it.
struct DeletionWhileACallSaves {
    const char* what;
    // The lines the other call leaves in the file after the editor has read its roster and before
    // it deletes.
    std::vector<std::string> saved_meanwhile;
    std::string typed;
    std::string file_after;
    std::string rewriting;  // the lines the editor prints for the deletion
};

// The place typed refers to the roster the editor loaded, where 3 is CHARLIE. In the first case
// the file has since changed so that place 3 is BRAVO; deleting by position would remove the wrong
// soldier. CHARLIE must be found even though his date has changed. In the second case he is gone
// already, so no DELETING line appears, yet the editor still reports him deleted.
TEST(PlayerEditor, ADeletionIsMadeOnTheRosterAsACallInProgressLeftIt) {
    const std::string charlie_played = entry_line("CHARLIE", "12-22-2026", "CARL CHARLIE");
    // FOXTROT is put before ECHO in the saved file, because ECHO's line ends with 0x1A, the DOS
    // end-of-file byte, and nothing should follow it.
    const std::string foxtrot = entry_line("FOXTROT", "12-22-2026", "FAY FOXTROT");
    const DeletionWhileACallSaves cases[] = {
        {"CHARLIE played and moved up; FOXTROT enlisted",
         {charlie_played, five_lines[0], five_lines[1], five_lines[3], foxtrot, five_lines[4]},
         "3\ny\n\ne\n",
         five_lines[0] + five_lines[1] + five_lines[3] + foxtrot + five_lines[4],
         " *** DELETING CHARLIE\nRE-WRITING ALPHA\nRE-WRITING BRAVO\nRE-WRITING DELTA\n"
         "RE-WRITING FOXTROT\nRE-WRITING ECHO\n\nCHARLIE WAS DELETED!\n"},
        {"CHARLIE was deleted elsewhere already",
         {five_lines[0], five_lines[1], five_lines[3]},
         "3\ny\n\ne\n",
         five_lines[0] + five_lines[1] + five_lines[3],
         "RE-WRITING ALPHA\nRE-WRITING BRAVO\nRE-WRITING DELTA\n\nCHARLIE WAS DELETED!\n"},
    };
    for (const DeletionWhileACallSaves& test : cases) {
        SCOPED_TRACE(test.what);
        ToolDirectory game;
        game.write("USER.DAT", joined(five_lines));
        FaultyFileSystem files;
        bool saved = false;
        // Runs after each file operation of the editor. The first close of USER.DAT marks the end
        // of its first reading, and there the other call's roster is put in place. The flag makes
        // this happen once; without it, a later close would bring the saved roster back over the
        // editor's work.
        files.after_each([&](std::size_t) {
            const FileOperation& done = files.operations().back();
            if (!saved && done.name == "close" && done.path == (game.path() / "USER.DAT")) {
                saved = true;
                game.write("USER.DAT", joined(test.saved_meanwhile));
            }
        });
        const std::string output = run_typed(test.typed, [&](ToolConsole& console) {
            // The directory is built on the watched file system, not taken from game.files(), or
            // the hook above would see none of the editor's operations.
            player_editor(console, GameDirectory(game.path(), files));
        });
        EXPECT_EQ(game.read("USER.DAT"), test.file_after);
        EXPECT_NE(plain(output).find(test.rewriting), std::string::npos) << plain(output);
    }
}

TEST(PlayerEditor, FractionIsRoundedToThePlaceItDeletes) {
    ToolDirectory game;
    game.write("USER.DAT", joined(five_lines));
    // 2.6 lies between 1 and 5, passes the range check and rounds to 3, which is CHARLIE. Both the
    // question and the deletion must use the rounded place.
    const std::string output = edit_players(game, "2.6\nY\n\nE\n");
    EXPECT_NE(output.find("YOU WISH TO DELETE:  CHARLIE\n"), std::string::npos);
    EXPECT_EQ(game.read("USER.DAT"), five_lines[0] + five_lines[1] + five_lines[3] + five_lines[4]);
}

TEST(PlayerEditor, AnythingButYesLeavesTheFileAlone) {
    ToolDirectory game;
    game.write("USER.DAT", joined(five_lines));
    // Three attempts on place 1, answered N, yes and a bare Enter. A declined deletion returns to
    // the question at once, without a pause, so no extra Enter follows each answer. The count of
    // three below shows that no answer was taken for a place number.
    const std::string output = edit_players(game, "1\nN\n1\nyes\n1\n\ne\n");
    EXPECT_EQ(count_of(output, "YOU WISH TO DELETE:  ALPHA"), 3u);
    EXPECT_EQ(count_of(output, "DELETING"), 0u);
    EXPECT_EQ(game.read("USER.DAT"), joined(five_lines));
}

// His caller plays him (awake), or a battle on a node holds him: the deletion waits for neither,
// and deletes nothing.
TEST(PlayerEditor, ASoldierOnLineIsNotDeleted) {
    using Take = std::optional<SoldierPresence> (*)(const GameDirectory&, std::string_view);
    // Both ways of taking a soldier have the same signature, so one body tests them through a
    // function pointer.
    for (const Take take : {Take{SoldierPresence::wake}, Take{SoldierPresence::hold}}) {
        ToolDirectory game;
        game.write("USER.DAT", joined(five_lines));
        // Taken as "Carl Charlie" while the roster has CARL CHARLIE: presence is matched without
        // regard to case. It is kept in a variable so that it is still there while the editor
        // runs.
        const std::optional<SoldierPresence> on_line = take(game.files(), "Carl Charlie");
        ASSERT_TRUE(on_line);
        const std::string output = edit_players(game, "3\nY\n\nE\n");
        EXPECT_NE(output.find("CHARLIE IS PLAYING, OR IN A BATTLE, ON A NODE! NOT DELETED: TRY "
                              "AGAIN WHEN HIS CALL HAS ENDED.\n\n PRESS <ENTER> TO CONTINUE!"),
                  std::string::npos)
            << output;
        EXPECT_EQ(count_of(output, "DELETING"), 0u);
        EXPECT_EQ(game.read("USER.DAT"), joined(five_lines));
    }
}

TEST(PlayerEditor, DeletingTheOnlySoldierLeavesAnEmptyFile) {
    ToolDirectory game;
    game.write("user.dat", five_lines[0]);
    // After the deletion the same number is typed again. The roster now has no entries, 1 is above
    // 0, and the answer is that no player is that high, which shows that the editor read the file
    // again.
    const std::string output = edit_players(game, "1\ny\n\n1\n\nE\n");
    // The file keeps its spelling; the reloaded roster is empty.
    EXPECT_EQ(game.read("user.dat"), "");
    EXPECT_FALSE(std::filesystem::exists(game.path() / "USER.DAT"));
    EXPECT_EQ(count_of(output, "SORRY NO PLAYER THAT HIGH!"), 1u);
}

TEST(PlayerEditor, EntriesRunTogetherOnALineLoseNothingButTheDeletedOne) {
    ToolDirectory game;
    std::string line_of_two = five_lines[0];
    // Replaces the two-character line end of ALPHA's entry with a comma, so that CHARLIE's alias
    // follows as the next field of the same line.
    line_of_two.replace(line_of_two.size() - 2, 2, ",");
    line_of_two += five_lines[2];
    game.write("USER.DAT", line_of_two + five_lines[4]);
    edit_players(game, "1\ny\n\ne\n");
    // Deleting the first of two entries on a line takes its separating comma along, and CHARLIE's
    // entry is left as a complete line of its own.
    EXPECT_EQ(game.read("USER.DAT"), five_lines[2] + five_lines[4]);

    // The other way round: the deleted entry has its own line, and the line holding two entries
    // must be copied as it stands, not split.
    game.write("USER.DAT", five_lines[1] + line_of_two);
    edit_players(game, "1\ny\n\ne\n");
    EXPECT_EQ(game.read("USER.DAT"), line_of_two);
}

// A roster's size and the number of soldiers expected on each page of its listing, which must add
// up to that size.
struct RosterSize {
    int soldiers;
    std::vector<int> page_lines;

    // GoogleTest finds this through argument-dependent lookup and prints it for a failing case in
    // place of the struct's raw bytes.
    friend void PrintTo(const RosterSize& value, std::ostream* out) {
        *out << value.soldiers << " soldiers";
    }
};

class PlayerListingTest : public ::testing::TestWithParam<RosterSize> {};

TEST_P(PlayerListingTest, ListsInPagesOfTwentyOne) {
    ToolDirectory game;
    std::string roster;
    for (int place = 1; place <= GetParam().soldiers; ++place) {
        roster += entry_line("SOLDIER" + std::to_string(place), "01-01-2026", "CALLER");
    }
    game.write("USER.DAT", roster);
    // One Enter for each page.
    const std::string typed = "?\n" + std::string(GetParam().page_lines.size(), '\n') + "e\n";
    const std::vector<std::string> shown = screens(edit_players(game, typed));
    int place = 0;
    for (std::size_t page = 0; page < GetParam().page_lines.size(); ++page) {
        std::string expected = listing_header;
        for (int line = 0; line < GetParam().page_lines[page]; ++line) {
            ++place;
            const std::string number = std::to_string(place);
            // Right-aligns the place in three columns: two blanks before 7, one before 12. The
            // subtraction is unsigned, so it holds for places up to 999.
            expected.append(3 - number.size(), ' ')
                .append(number)
                .append("  01-01-2026    SOLDIER")
                .append(number)
                .append("\n");
        }
        // The last page has a blank line before its prompt and the pages before it have none,
        // which tells an ended listing from one that goes on.
        expected += page + 1 < GetParam().page_lines.size() ? "PRESS <ENTER> TO CONTINUE? "
                                                            : "\nPRESS <ENTER> TO CONTINUE? ";
        // Pages start at index 2, after the empty first piece and the delete screen on which ? was
        // typed.
        ASSERT_LT(page + 2, shown.size());
        EXPECT_EQ(shown[page + 2], expected) << "page " << page + 1;
    }
    // Straight after the last page comes the question again, so the listing had no further page.
    EXPECT_EQ(shown[GetParam().page_lines.size() + 2], delete_screen);
}

// A roster of exactly 21 fills its page, and the listing then shows a second page with only the
// header before it ends. The other sizes end on a partly filled page: 51 is 21 + 21 + 9, and 60 is
// 21 + 21 + 18.
INSTANTIATE_TEST_SUITE_P(Rosters, PlayerListingTest,
                         ::testing::Values(RosterSize{51, {21, 21, 9}},
                                           RosterSize{60, {21, 21, 18}}, RosterSize{21, {21, 0}}),
                         [](const auto& test_case) {
                             return std::to_string(test_case.param.soldiers) + "Soldiers";
                         });

TEST(PlayerEditor, RosterOfMoreThanFiftyOneIsRewrittenWhole) {
    ToolDirectory game;
    std::vector<std::string> lines;
    for (int place = 1; place <= 60; ++place) {
        lines.push_back(entry_line("SOLDIER" + std::to_string(place), "01-01-2026", "CALLER"));
    }
    game.write("USER.DAT", joined(lines));
    // Place 55 and the soldiers after it lie beyond the first fifty-one, so the progress lines and
    // the file must both reach to the end of the roster.
    const std::string output = edit_players(game, "55\ny\n\ne\n");
    EXPECT_NE(output.find(" *** DELETING SOLDIER55\nRE-WRITING SOLDIER56\n"), std::string::npos);
    // Place 55 is index 54. The other 59 lines must be there, unchanged and in order.
    lines.erase(lines.begin() + 54);
    EXPECT_EQ(game.read("USER.DAT"), joined(lines));
}

}  // namespace
}  // namespace sandmyre::testing
