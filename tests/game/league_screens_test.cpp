// The league's pages (V): only where LEAGUE.DAT is, named in the help there; the standings with
// the board tags and the caller's league rank, the other boards' news, the boards with when each
// was last heard; and a file from outside that holds escapes, control characters and garbage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "league/league_view.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// V and the pause after each of its three pages.
void read_the_league(PlayingCall& session) {
    // The three empty answers must follow V directly. With one too few, the session's next command
    // would be used up by a page's pause.
    for (const char* line : {"V", "", "", ""}) {
        session.type(line);
    }
}

using ::testing::HasSubstr;
using ::testing::Not;

// Kept without a line end so that one constant serves both checks, the help that has the line and
// the help that lacks it.
constexpr std::string_view help_line = " V - <V>iew the League: Standings, News and Boards";

// Builds a view that covers the cases of each page: a caller ranked below the listed ten, a news
// item too long for one line, and boards in each of the three states used here.
league::LeagueView twelve_soldiers_view() {
    league::LeagueView view;
    // Lower case on purpose: the standings heading is expected to show SANDNET.
    view.league = "sandnet";
    view.season = 2;
    view.board = "ALPHA";
    view.made = "12-22-2026 03:00:00";
    // ECHO is silent like BRAVO but has no date, which must read as NOT HEARD FROM YET and not as
    // SILENT.
    view.members = {{"ALPHA", league::BoardHeard::heard, 40, "12-22-2026", "Alpha Base"},
                    {"BRAVO", league::BoardHeard::silent, 12, "12-15-2026", "Bravo Camp"},
                    {"DELTA", league::BoardHeard::dropped, 3, "11-01-2026", "Delta Dunes"},
                    {"ECHO", league::BoardHeard::silent, 0, "", "Echo Oasis"}};
    for (int place = 1; place <= 12; ++place) {
        // DUSTY, the caller's soldier, stands eleventh: below the ten shown.
        const std::string alias = place == 11 ? "Dusty" : "SOLDIER " + std::to_string(place);
        // Wealth drops by 1000 per place, so place 1 has 99,000 and place 10 has 90,000. Odd
        // places belong to ALPHA and even ones to BRAVO, which lets a check spot a row with the
        // wrong board tag.
        view.standings.push_back(
            {place % 2 == 0 ? "BRAVO" : "ALPHA", 100000.0 - place * 1000, 1, alias});
    }
    view.news = {{"BRAVO",
                  "12-15-2026 ROCKY fought STONE !! ROCKY WON THE BATTLE AND TOOK $500 "
                  "FROM STONE, WHO LOST 3 MERCENARIES AND 2 LANDMINES IN THE SAND!!!"},
                 {"DELTA", "11-01-2026 SPIKE WAS BLOWN UP BY A LANDMINE!"}};
    return view;
}

// No LEAGUE.DAT is written, and that alone turns the command off.
TEST(LeagueScreens, WithoutTheLeaguesFileVIsNoCommandAndTheHelpDoesNotNameIt) {
    PlayingCall session;
    session.type("?");
    session.type("V");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    // The prompt follows the H line after one blank line, so no further entry can stand between
    // them.
    EXPECT_THAT(text, HasSubstr(" H - Enter the Officers Gambling <H>all\r\n\r\n Your Command"));
    EXPECT_THAT(text, Not(HasSubstr(std::string(help_line))));
    // V brings the prompt back at once, as an unknown letter does.
    EXPECT_THAT(text, HasSubstr("=> V\r\n\r\n Your Command (? for Help) => Q"));
}

