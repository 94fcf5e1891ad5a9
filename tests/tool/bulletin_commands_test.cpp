// scores, news and messages in their four formats: the rankings as the L command orders and shows
// them, pages that fit 80 by 23, texts from the files kept from the terminal and escaped for the
// web, JSON read back and compared with the files, and events that stay whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "records/text_records.h"
#include "tests/tool/json_reader.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos;
         start = end + 2) {
        lines.emplace_back(text.substr(start, end - start));
    }
    // start has passed the last CR LF, so it equals the size unless text is left over: "a", CR LF,
    // "b" stops at 3 of 4. An empty text passes with no lines. A fatal ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_EQ(start, text.size()) << "the text does not end with CR LF";
    return lines;
}

// Drops each escape sequence from ESC to its final byte. The search knows H, J and m, so sequences
// in the text must end in one of these; a clear, a home and "ab" give "ab".
std::string without_colours(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\x1b') {
            // A sequence ends at its final byte, a letter.
            at = text.find_first_of("HJm", at) + 1;
        } else {
            plain += text[at++];
        }
    }
    return plain;
}

// Three soldiers out of the order of wealth, one with a half-made enlistment's empty alias.
std::string three_soldiers() {
    // The file order is POOR, RICH, the empty alias, SAVER; the ranking must make it RICH, SAVER,
    // POOR, the empty alias. SAVER's fields of 1000 and 4000 count together, as the $5,000 in the
    // ASCII listing shows.
    return soldier_line("POOR", " 10") + soldier_line("RICH", " 60000", " 5") +
           roster_line(
               {"", "", " 0", " 1", " 0", " 0", " 0", " 0", " 1", " 0", "NEW CALLER", " 0", " 0"}) +
           roster_line({"SAVER", "11-30-2026", " 1000", " 7", " 4000", " 1", " 2", " 3", " 2", " 0",
                        "SAVER CALLER", " 0", " 1"});
}

