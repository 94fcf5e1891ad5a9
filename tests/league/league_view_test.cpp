// LEAGUE.DAT, the league as the door reads it: what sandtool writes reads back the same; a file
// from elsewhere is read as far as it can be, and never holds what a terminal would act on.
#include <gtest/gtest.h>

#include "league/league_view.h"

namespace sandmyre::testing {
namespace {

// The values are picked to strain the round trip: names with blanks, a PC character, a dropped
// board beside a heard one, a negative wealth and one with a fraction.
league::LeagueView sample_view() {
    league::LeagueView view;
    view.league = "SANDNET";
    view.season = 3;
    view.board = "ALPHA";
    view.made = "12-22-2026 03:00:00";
    view.members = {{"ALPHA", league::BoardHeard::heard, 12, "12-22-2026", "Alpha Base"},
                    {"BRAVO", league::BoardHeard::dropped, 0, "", "Bravo \xb0 Camp"}};
    // 1e6 + 0.5 has an exact binary form, so any difference after reading back comes from the
    // writing or the reading, not from rounding in the sample.
    view.standings = {{"BRAVO", 1e6 + 0.5, 3, "SAND RAT"}, {"ALPHA", -5, 0, "DUSTY"}};
    view.news = {{"BRAVO", "12-21-2026 SAND RAT fought DUSTY !!"}};
    return view;
}

TEST(LeagueView, WhatIsWrittenReadsBackTheSame) {
    const league::LeagueView view = sample_view();
    const std::optional<league::LeagueView> read =
        league::read_league_view(league::league_view_text(view));
    // The test must stop here if nothing was read, because the next line dereferences the
    // optional.
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == view);
}

TEST(LeagueView, AFileFromElsewhereIsReadAsFarAsItCanBe) {
    // One bad line costs only itself. Of the five standings the first alone is kept: the others
    // have an infinite wealth, a wealth of 1e16, army 12 and a missing alias. The blank line and
    // the unknown one at the end do not spoil the file.
    const std::optional<league::LeagueView> read = league::read_league_view(
        "SANDMYRE LEAGUE VIEW 1\n"
        "league SANDNET 1\n"
        "board ALPHA\n"
        "standing ALPHA 10 1 %1B[2JDUSTY\n"
        "standing ALPHA inf 1 INFINITE\n"
        "standing ALPHA 1e16 1 TOO%20RICH\n"
        "standing ALPHA 5 12 NO%20SUCH%20ARMY\n"
        "standing ALPHA 5 1\n"
        "news ALPHA " +
        std::string(1000, 'N') +
        "\n"
        "member ALPHA asleep 1 - NAME\n"
        "\n"
        "no such line\n");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->standings.size(), 1u);
    // The token decodes to an escape sequence, ESC [2J, followed by DUSTY, and the sequence is
    // gone from what is read; decoding alone would have let it through to a terminal.
    EXPECT_EQ(read->standings[0].alias, "DUSTY");
    ASSERT_EQ(read->news.size(), 1u);
    // A news text that is too long is shortened, not dropped: 1000 characters come back as 400.
    EXPECT_EQ(read->news[0].text.size(), 400u);
    // The word asleep is no state a board can be in, so the member line is left out.
    EXPECT_TRUE(read->members.empty());
}

TEST(LeagueView, IsNoViewWithoutItsFirstLineItsLeagueAndItsBoard) {
    // Here the whole file is refused: a version other than 1, a missing league or board line, and
    // line ends of CR LF, even though each line of the last one is otherwise in form.
    for (const char* bytes :
         {"", "SANDMYRE LEAGUE VIEW 2\nleague A 1\nboard A\n", "SANDMYRE LEAGUE VIEW 1\nboard A\n",
          "SANDMYRE LEAGUE VIEW 1\nleague A 1\n",
          "SANDMYRE LEAGUE VIEW 1\r\nleague A 1\r\nboard A\r\n"}) {
        EXPECT_FALSE(league::read_league_view(bytes)) << bytes;
    }
}

}  // namespace
}  // namespace sandmyre::testing
