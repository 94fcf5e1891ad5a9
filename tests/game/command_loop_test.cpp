// The command prompt: the help, what brings the prompt back, the screens before commands, the
// small commands that live with the loop, and quitting.
#include <gtest/gtest.h>

#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// Types commands at the prompt of a whole call and checks what comes back: the help, the prompt
// alone, another place or the end of the call. A sector view is the marker used to tell these
// apart, because one is shown at the start and a further one only by some commands; counting them,
// or the turns they show, reveals what a command did. Stored records are read after play() has
// finished.
constexpr std::string_view prompt = " Your Command (? for Help) => ";

// Compares the help as one block between two prompts, so a missing, added or moved line fails, as
// does any text before the prompt returns.
TEST(Prompt, QuestionMarkShowsTheTwentyHelpLinesInOrder) {
    PlayingCall session;
    session.type("?");
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find(
                  std::string(prompt) +
                  "?\r\n\r\n"
                  " M - <M>ove to another Desert Sector\r\n"
                  " P - <P>ick Up Money/Weapon left in Sector\r\n"
                  " F - <F>ight Other Soldier\r\n"
                  " Y - <Y>our Soldier Statistics\r\n"
                  " B - Set a Landmine to <B>low up next Soldier that enters sector\r\n"
                  " O - Search for m<O>ney in fallen soldiers pockets\r\n"
                  " E - Re-Open a destroyed <E>nterprise\r\n"
                  " T - <T>ry to take over an Enterprise\r\n"
                  " S - <S>hop for Items in Silly Wazoo's Used Supply Depot\r\n"
                  " W - Deposit or <W>ithdraw from Swiss Bank Account\r\n"
                  " C - <C>hange the Army you are aligned with\r\n"
                  " R - <R>eprint Current Desert Sector and Roads\r\n"
                  " L - <L>ist Statistics of All Soldiers\r\n"
                  " N - Read Desert <N>ews OR Public Messages\r\n"
                  " I - <I>nstructions (Basic Training!)\r\n"
                  " Q - <Q>uit For the Day!\r\n"
                  " G - Leave Paid Mercenary Soldier(s) to <G>uard Sector/Industry\r\n"
                  " D - <D>irectional Radar Guideance\r\n"
                  " A - Post <A> Public Message to Another Soldier\r\n"
                  " H - Enter the Officers Gambling <H>all\r\n"
                  "\r\n" +
                  std::string(prompt)),
              std::string::npos);
}

// A command is exactly one character. Neither the doubled letter nor the letter after a blank is
// trimmed into M, and the unknown letter and the digit get no message.
TEST(Prompt, AnythingButACommandLetterBringsBackThePromptAlone) {
    PlayingCall session;
    for (const char* input : {"", "MM", " M", "X", "1"}) {
        session.type(input);
    }
    session.quit();
    session.play();
    const std::string text = session.received_text();
    // Only the opening view. Had one of the inputs been taken as R or as a move, there would be a
    // second.
    EXPECT_EQ(count_of(text, " YOUR NOW IN SECTOR #"), 1u);
    EXPECT_NE(text.find(std::string(prompt) + "\r\n\r\n" + std::string(prompt) + "MM\r\n\r\n" +
                        std::string(prompt) + " M\r\n\r\n" + std::string(prompt) + "X\r\n\r\n" +
                        std::string(prompt) + "1\r\n\r\n" + std::string(prompt) + "Q\r\n"),
              std::string::npos);
}

// Letters are accepted in either case, and H is the gambling hall although help might be expected;
// the help answers to the question mark.
TEST(Prompt, SmallHEntersTheOfficersClubNotTheHelp) {
    PlayingCall session;
    session.type("h");
    session.type("");   // screen 9
    session.type("E");  // leave the club
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("<SCREEN9.ASC>"), std::string::npos);
    EXPECT_NE(text.find("                   WELCOME TO THE OFFICERS CLUB!\r\n"), std::string::npos);
    EXPECT_EQ(text.find(" M - <M>ove"), std::string::npos);
    // Leaving the club shows the sector again.
    EXPECT_EQ(count_of(text, " YOUR NOW IN SECTOR #"), 2u);
}

// The refusal comes before screen 7 and its pause, so no empty line is queued. The sector view
// that follows still shows 100 turns, hence two showings of that number.
TEST(Prompt, ShopWithoutADepotIsRefusedWithoutATurn) {
    PlayingCall session;
    SectorRecord sector = blank_sector(1);
    sector.depot = "NO";
    session.game.put_sector(sector);
    session.type("S");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("S\r\n\r\n SORRY BUT THERE IS NO SUPPLY DEPOT IN THIS SECTOR!\r\n\r\n\r\n"
                        " YOUR NOW IN SECTOR # 1"),
              std::string::npos);
    EXPECT_EQ(count_of(text, " # OF TURNS REMAINING TODAY =  100"), 2u);
}