TEST(Scores, AsciiIsTheRankingOfTheLCommand) {
    ToolDirectory game;
    game.write("USER.DAT", three_soldiers());
    const CommandRun run = run_sandtool(game, {"scores"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The whole output is compared, blanks and all. The empty alias keeps its place and its level
    // 1, but blanks stand for its wealth and date rather than $0.
    EXPECT_EQ(lines_of(run.output),
              (std::vector<std::string>{
                  "",
                  "                            SAND-MYRE STATISTICS",
                  std::string(76, '-'),
                  "                            Mission",
                  "        Name                 Level           Money         Last Played",
                  " 1. RICH                      5                $60,000      12-01-2026",
                  " 2. SAVER                     2                 $5,000      11-30-2026",
                  " 3. POOR                      1                    $10      12-01-2026",
                  " 4. " + std::string(25, ' ') + " 1" + std::string(8 + 15 + 6, ' '),
              }));
}

TEST(Scores, AnsiPagesFitTheScreenWithTheHeadingOnEach) {
    ToolDirectory game;
    std::string roster;
    // Wealth falls from 999 to 960 as the number rises, so the place in the ranking equals the
    // soldier's number and the line of each can be worked out.
    for (int soldier = 1; soldier <= 40; ++soldier) {
        roster +=
            soldier_line("SOLDIER" + std::to_string(soldier), " " + std::to_string(1000 - soldier));
    }
    game.write("USER.DAT", roster);
    const CommandRun run = run_sandtool(game, {"scores", "--format", "ansi"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.output.starts_with("\x1b[2J\x1b[H\r\n\x1b[1;37;40m  "))
        << run.output.substr(0, 20);
    EXPECT_TRUE(run.output.ends_with("\r\n\x1b[0m"));
    EXPECT_THAT(run.output, HasSubstr("\x1b[1;31;40m" + std::string(76, '-')));
    // The closing ESC [ 0 m comes after the last CR LF, so the sequences have to go before
    // lines_of checks how the text ends.
    std::string plain = without_colours(run.output);
    const std::vector<std::string> lines = lines_of(plain);
    // Five heading lines and 18 soldiers a page: 23, 23 and the last 4 soldiers.
    ASSERT_EQ(lines.size(), 23u + 23u + 9u);
    for (std::size_t page_start : {0u, 23u, 46u}) {
        EXPECT_EQ(lines[page_start + 1], "                            SAND-MYRE STATISTICS");
        EXPECT_EQ(lines[page_start + 4].substr(0, 12), "        Name");
    }
    EXPECT_EQ(lines[5].substr(0, 12), " 1. SOLDIER1");
    EXPECT_EQ(lines[28].substr(0, 13), "19. SOLDIER19");
    EXPECT_EQ(lines[54].substr(0, 13), "40. SOLDIER40");
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
    }
}

// An alias with an escape sequence, a bell, a CP437 letter (0x81) and the web's special marks (a
// double quote cannot be stored).
const std::string hostile_alias = "\x1b[2JBAD\x07\x81<b>&'\\";

TEST(Scores, TextsFromTheFilesNeverReachATerminalRaw) {
    ToolDirectory game;
    game.write("USER.DAT", soldier_line(hostile_alias));
    const std::string ascii = run_sandtool(game, {"scores", "--format", "ascii"}).output;
    // ESC, bell and 0x81 each become a question mark, since printable ASCII has none of them. The
    // literal is split because two question marks and a `<` in a row form a trigraph.
    EXPECT_THAT(ascii, HasSubstr(" 1. ?[2JBAD?"
                                 "?<b>&'\\"));
    for (char byte : ascii) {
        const auto code = static_cast<unsigned char>(byte);
        EXPECT_TRUE((code >= 0x20 && code < 0x7F) || byte == '\r' || byte == '\n') << int(code);
    }
    const std::string ansi = run_sandtool(game, {"scores", "--format", "ansi"}).output;
    // The CP437 letter is the bulletin's own character set; the controls are not.
    EXPECT_THAT(ansi, HasSubstr(" 1. ?[2JBAD?\x81<b>&'\\"));
    // without_colours would strip a raw ESC [ 2 J of the alias along with the bulletin's own
    // sequences, so this loop cannot catch one; the check on `ansi` itself does. The loop catches
    // other controls, such as the bell.
    for (char byte : without_colours(ansi)) {
        const auto code = static_cast<unsigned char>(byte);
        EXPECT_TRUE(code >= 0x20 || byte == '\r' || byte == '\n') << int(code);
    }
}

TEST(Scores, HtmlIsOneEscapedPageWithNothingFromElsewhere) {
    ToolDirectory game;
    game.write("USER.DAT", soldier_line(hostile_alias) + three_soldiers());
    const CommandRun run = run_sandtool(game, {"scores", "--format", "html"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string& page = run.output;
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_THAT(page, HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(page, HasSubstr("<meta name=\"viewport\""));
    EXPECT_THAT(page, HasSubstr("<title>SAND-MYRES! SAND-MYRE STATISTICS</title>"));
    EXPECT_THAT(page, HasSubstr("Made 12-22-2026 at 12:30:00"));
    // Here the bytes show as their CP437 pictures in UTF-8: ESC as a left arrow, the bell as a
    // bullet, 0x81 as a u with two dots. The final `<` opens the next tag, so nothing of the alias
    // follows the backslash.
    EXPECT_THAT(page, HasSubstr("\xe2\x86\x90[2JBAD\xe2\x80\xa2\xc3\xbc&lt;b&gt;&amp;&#39;\\<"));
    EXPECT_THAT(page, HasSubstr("<td data-label=\"Army\">The Israeli Military</td>"));
    EXPECT_THAT(page, HasSubstr(">$60,000</td>"));
    // `<b>` would be the alias unescaped; the others would run a script, load something or link
    // away.
    for (const char* outside : {"<script", "<b>", "src=", "href=", "url(", "@import"}) {
        EXPECT_THAT(page, Not(HasSubstr(outside))) << outside;
    }
}

// The scores are published: each soldier as the L command shows him, and nothing of where he
// sleeps, what he carries or who he is (list --json has all of it).
TEST(Scores, JsonReadsBackAsTheRankingAndNothingMore) {
    ToolDirectory game;
    game.write("USER.DAT", three_soldiers() + soldier_line(hostile_alias, " 2.5"));
    const CommandRun run = run_sandtool(game, {"scores", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const JsonValue scores = read_json(run.output);
    ASSERT_EQ(scores.array.size(), 5u);
    // The expected ranking comes from the file itself, through read_roster_file and sort_roster,
    // and not from the tool's output.
    PlayerRoster roster;
    for (const RosterFileEntry& read : read_roster_file(game.read("USER.DAT"))) {
        roster.entries.push_back(read.entry);
    }
    sort_roster(roster);
    for (std::size_t place = 1; place <= roster.entries.size(); ++place) {
        const JsonValue& soldier = scores[place - 1];
        const RosterEntry& entry = roster.entries[place - 1];
        SCOPED_TRACE(entry.alias);
        std::vector<std::string> members;
        for (const auto& member : soldier.object) {
            members.push_back(member.first);
        }
        // The list is exact: a member added to the JSON fails the test, which keeps private fields
        // from being published unnoticed.
        EXPECT_THAT(members, ::testing::UnorderedElementsAre("place", "alias", "mission_level",
                                                             "wealth", "last_played"));
        EXPECT_EQ(soldier["place"].number, static_cast<double>(place));
        EXPECT_EQ(soldier["alias"].string, cp437_text_to_utf8(entry.alias));
        EXPECT_EQ(soldier["last_played"].string, entry.last_played);
        EXPECT_EQ(soldier["mission_level"].number, mission_level_of(entry));
        if (entry.alias.empty()) {
            // An empty alias has null for its wealth, not 0, so a reader can tell it from a
            // soldier with no money.
            EXPECT_EQ(soldier["wealth"].kind, JsonValue::Kind::null);
        } else {
            EXPECT_EQ(soldier["wealth"].number, wealth_of(entry));
        }
    }
}

TEST(Scores, OutputGoesToTheFileNamedInPlaceOfTheOldOne) {
    ToolDirectory game;
    game.write("USER.DAT", three_soldiers());
    game.write("scores.html", "an older page");
    const std::string target = (game.path() / "scores.html").string();
    const CommandRun run = run_sandtool(game, {"scores", "--format=html", "--output", target});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(game.read("scores.html"), run_sandtool(game, {"scores", "--format", "html"}).output);
    // The directory "no" does not exist, so opening the output fails with status 1; a wrong
    // command line gives 2.
    const CommandRun nowhere =
        run_sandtool(game, {"scores", "--output", (game.path() / "no" / "page").string()});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_THAT(nowhere.errors, HasSubstr("cannot use"));
}

// A landmine, a fight that was won, a missile and a fight the soldier ran from.
std::string four_events() {
    std::vector<TextFileRecord> records = landmine_news("12-19-2026", "ALPHA", "BRAVO");
    // Twice a pair of lists makes one event: fight_news opens a fight, and fight_won_news or
    // retreat_news adds records to it. The missile between them is an event of one record.
    for (const auto& more :
         {fight_news("12-20-2026", "ALPHA", "BRAVO"), fight_won_news("ALPHA", "BRAVO", 120, 1, 2),
          hazard_news("12-21-2026", "CHARLIE", "SCUD"), fight_news("12-22-2026", "BRAVO", "ALPHA"),
          retreat_news("BRAVO")}) {
        records.insert(records.end(), more.begin(), more.end());
    }
    return text_records_file_text(records);
}

TEST(News, LastTakesTheNewestEventsWhole) {
    ToolDirectory game;
    game.write("SANDMYRE.NEW", four_events());
    const CommandRun run = run_sandtool(game, {"news", "--last", "3", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const JsonValue events = read_json(run.output);
    // Of four events the landmine, the oldest, drops out, and the rest stay oldest first. The won
    // fight counts once though it has five records, so --last counts events and not records.
    ASSERT_EQ(events.array.size(), 3u);
    EXPECT_EQ(events[0]["date"].string, "12-20-2026");
    ASSERT_EQ(events[0]["records"].array.size(), 5u);
    EXPECT_EQ(events[0]["records"][0]["text"].string, "12-20-2026 ALPHA fought BRAVO !!");
    EXPECT_EQ(events[0]["records"][0]["colour_code"].string, "12");
    EXPECT_EQ(events[0]["records"][4]["text"].string, "BRAVO is killed for the day!");
    EXPECT_EQ(events[1]["records"].array.size(), 1u);
    EXPECT_EQ(events[2]["records"][1]["text"].string, "BRAVO CHICKENED OUT AND RETREATED!");
    EXPECT_EQ(read_json(run_sandtool(game, {"news", "--format", "json"}).output).array.size(), 4u);
    EXPECT_EQ(read_json(run_sandtool(game, {"news", "--last", "0", "--format", "json"}).output)
                  .array.size(),
              0u);
}

TEST(News, TextShowsEachRecordInItsColourAndWrapsLongLines) {
    ToolDirectory game;
    game.write("SANDMYRE.NEW", four_events() + "\"odd code\",\"7\"\r\n");
    const std::vector<std::string> lines =
        lines_of(without_colours(run_sandtool(game, {"news", "--last", "2"}).output));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SAND-MYRES! DESERT NEWS",
                         std::string(76, '-'),
                         "12-21-2026  CHARLIE ENCOUNTERED A SCUD AND LOST MONEY AND 20 TURNS!!!",
                         "12-22-2026 BRAVO fought ALPHA !!",
                         "BRAVO CHICKENED OUT AND RETREATED!",
                         "",
                     }));
    // The first line breaks at the last blank that keeps it within 79: up to LONG it has 78
    // characters, and ALIAS would make it 84.
    game.write("SANDMYRE.NEW", text_records_file_text(landmine_news(
                                   "12-19-2026", "A RATHER LONG ALIAS", "ANOTHER LONG ALIAS")));
    EXPECT_EQ(lines_of(run_sandtool(game, {"news"}).output),
              (std::vector<std::string>{
                  "SAND-MYRES! DESERT NEWS", std::string(76, '-'),
                  "12-19-2026  A RATHER LONG ALIAS WAS BLOWN UP BY A LANDMINE SET BY ANOTHER LONG",
                  "ALIAS AND LOST 25 TURNS!!!"}));
    // With no blank to break at, 100 characters are cut into 79 and 21.
    game.write("SANDMYRE.NEW", "\"" + std::string(100, 'X') + "\",\"15\"\r\n");
    EXPECT_EQ(lines_of(run_sandtool(game, {"news"}).output),
              (std::vector<std::string>{"SAND-MYRES! DESERT NEWS", std::string(76, '-'),
                                        std::string(79, 'X'), std::string(21, 'X')}));
    game.write("SANDMYRE.NEW", text_records_file_text(landmine_news(
                                   "12-19-2026", "A RATHER LONG ALIAS", "ANOTHER LONG ALIAS")));
    const std::string ansi = run_sandtool(game, {"news", "--format", "ansi"}).output;
    EXPECT_THAT(ansi, HasSubstr("\x1b[1;37;40m12-19-2026  A RATHER"));
}

TEST(News, AFileOfAnySizeIsListedInTheMemoryOfARecordAndAPiece) {
    ToolDirectory game;
    // One event stands before the hole and one after it, so --last 1 has to give the second and
    // leave out the first.
    write_news_around_a_hole(game, text_records_file_text(landmine_news("12-19-2026", "A", "B")),
                             text_records_file_text(fight_news("12-22-2026", "C", "D")));
    for (const char* format : {"ascii", "html", "json"}) {
        SCOPED_TRACE(format);
        FaultyFileSystem seam;
        const CommandRun run =
            run_sandtool(game, {"news", "--last", "1", "--format", format}, "", false, seam);
        ASSERT_EQ(run.status, 0) << run.errors;
        // The date is looked for apart from the names because HTML puts a tag between them.
        EXPECT_THAT(run.output, HasSubstr(" C fought D !!"));
        EXPECT_THAT(run.output, HasSubstr("12-22-2026"));
        EXPECT_THAT(run.output, Not(HasSubstr("A WAS BLOWN UP")));
        EXPECT_TRUE(read_a_piece_at_a_time(seam, "SANDMYRE.NEW"));
    }
}

TEST(News, HtmlListsTheEventsEscapedEachDateKeptOnOneLine) {
    ToolDirectory game;
    game.write("SANDMYRE.NEW", text_records_file_text(fight_news("12-22-2026", "<A>", "B&C")));
    const std::string page = run_sandtool(game, {"news", "--format", "html"}).output;
    EXPECT_THAT(page, HasSubstr("<h2>DESERT NEWS</h2>"));
    // The fight's first record has colour code 12, which becomes the class red. The date has a
    // span of its own for the nowrap rule checked below.
    EXPECT_THAT(page, HasSubstr("<li><p class=\"red\"><span class=\"date\">12-22-2026</span> "
                                "&lt;A&gt; fought B&amp;C !!</p></li>"));
    EXPECT_THAT(page, HasSubstr(".date { white-space: nowrap; }"));
}

// The page names the BBS the sysop gives, or the one of the door configuration he names; the
// other formats have no place for it.
TEST(WebPages, NameTheBbsGivenOrThatOfTheDoorConfiguration) {
    ToolDirectory game;
    game.write("USER.DAT", three_soldiers());
    // The first line is the name the page takes. The file is written as DOOR.CFG and asked for as
    // door.cfg, so the case of letters must not matter.
    game.write("DOOR.CFG", "The Oasis <BBS>\r\nx\r\ny\r\nDOOR.SYS\r\n2400\r\n100\r\n45\r\n");
    const std::string named =
        run_sandtool(game, {"scores", "--format", "html", "--bbs", "Caf\u00e9 & Co"}).output;
    EXPECT_THAT(named, HasSubstr("<h1>SAND-MYRES!</h1>\n<p class=\"board\">at Caf\u00e9 &amp; Co"
                                 "</p>\n<h2>SAND-MYRE STATISTICS</h2>"));
    EXPECT_THAT(named, HasSubstr("<title>SAND-MYRES! SAND-MYRE STATISTICS - Caf\u00e9 &amp; Co"
                                 "</title>"));
    const std::string configured =
        run_sandtool(game, {"news", "--format", "html", "--config", "door.cfg"}).output;
    EXPECT_THAT(configured, HasSubstr("<p class=\"board\">at The Oasis &lt;BBS&gt;</p>"));
    EXPECT_THAT(run_sandtool(game, {"scores", "--format", "html"}).output,
                Not(HasSubstr("class=\"board\"")));
    // Three refusals: --bbs without HTML, --config with JSON, and both at once with HTML, where
    // two names would compete. Each is a wrong command line, so the status is 2.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"scores", "--bbs", "X"},
             {"messages", "--format", "json", "--config", "DOOR.CFG"},
             {"scores", "--format", "html", "--bbs", "X", "--config", "DOOR.CFG"}}) {
        const CommandRun run = run_sandtool(game, words);
        EXPECT_EQ(run.status, 2) << words.back();
        EXPECT_THAT(run.errors, HasSubstr("--bbs and --config")) << words.back();
    }
    const CommandRun missing =
        run_sandtool(game, {"scores", "--format", "html", "--config", "NODE9.CFG"});
    // A configuration that is not there is an error of the run, status 1, and the message names
    // the file.
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.errors, HasSubstr("NODE9.CFG: No such file or directory"));
}

TEST(News, NoFileYetIsNoNews) {
    ToolDirectory game;
    const CommandRun run = run_sandtool(game, {"news", "--format", "json"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // A missing file gives an empty list and status 0, so a reader of the JSON needs no special
    // case for it.
    EXPECT_EQ(run.output, "[]\n");
}

TEST(Messages, LastTakesWholePostings) {
    ToolDirectory game;
    // The last two lines of the first posting copy the look of a head. Taken for one, they would
    // make a third posting and shorten the first below five records.
    std::vector<TextFileRecord> records =
        posting_records({"ALL", "12-20-2026", "ALPHA", "TO: FAKE                      12-21-2026",
                         "FROM: : NOBODY"});
    const std::vector<TextFileRecord> second =
        posting_records({"ALPHA", "12-21-2026", "BRAVO", "SEE YOU", ""});
    records.insert(records.end(), second.begin(), second.end());
    game.write("MAIL.TXT", text_records_file_text(records));
    const JsonValue all = read_json(run_sandtool(game, {"messages", "--format", "json"}).output);
    // Lines typed to look like a posting's head stay inside the posting they belong to.
    ASSERT_EQ(all.array.size(), 2u);
    EXPECT_EQ(all[0]["date"].string, "12-20-2026");
    EXPECT_EQ(all[0]["records"].array.size(), 5u);
    const JsonValue last =
        read_json(run_sandtool(game, {"messages", "--last", "1", "--format", "json"}).output);
    ASSERT_EQ(last.array.size(), 1u);
    EXPECT_EQ(last[0]["records"][1]["text"].string, "FROM: : BRAVO");
    EXPECT_EQ(last[0]["records"][4]["text"].string, " ");
    EXPECT_THAT(run_sandtool(game, {"messages", "--last", "1"}).output,
                HasSubstr("SAND-MYRES! PUBLIC MESSAGE POSTINGS"));
}

}  // namespace
}  // namespace sandmyre::testing
