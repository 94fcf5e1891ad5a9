// The scores page in a real browser: Debian's chromium, headless, shows every soldier of the roster
// in the page it renders, and takes a screenshot of it at a phone's width and at a desktop's. The
// screenshots are kept as test artefacts in the build tree, in test-artefacts/scores-page/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/cp437.h"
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

}  // namespace
}  // namespace sandmyre::testing