TEST(LeagueScreens, ShowTheStandingsTheRankTheNewsAndTheBoards) {
    PlayingCall session;
    // The file comes from league_view_text, so this test covers writing a view as well as reading
    // it back.
    session.game.write("LEAGUE.DAT", league::league_view_text(twelve_soldiers_view()));
    session.type("?");
    read_the_league(session);
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_THAT(text, HasSubstr(" H - Enter the Officers Gambling <H>all\r\n" +
                                std::string(help_line) + "\r\n"));
    EXPECT_THAT(text,
                HasSubstr("                     LEAGUE STANDINGS - SANDNET SEASON 2\r\n" +
                          std::string(76, '-') +
                          "\r\n   #  BOARD      SOLDIER                                WEALTH\r\n"
                          "  1.  [ALPHA]    SOLDIER 1                            $99,000\r\n"
                          "  2.  [BRAVO]    SOLDIER 2                            $98,000\r\n"));
    // Row ten is followed by a blank line and then the rank, so the list stops at ten. The rank is
    // 11 although the view spells the alias Dusty, and the total of 12 counts soldiers who are not
    // listed.
    EXPECT_THAT(text,
                HasSubstr(" 10.  [BRAVO]    SOLDIER 10                           $90,000\r\n\r\n"
                          "   YOUR LEAGUE RANK: 11 OF 12\r\n"
                          "   AS OF 12-22-2026 03:00:00\r\n"));
    EXPECT_THAT(text, Not(HasSubstr("SOLDIER 12")));
    // The first item breaks after $500, at 75 columns; adding FROM would make 80. The continuation
    // is indented by six spaces, and the short DELTA item stays on one line.
    EXPECT_THAT(text,
                HasSubstr("LEAGUE NEWS\r\n" + std::string(76, '-') +
                          "\r\n[BRAVO] 12-15-2026 ROCKY fought STONE !! ROCKY WON THE BATTLE AND "
                          "TOOK $500\r\n      FROM STONE, WHO LOST 3 MERCENARIES AND 2 LANDMINES "
                          "IN THE SAND!!!\r\n[DELTA] 11-01-2026 SPIKE WAS BLOWN UP BY A "
                          "LANDMINE!\r\n"));
    // A board that is heard gets only its date, while silent and dropped boards have their state
    // added after it.
    EXPECT_THAT(
        text, HasSubstr("BOARDS OF THE LEAGUE\r\n" + std::string(76, '-') +
                        "\r\n  [ALPHA]    Alpha Base                          AS OF 12-22-2026\r\n"
                        "  [BRAVO]    Bravo Camp                          AS OF 12-15-2026 "
                        "(SILENT)\r\n"
                        "  [DELTA]    Delta Dunes                         AS OF 11-01-2026 "
                        "(DROPPED)\r\n"
                        "  [ECHO]     Echo Oasis                          NOT HEARD FROM YET\r\n"));
    // Three pages, each with its pause, then the prompt.
    const std::size_t pages = text.find("=> V\r\n");
    // Only the text between the V and Q commands is counted, because pauses elsewhere in the call
    // print the same prompt.
    EXPECT_EQ(
        count_of(text.substr(pages, text.find("=> Q\r\n") - pages), "Press [ENTER] to continue..."),
        3u);
}

TEST(LeagueScreens, ATextFromOutsideNeverReachesTheCallerRaw) {
    PlayingCall session;
    // Written by hand, not through league_view_text, to include lines that are no valid record.
    // The control characters are percent-encoded, so they come into being only when the fields are
    // decoded: %1B becomes an escape.
    session.game.write("LEAGUE.DAT",
                       "SANDMYRE LEAGUE VIEW 1\n"
                       "league SANDNET 1\n"
                       "board ALPHA\n"
                       "made 12-22-2026%2003:00:00\n"
                       "member BRAVO heard 3 12-22-2026 Evil%1B[2J%1B]0;owned%07Board%0D%0A\n"
                       "standing BRAVO 500 1 BAD%1B[31mGUY%08%08%7F\n"
                       "standing BRAVO not-a-number 1 LOST\n"
                       "garbage that is no line of a view\n"
                       "news BRAVO RING%07%07%1B[6nBELL\n");
    read_the_league(session);
    session.quit();
    session.play();
    const std::string& received = session.received();
    const std::string text = session.received_text();
    // The colour sequence goes as a whole: dropping just the escape would leave BAD[31mGUY. The
    // row with an unreadable amount is skipped and the good one keeps place 1.
    EXPECT_THAT(text,
                HasSubstr("  1.  [BRAVO]    BADGUY                                  $500\r\n"));
    EXPECT_THAT(text, HasSubstr("[BRAVO] RINGBELL\r\n"));
    EXPECT_THAT(text, HasSubstr("  [BRAVO]    EvilBoard"));
    EXPECT_THAT(text, Not(HasSubstr("LOST")));
    // The title sequence must lose its text too, not only its first and last characters, so the
    // board's name closes up to EvilBoard.
    EXPECT_THAT(received, Not(HasSubstr("owned")));
    // The caller is a MONO one: nothing of what the file held becomes a control character.
    for (const char control : {'\x07', '\x08', '\x7f', '\x1b'}) {
        // The cast prints a failing character as its number, since these have no visible form.
        EXPECT_EQ(received.find(control), std::string::npos) << static_cast<int>(control);
    }
}

TEST(LeagueScreens, AFileThatCannotBeReadIsSaidSoAndTheCallGoesOn) {
    PlayingCall session;
    // A directory under the file's name exists but cannot be read as a file. V is therefore a
    // command here, unlike in the test with no file, and it is the reading that fails.
    std::filesystem::create_directory(session.game.file("LEAGUE.DAT"));
    session.type("V");
    // Y is queued right after V, with no empty answers between them, because the message has no
    // pause. The statistics it brings up show that the call is still taking commands.
    session.type("Y");
    session.quit();
    EXPECT_EQ(session.play(), 0);
    const std::string text = session.received_text();
    EXPECT_THAT(text, HasSubstr("=> V\r\n\r\n THE LEAGUE'S PAGES CANNOT BE READ RIGHT NOW.\r\n"));
    EXPECT_THAT(text, HasSubstr("Your Soldier Statistics"));
}

}  // namespace
}  // namespace sandmyre::testing
