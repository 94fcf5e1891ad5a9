// What a caller reads on a terminal of today (tmux, 80 x 25, running Debian's telnet client into
// a socket door) where names and the news readers changed: the refusal of an alias another
// soldier holds, and the pauses of a news listing that begins at the last days, each on a row of
// its own, the whole file one key away and the listing ended by another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/text_events.h"
#include "records/text_records.h"
#include "tests/e2e/remote_door.h"
#include "tests/e2e/tmux_terminal.h"

namespace sandmyre::testing {
namespace {

// MM-DD-YYYY of the day `back` days before today.
std::string days_ago(int back) {
    using namespace std::chrono;
    const year_month_day day{sys_days{days{*day_number(today()) - back}}};
    return date_text({static_cast<int>(day.year()), static_cast<int>(unsigned(day.month())),
                      static_cast<int>(unsigned(day.day())), 0, 0, 0});
}

// A battle begun each day of the last year, numbered from its first day, and its outcome.
std::vector<TextFileRecord> a_year_of_news() {
    std::vector<TextFileRecord> news;
    for (int back = 364; back >= 0; --back) {
        for (const std::vector<TextFileRecord>& event :
             {fight_news(days_ago(back), "ALPHA", "BRAVO" + std::to_string(365 - back)),
              fight_won_news("ALPHA", "BRAVO", 100, 1, 2)}) {
            news.insert(news.end(), event.begin(), event.end());
        }
    }
    return news;
}

// Joe Caller, new, on the socket a DOOR32.SYS names, in a game where DUSTY is another's alias
// and the news is a year's; the news begins at the last week.
struct NewsOfAYearGame : TestGame {
    explicit NewsOfAYearGame(int handle) {
        write("DOOR.CFG",
              "HOST BBS\r\nx\r\ny\r\nDOOR32.SYS\r\n38400\r\n100\r\n60\r\nNEWS_LAST_DAYS 7\r\n");
        write("DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                                "\r\n38400\r\nHost 1.0\r\n7\r\nJoe Caller\r\nJOE\r\n20\r\n90\r\n"
                                "1\r\n1\r\n");
        write_roster({roster_entry("DUSTY", "ANN OTHER")});
        write("SANDMYRE.NEW", text_records_file_text(news));
    }
    const std::vector<TextFileRecord> news = a_year_of_news();
};

TEST(WhatACallerReads, ATakenAliasRefusedAndTheNewsOfTheWeekAKeyFromAllOfIt) {
    const TelnetCaller caller;
    const TmuxTerminal& terminal = caller.terminal();
    NewsOfAYearGame game(caller.connection());
    PtyProgram door(door_program, {game.file("DOOR.CFG").string()}, game.path());
    ::close(caller.connection());  // the door has its own now

    // Waits for `shown`, checks the rows as they then stand, waits for the door to wait for the
    // caller, and answers.
    using Rows = std::vector<std::pair<int, std::string>>;
    const auto answer = [&](std::string_view shown, const Rows& expected, std::string_view reply) {
        ASSERT_TRUE(terminal.wait_for(shown, patience)) << shown << "\n" << terminal.shown();
        const std::vector<std::string> rows = terminal.rows();
        for (const auto& [row, text] : expected) {
            EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], text) << "row " << row << "\n"
                                                                     << terminal.shown();
        }
        ASSERT_TRUE(door.wait_until_idle(patience));
        terminal.type_line(reply);
    };
    answer("Press [ENTER]", {}, "");
    answer("WOULD YOU LIKE TO USE AN ALIAS", {}, "y");
    answer("What Alias do you wish to use?", {}, "dusty");
    // Refused as a typed alias always was, and asked again below.
    answer(" SORRY BUT THAT ALIAS IS ALREADY BEING USED!",
           {{15, " What Alias do you wish to use? DUSTY"},
            {16, ""},
            {17, " SORRY BUT THAT ALIAS IS ALREADY BEING USED!"},
            {18, ""},
            {19, " YOU MUST BE A NEW SOLDIER SINCE YOUR NAME WAS NOT FOUND!"},
            {20, " WOULD YOU LIKE TO USE AN ALIAS ([Y]/N)?"}},
           "y");
    answer(" What Alias do you wish to use? DUSTY", {}, "DUSTER");
    answer("Which Military", {}, "1");
    answer("draft card lotto today?", {}, "n");
    answer("Your Command (? for Help) =>", {}, "n");
    answer("WHICH DO YOU WISH TO READ?", {}, "1");
    // The week: 35 records, the first page of them, and the pause that offers the rest.
    const std::size_t week = game.news.size() - std::size_t{7} * 5;
    answer(
        "[A] for all the news...",
        {{1, game.news[week].text},
         {20, game.news[week + 19].text},
         {21, "        Press [ENTER] to continue, [Q] to quit reading, [A] for all the news..."}},
        "a");
    // All of it from the start, its pause without the key of all, and the listing ended.
    answer("[Q] to quit reading...",
           {{1, game.news[0].text},
            {2, game.news[1].text},
            {20, game.news[19].text},
            {21, "                         Press [ENTER] to continue, [Q] to quit reading..."}},
           "q");
    answer("YOUR NOW IN SECTOR", {}, "q");
    answer("Press [ENTER]", {}, "");
    answer("Do you wish to see the score's", {}, "n");
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    const std::vector<RosterEntry> roster = game.roster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster[1].alias, "DUSTER");
    EXPECT_EQ(roster[1].real_name, "Joe Caller");
}

}  // namespace
}  // namespace sandmyre::testing
