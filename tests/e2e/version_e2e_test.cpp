// Each of the three programs tells its version, and touches nothing to do so.
#include <gtest/gtest.h>

#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

TEST(Versions, EachProgramTellsItsOwnOnStandardOutput) {
    const std::pair<const char*, const char*> programs[] = {
        {SANDMYRE_PROGRAM, "sandmyre"},
        {SANDTOOL_PROGRAM, "sandtool"},
        {SANDINIT_PROGRAM, "sandinit"},
    };
    for (const auto& [program, name] : programs) {
        TemporaryDirectory directory;
        const ProgramRun run = run_program(program, {"--version"}, directory.path());
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.output, std::string(name) + " (SAND-MYRES!) 1.0\n");
        EXPECT_EQ(run.errors, "") << name;
        EXPECT_TRUE(std::filesystem::is_empty(directory.path())) << name;
    }
}

}  // namespace
}  // namespace sandmyre::testing
