// list, show and delete by name: the player editor's listing and deletion for scripts, the one
// soldier of an alias found as the game finds it, and a deletion that asks on a terminal only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "records/soldier_presence.h"
#include "tests/case_name.h"
#include "tests/tool/json_reader.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// A hand-written line the game would never write, kept byte for byte by a deletion.
const std::string hand_written =
    "\"BRAVO\" , \"02-03-2026\",  50.25 , \" 2\",\" 0\",\" 0\",\" 0\",\" 3\",\" 1\",\" 0\","
    "\"BEN BRAVO\",\"\",\" 1\"\n";

// Three entries, with the hand-written line in the middle so that it has neighbours on both sides.
// The last alias carries two trailing blanks on purpose: the listing must print them, while a
// search for "charlie" must still find the entry.
std::string three_lines() {
    return soldier_line("ALPHA") + hand_written + soldier_line("Charlie  ");
}

TEST(ListCommand, IsThePlayerEditorsListingWithoutPages) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    const CommandRun run = run_sandtool(game, {"list"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The whole output is compared, so a page prompt or a screen heading would fail here.
    // Charlie's two trailing blanks are part of the expected line.
    EXPECT_EQ(run.output,
              "  #      DATE     PLAYER\n"
              "___________________________________________\n"
              "  1  12-01-2026    ALPHA\n"
              "  2  02-03-2026    BRAVO\n"
              "  3  12-01-2026    Charlie  \n");
}

// The sysop's whole view, where the published scores show only the ranking.
TEST(ListCommand, JsonHoldsEveryFieldOfEveryEntry) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    const JsonValue list = read_json(run_sandtool(game, {"list", "--json"}).output);
    // An assertion, not an expectation, since the lines below index up to list[2].
    ASSERT_EQ(list.array.size(), 3u);
    EXPECT_EQ(list[1]["alias"].string, "BRAVO");
    // The file holds this amount unquoted and with blanks around it, and the weapon as the quoted
    // text " 3"; both must come out as JSON numbers.
    EXPECT_EQ(list[1]["money"].number, 50.25);
    EXPECT_EQ(list[1]["weapon"].number, 3);
    EXPECT_EQ(list[1]["patriots"].number, 0);
    EXPECT_EQ(list[1]["real_name"].string, "BEN BRAVO");
    // Places count from 1 as in the listing, so the entry at index 2 has place 3.
    EXPECT_EQ(list[2]["place"].number, 3);
    for (const char* field : {"sector", "bank", "mercenaries", "landmines", "army", "industries",
                              "gas_masks", "mission_level", "wealth", "army_name"}) {
        // Only the presence of each key is checked here, not its value; the loop names the field
        // that is absent.
        EXPECT_EQ(list[1].object.count(field), 1u) << field;
    }
}

TEST(ShowCommand, FindsTheSoldierAsTheGameComparesAliases) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    // Typed in small letters and without the blanks, yet it must match the stored "Charlie  ".
    const CommandRun run = run_sandtool(game, {"show", "charlie"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("place          3\n"));
    // Three blanks stand before CALLER: two belong to the alias, and one separates the words of
    // the real name that soldier_line makes from it.
    EXPECT_THAT(run.output, HasSubstr("real_name      Charlie   CALLER\n"));
    EXPECT_THAT(run.output, HasSubstr("mission_level  1\n"));
    const JsonValue shown = read_json(run_sandtool(game, {"show", "BRAVO", "--json"}).output);
    EXPECT_EQ(shown["last_played"].string, "02-03-2026");
    EXPECT_EQ(shown["sector"].number, 2);
}

// One refused command line: `words` is what sandtool is given, `message` a part of what it must
// print as an error, and `name` the ending of the test's name, which GoogleTest wants unique and
// made of letters, digits or underscores.
struct MissingOrTwice {
    const char* name;
    std::vector<std::string> words;
    const char* message;
};

class NoSingleSoldier : public ::testing::TestWithParam<MissingOrTwice> {};

// A refusal, as sandtool(8) has it: status 1.
TEST_P(NoSingleSoldier, IsRefusedAndChangesNothing) {
    ToolDirectory game;
    // The fourth entry differs from ALPHA in case and real name only, so any spelling of that
    // alias now matches two soldiers.
    game.write("USER.DAT", three_lines() + soldier_line("alpha", " 1", " 1", "OTHER CALLER"));
    const std::string roster = game.read("USER.DAT");
    const CommandRun run = run_sandtool(game, GetParam().words);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr(GetParam().message));
    EXPECT_EQ(game.read("USER.DAT"), roster);
}