TEST(Prompt, ShopWithADepotInSmallLettersShowsTheStorefront) {
    PlayingCall session;
    SectorRecord sector = blank_sector(1);
    // Small letters and trailing blanks: the field must be compared without regard to either.
    sector.depot = "yes  ";
    session.game.put_sector(sector);
    session.type("S");
    session.type("");   // screen 7
    session.type("6");  // leave the depot
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find("<SCREEN7.ASC>"), std::string::npos);
    EXPECT_EQ(session.received_text().find("NO SUPPLY DEPOT"), std::string::npos);
}

TEST(Instructions, ScreenTwoThenTheInstructionsInPagesThenThePrompt) {
    PlayingCall session;
    // 45 lines fill three pages for any page length from 15 to 22 lines, which gives two pauses
    // between pages.
    session.game.write("SANDMYRE.TXT", text_records_file_text(numbered_records("INSTRUCTION", 45)));
    session.type("I");
    for (int pause = 0; pause < 4; ++pause) {
        session.type("");
    }
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::size_t screen = text.find("<screen2.asc>");
    ASSERT_NE(screen, std::string::npos);
    // The line end in the search keeps INSTRUCTION 1 from matching INSTRUCTION 10 to 19.
    EXPECT_LT(screen, text.find("INSTRUCTION 1\r\n"));
    // Screen 2's pause, the pauses before pages 2 and 3, the final pause.
    const std::size_t back_at_prompt = text.find(prompt, screen);
    // Counts only between screen 2 and the next prompt, so pauses elsewhere in the call, such as
    // those on quitting, do not add to the four.
    EXPECT_EQ(
        count_of(text.substr(screen, back_at_prompt - screen), "Press [ENTER] to continue..."), 4u);
    EXPECT_NE(
        text.find("INSTRUCTION 45\r\n                         Press [ENTER] to continue...\r\n" +
                  std::string("\r\n") + std::string(prompt)),
        std::string::npos);
}

// 9 is no army and shows the menu again; 4 is taken. BOB, who stays in army 1, proves that the
// change reaches the caller's entry alone.
TEST(ChangeArmy, RecordsTheArmyInTheSoldiersOwnEntryOnly) {
    PlayingCall session;
    session.roster.push_back(roster_entry("BOB", "BOB CALLER", 10));
    session.type("C");
    session.type("9");
    session.type("4");
    // Brings up a sector view for the number of turns: 100 less one for each showing of the menu,
    // the one before 9 and the one before 4.
    session.type("R");
    session.quit();
    session.play();
    const std::vector<RosterEntry> roster = session.game.roster();
    EXPECT_EQ(roster.at(0).alias, "DUSTY");
    EXPECT_EQ(roster.at(0).army, " 4");
    EXPECT_EQ(roster.at(1).army, " 1");
    // Two showings of the menu, two turns.
    EXPECT_NE(session.received_text().find(" # OF TURNS REMAINING TODAY =  98\r\n"),
              std::string::npos);
}

// With no blank slot left the third is overwritten: CAL disappears from the sector, while the
// first two stay as they were.
TEST(Quit, ParksTheSoldierOverTheThirdOccupantWhenAllSlotsAreTaken) {
    PlayingCall session;
    SectorRecord sector = blank_sector(1);
    sector.occupants = {FixedText<30>("ANN"), FixedText<30>("BOB"), FixedText<30>("CAL")};
    session.game.put_sector(sector);
    session.quit();
    session.play();
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.occupants[0].trimmed(), "ANN");
    EXPECT_EQ(after.occupants[1].trimmed(), "BOB");
    EXPECT_EQ(after.occupants[2].trimmed(), "DUSTY");
    EXPECT_EQ(after.last_soldier.trimmed(), "DUSTY");
    const std::string text = session.received_text();
    EXPECT_NE(text.find("<screen5.asc>"), std::string::npos);
    EXPECT_NE(
        text.find("Game Complete...\r\n\r\n\r\n                         Updating Records...\r\n"),
        std::string::npos);
    // A regular end, as opposed to the time-out in the next test.
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
}

// Nothing is typed, so the first prompt runs out of input. The call then ends without asking
// anything further, but the records are still updated.
TEST(Quit, NoScoreOfferAfterATimeOut) {
    PlayingCall session;
    session.play();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::no_input);
    EXPECT_EQ(session.received_text().find("Do you wish to see the score's"), std::string::npos);
    EXPECT_NE(session.received_text().find("Updating Records..."), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
