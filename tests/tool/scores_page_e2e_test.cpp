// The web pages in a real browser: Debian's chromium, headless, shows every soldier of the roster
// in the scores page it renders, and takes a screenshot of it at a phone's width and at a
// desktop's; at a phone's width it lays out the messages page without breaking a date in two.
// The screenshots are kept as test artefacts in the build tree, in test-artefacts/scores-page/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/cp437.h"
#include "records/text_records.h"
#include "tests/support/pty_program.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path artefacts = SANDMYRE_TEST_ARTEFACTS;

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

struct BrowserRun {
    int status = -1;
    std::string output;
};

// Chromium without a network, a profile of its own and nothing it would fetch or sync; its own
// sandbox cannot run as root, so only then it goes without.
BrowserRun run_chromium(const std::filesystem::path& chromium, const TemporaryDirectory& profile,
                        const std::vector<std::string>& more) {
    std::vector<std::string> words = {chromium.string(),
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + profile.path().string()};
    if (geteuid() == 0) {
        words.push_back("--no-sandbox");
    }
    words.insert(words.end(), more.begin(), more.end());
    std::string command = "timeout 90";
    for (const std::string& word : words) {
        command += " " + quoted(word);
    }
    BrowserRun run;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, got);
    }
    run.status = pclose(pipe);
    return run;
}

// A text as the browser serializes the DOM's text: in UTF-8, with only &, < and > escaped.
std::string serialized_text(const std::string& cp437_text) {
    std::string text;
    for (char c : cp437_text_to_utf8(cp437_text)) {
        text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return text;
}

// The width of a PNG picture, from its header; 0 when the file is no PNG.
unsigned png_width(const std::filesystem::path& file) {
    std::ifstream png(file, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    if (!png || std::string_view(reinterpret_cast<char*>(header + 1), 3) != "PNG") {
        return 0;
    }
    return (unsigned{header[16]} << 24) | (unsigned{header[17]} << 16) |
           (unsigned{header[18]} << 8) | unsigned{header[19]};
}

TEST(ScoresPageInABrowser, ShowsEverySoldierAtAPhonesWidthAndADesktops) {
    const std::optional<std::filesystem::path> chromium = program_on_path("chromium");
    ASSERT_TRUE(chromium) << "chromium is not installed (Debian package chromium; .ci/run "
                             "installs it)";
    ToolDirectory game;
    std::vector<std::string> aliases = {"DUSTY", "Sand <Viper> & Co", "M\x81LLER", "O'HARA"};
    for (int soldier = 1; soldier <= 20; ++soldier) {
        aliases.push_back("TROOPER " + std::to_string(soldier));
    }
    std::string roster;
    for (std::size_t at = 0; at < aliases.size(); ++at) {
        roster += soldier_line(aliases[at], " " + std::to_string(1000 * (at + 1)));
    }
    game.write("USER.DAT", roster);
    const std::filesystem::path page = game.path() / "scores.html";
    const CommandRun made =
        run_sandtool(game, {"scores", "--format", "html", "--output", page.string()});
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string url = "file://" + page.string();

    TemporaryDirectory profile;
    const BrowserRun dom = run_chromium(*chromium, profile, {"--dump-dom", url});
    ASSERT_EQ(dom.status, 0) << dom.output;
    for (const std::string& alias : aliases) {
        EXPECT_THAT(dom.output,
                    HasSubstr("<td data-label=\"Soldier\">" + serialized_text(alias) + "</td>"))
            << alias;
    }

    std::filesystem::create_directories(artefacts);
    for (const auto& [name, width, height] :
         {std::tuple{"phone", 390u, 844u}, std::tuple{"desktop", 1280u, 800u}}) {
        const std::filesystem::path shot = artefacts / (std::string(name) + ".png");
        std::filesystem::remove(shot);
        TemporaryDirectory fresh_profile;
        const BrowserRun screenshot =
            run_chromium(*chromium, fresh_profile,
                         {"--window-size=" + std::to_string(width) + "," + std::to_string(height),
                          "--hide-scrollbars", "--screenshot=" + shot.string(), url});
        EXPECT_EQ(screenshot.status, 0) << name << ": " << screenshot.output;
        EXPECT_EQ(png_width(shot), width) << name;
    }
}

// Added to a page for the test alone: once the page is laid out, its <body> tells how many dates
// (MM-DD-YYYY) its events hold and on how many of them a line ends, by the lines their text
// takes.
constexpr std::string_view date_measure = R"(<script>
addEventListener("load", () => {
  let dates = 0, broken = 0;
  for (const p of document.querySelectorAll("ol.events p")) {
    const nodes = [];
    const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) nodes.push(node);
    // The text node a character is in: its start, or its end after the last character.
    const at = (offset, end) => {
      for (const node of nodes) {
        if (offset < node.length || (end && offset === node.length)) return [node, offset];
        offset -= node.length;
      }
    };
    for (const found of p.textContent.matchAll(/\d\d-\d\d-\d\d\d\d/g)) {
      const range = document.createRange();
      range.setStart(...at(found.index, false));
      range.setEnd(...at(found.index + found[0].length, true));
      const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
      dates += 1;
      broken += lines.size > 1 ? 1 : 0;
    }
  }
  document.body.setAttribute("data-dates", dates + " dates, " + broken + " broken");
});
</script>)";

TEST(MessagesPageInABrowser, KeepsEachDateOnOneLineAtAPhonesWidth) {
    const std::optional<std::filesystem::path> chromium = program_on_path("chromium");
    ASSERT_TRUE(chromium) << "chromium is not installed (Debian package chromium; .ci/run "
                             "installs it)";
    ToolDirectory game;
    game.write("USER.DAT", "");
    std::string mail;
    for (const char* recipient : {"ALL", "IRONSIDE THE GREAT", "Sand <Viper> & Co"}) {
        mail += text_records_file_text(posting_records(
            {recipient, "12-21-2026", "DUSTY", "MEET ME IN SECTOR 12 ON 12-24-2026 AT DAWN", ""}));
    }
    game.write("MAIL.TXT", mail);
    const std::filesystem::path page = game.path() / "messages.html";
    const CommandRun made =
        run_sandtool(game, {"messages", "--format", "html", "--output", page.string()});
    ASSERT_EQ(made.status, 0) << made.errors;
    std::string measured = game.read("messages.html");
    measured.insert(measured.find("</body>"), date_measure);
    game.write("measured.html", measured);

    TemporaryDirectory profile;
    const BrowserRun dom =
        run_chromium(*chromium, profile,
                     {"--window-size=390,844", "--virtual-time-budget=5000", "--dump-dom",
                      "file://" + (game.path() / "measured.html").string()});
    ASSERT_EQ(dom.status, 0) << dom.output;
    EXPECT_THAT(dom.output, HasSubstr("data-dates=\"6 dates, 0 broken\""));
}

}  // namespace
}  // namespace sandmyre::testing
