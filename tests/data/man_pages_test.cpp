// The manual pages format without a single warning from groff, when groff is at hand.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace sandmyre {
namespace {

// Runs each manual page through groff in a shell and collects what it prints together with its
// exit status. The test for a page passes only when groff printed nothing and ended normally with
// status 0. A pipe that could not be opened leaves the status at -1, which does not count as a
// normal exit.
struct Formatted {
    std::string output;
    int status = -1;
};

Formatted format_with_groff(const std::filesystem::path& page) {
    // -ww turns on every warning and -z drops the formatted page, so that only complaints are
    // left; 2>&1 brings them from standard error into the pipe.
    const std::string command =
        std::string("'") + SANDMYRE_GROFF + "' -man -ww -z '" + page.string() + "' 2>&1";
    Formatted formatted;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return formatted;
    }
    char buffer[512];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        formatted.output.append(buffer, count);
    }
    formatted.status = pclose(pipe);
    return formatted;
}

class ManPage : public testing::TestWithParam<const char*> {};

TEST_P(ManPage, FormatsWithoutWarnings) {
    ASSERT_FALSE(std::string(SANDMYRE_GROFF).empty())
        << "groff was not found when the build was configured (Debian's groff-base)";
    const std::filesystem::path page = std::filesystem::path(SANDMYRE_MAN_DIR) / GetParam();
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;
    const Formatted formatted = format_with_groff(page);
    EXPECT_EQ(formatted.output, "");
    ASSERT_TRUE(WIFEXITED(formatted.status));
    EXPECT_EQ(WEXITSTATUS(formatted.status), 0);
}

std::string page_name(const testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    // Test names may not hold a dot, so sandmyre.6 becomes sandmyre_6.
    name[name.find('.')] = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllPages, ManPage,
                         testing::Values("sandmyre.6", "sandinit.6", "sandtool.8"), page_name);

}  // namespace
}  // namespace sandmyre