// Both deletions pass --yes, so their refusal comes from the search for the soldier and not from a
// question that could not be asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSingleSoldier,
    ::testing::Values(
        MissingOrTwice{"ShowOfNone", {"show", "DELTA"}, "no soldier is called 'DELTA'"},
        MissingOrTwice{"DeleteOfNone", {"delete", "DELTA", "--yes"}, "no soldier is called"},
        MissingOrTwice{"ShowOfTwo", {"show", "Alpha"}, "2 soldiers are called 'Alpha'"},
        MissingOrTwice{"DeleteOfTwo", {"delete", "ALPHA", "--yes"}, "2 soldiers are called"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(DeleteCommand, WithYesDeletesAsTheEditorDoes) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    // The option stands before the alias here and after it in the cases above; both orders are
    // accepted. The answer shows the stored spelling, ALPHA, not the typed one.
    const CommandRun run = run_sandtool(game, {"delete", "--yes", "alpha"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "ALPHA WAS DELETED!\n");
    // The hand-written line must survive with its odd blanks, which a line built anew from its
    // fields would lose.
    EXPECT_EQ(game.read("USER.DAT"), hand_written + soldier_line("Charlie  "));
}

TEST(DeleteCommand, ASoldierOnLineIsNotDeletedAndTheStatusSaysSo) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    // Presence is taken by real name while the command below names the alias, so the deletion has
    // to go through the roster entry to connect them. The variable stays in scope across the run.
    const std::optional<SoldierPresence> playing = SoldierPresence::wake(game.files(), "BEN BRAVO");
    ASSERT_TRUE(playing);
    const CommandRun run = run_sandtool(game, {"delete", "--yes", "bravo"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors,
              "sandtool: delete: BRAVO IS PLAYING, OR IN A BATTLE, ON A NODE! NOT DELETED: TRY "
              "AGAIN WHEN HIS CALL HAS ENDED.\n");
    EXPECT_EQ(game.read("USER.DAT"), three_lines());
}

TEST(DeleteCommand, WithoutYesRefusesWhenItCannotAsk) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    // A "y" waits in the input, but the last argument says that it is no terminal, so the answer
    // must not be taken as consent.
    const CommandRun run = run_sandtool(game, {"delete", "BRAVO"}, "y\n", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "sandtool: delete: standard input is not a terminal to ask on; give --yes to "
              "delete without asking\n");
    EXPECT_EQ(game.read("USER.DAT"), three_lines());
}

// What is typed at the question, and whether it deletes. An empty `typed` stands for input that
// ends before any answer.
struct Answer {
    const char* name;
    const char* typed;
    bool deleted;
};

class DeleteOnATerminal : public ::testing::TestWithParam<Answer> {};

TEST_P(DeleteOnATerminal, AsksTheEditorsQuestion) {
    ToolDirectory game;
    game.write("USER.DAT", three_lines());
    const CommandRun run = run_sandtool(game, {"delete", "BRAVO"}, GetParam().typed, true);
    // The question shows alias, real name and last date before it waits, and is printed whatever
    // the answer turns out to be.
    EXPECT_THAT(run.output, HasSubstr("YOU WISH TO DELETE:  BRAVO\nREAL NAME: BEN BRAVO\n"
                                      "LAST PLAYED : 02-03-2026\n(Y OR N) ===>? "));
    if (GetParam().deleted) {
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(game.read("USER.DAT"), soldier_line("ALPHA") + soldier_line("Charlie  "));
    } else {
        // Declining is reported as status 1, so a script can tell it from a deletion that was
        // made.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "sandtool: delete: nothing deleted\n");
        EXPECT_EQ(game.read("USER.DAT"), three_lines());
    }
}

// A single y in either case deletes; "yes" in full does not, nor does the end of the input.
INSTANTIATE_TEST_SUITE_P(Answers, DeleteOnATerminal,
                         ::testing::Values(Answer{"SmallY", "y\n", true},
                                           Answer{"CapitalY", "Y\n", true},
                                           Answer{"SmallN", "n\n", false},
                                           Answer{"YesInFull", "yes\n", false},
                                           Answer{"InputEnded", "", false}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
