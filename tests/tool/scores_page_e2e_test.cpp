// The web pages in a real browser: Debian's chromium, headless, shows every soldier of the roster
// in the scores page it renders, and at a phone's width and at a desktop's that page does not
// scroll sideways and every soldier's name stands whole in it; at a phone's width it lays out the
// messages page without breaking a date in two, nor sideways scroll. Screenshots of the scores page
// at both widths are kept for a reader's eyes as test artefacts in the build tree, in
// test-artefacts/scores-page/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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

// A page shown in a frame of a given size, as a phone's or a desktop's browser would show it:
// a probe page beside it holds the frame and, once the page inside has loaded, writes on its own
// root element the frame's width as the page sees it, the page's own width (more when it scrolls
// sideways), and the numbers `measure` returns, the body of a JavaScript function of `view`, the
// frame's window. (Headless chromium's window is never narrower than 500 pixels; a frame is.)
std::filesystem::path frame_probe(const std::filesystem::path& page, unsigned width,
                                  unsigned height, std::string_view measure) {
    std::filesystem::path probe = page.parent_path() / ("frame-" + std::to_string(width) + ".html");
    std::ofstream(probe) << R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body style="margin:0">
<iframe id="page" src=")" << page.filename().string()
                         << R"(" style="border:0;width:)" << width << "px;height:" << height
                         << R"(px"></iframe>
<script>
document.getElementById("page").addEventListener("load", function () {
  const measure = function (view) {)"
                         << measure << R"(};
  const view = this.contentWindow;
  document.documentElement.dataset.measured =
      [view.innerWidth, view.document.documentElement.scrollWidth, ...measure(view)].join(" ");
});
</script>
</body></html>
)";
    return probe;
}

// What the probe wrote, from the DOM chromium dumped.
struct FrameMeasure {
    BrowserRun run;
    bool written = false;
    unsigned frame = 0;
    unsigned page = 0;
    std::vector<unsigned> numbers;
};

FrameMeasure measured_in_frame(const std::filesystem::path& chromium,
                               const std::filesystem::path& page, unsigned width, unsigned height,
                               std::string_view measure) {
    TemporaryDirectory profile;
    FrameMeasure measured;
    measured.run = run_chromium(chromium, profile,
                                {"--allow-file-access-from-files", "--dump-dom",
                                 "file://" + frame_probe(page, width, height, measure).string()});
    const std::string mark = "data-measured=\"";
    const std::size_t at = measured.run.output.find(mark);
    if (at == std::string::npos) {
        return measured;
    }
    const std::size_t from = at + mark.size();
    std::istringstream text(
        measured.run.output.substr(from, measured.run.output.find('"', from) - from));
    text >> measured.frame >> measured.page;
    for (unsigned number = 0; text >> number;) {
        measured.numbers.push_back(number);
    }
    measured.written = text.eof();
    return measured;
}

// The probe ran and measured the page in a frame of that width.
::testing::AssertionResult measured_at(const FrameMeasure& measured, unsigned width) {
    if (measured.run.status != 0) {
        return ::testing::AssertionFailure() << "chromium failed: " << measured.run.output;
    }
    if (!measured.written) {
        return ::testing::AssertionFailure() << "nothing measured\n" << measured.run.output;
    }
    if (measured.frame != width) {
        return ::testing::AssertionFailure() << "a frame of " << measured.frame << " pixels";
    }
    return ::testing::AssertionSuccess();
}

// How the scores page lays out in its frame: its soldiers' cells, and how many of those stand
// whole inside the frame, neither hidden nor cut.
constexpr std::string_view scores_layout = R"(
    const page = view.document;
    const soldiers = page.querySelectorAll('td[data-label="Soldier"]');
    let whole = 0;
    for (const cell of soldiers) {
      const box = cell.getBoundingClientRect();
      if (box.width > 0 && box.height > 0 && box.left >= 0 && box.right <= view.innerWidth &&
          cell.scrollWidth <= cell.clientWidth &&
          view.getComputedStyle(cell).visibility === "visible") {
        whole += 1;
      }
    }
    return [soldiers.length, whole];
)";

TEST(ScoresPageInABrowser, ShowsEverySoldierWholeAtAPhonesWidthAndADesktops) {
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
        const FrameMeasure layout =
            measured_in_frame(*chromium, page, width, height, scores_layout);
        ASSERT_TRUE(measured_at(layout, width)) << name;
        EXPECT_LE(layout.page, width) << name << ": the page scrolls sideways";
        ASSERT_EQ(layout.numbers.size(), 2U) << name;
        EXPECT_EQ(layout.numbers[0], aliases.size()) << name;
        EXPECT_EQ(layout.numbers[1], aliases.size()) << name << ": soldiers hidden or cut";

        const std::filesystem::path shot = artefacts / (std::string(name) + ".png");
        std::filesystem::remove(shot);
        TemporaryDirectory fresh_profile;
        const BrowserRun screenshot =
            run_chromium(*chromium, fresh_profile,
                         {"--window-size=" + std::to_string(width) + "," + std::to_string(height),
                          "--hide-scrollbars", "--screenshot=" + shot.string(), url});
        EXPECT_EQ(screenshot.status, 0) << name << ": " << screenshot.output;
    }
}

// The messages page in its frame: how many dates (MM-DD-YYYY) its events hold and on how many of
// them a line ends, by the lines their text takes.
constexpr std::string_view messages_layout = R"(
    const page = view.document;
    let dates = 0, broken = 0;
    for (const p of page.querySelectorAll("ol.events p")) {
      const nodes = [];
      const walker = page.createTreeWalker(p, view.NodeFilter.SHOW_TEXT);
      for (let node; (node = walker.nextNode());) nodes.push(node);
      // The text node a character is in: its start, or its end after the last character.
      const at = (offset, end) => {
        for (const node of nodes) {
          if (offset < node.length || (end && offset === node.length)) return [node, offset];
          offset -= node.length;
        }
      };
      for (const found of p.textContent.matchAll(/\d\d-\d\d-\d\d\d\d/g)) {
        const range = page.createRange();
        range.setStart(...at(found.index, false));
        range.setEnd(...at(found.index + found[0].length, true));
        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
        dates += 1;
        broken += lines.size > 1 ? 1 : 0;
      }
    }
    return [dates, broken];
)";

TEST(MessagesPageInABrowser, FitsAPhonesWidthWithEachDateOnOneLine) {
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
    const FrameMeasure layout = measured_in_frame(*chromium, page, 390, 844, messages_layout);
    ASSERT_TRUE(measured_at(layout, 390));
    EXPECT_LE(layout.page, 390U) << "the page scrolls sideways";
    ASSERT_EQ(layout.numbers.size(), 2U);
    EXPECT_EQ(layout.numbers[0], 6U) << "dates on the page";
    EXPECT_EQ(layout.numbers[1], 0U) << "dates broken over two lines";
}

}  // namespace
}  // namespace sandmyre::testing
