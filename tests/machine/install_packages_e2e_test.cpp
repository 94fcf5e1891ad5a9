// .ci/install-packages, which make test and .ci/run install their Debian packages with, run on a
// machine of stand-ins: dpkg-query answers from a list of installed packages, apt-get and sudo
// write down how they were called, and `id` says who runs the script. Nothing but the stand-ins
// and the few programs the script needs are on its search path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const fs::path source_dir = SANDMYRE_SOURCE_DIR;

// The list the cases install from: two commands, and a package two of them share.
constexpr std::string_view test_list =
    "# package  commands  what for\n"
    "alpha      build     the compiler\n"
    "\n"
    "beta       test      a test's program\n"
    "gamma      test,lint a program two commands need\n"
    "delta      lint      the layout\n";

enum class Sudo {
    none,            // no sudo on the machine
    without_asking,  // sudo runs anything without a password
    asks,            // sudo would ask for a password
};

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// program can be started from it or read it. An existing file is replaced.
void write_file(const fs::path& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened reads as empty text.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The newline that ends the text adds no empty line, and empty text gives no lines at all, so an
// untouched calls file compares equal to an empty list. Empty lines in the middle are kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

void write_program(const fs::path& path, std::string_view body) {
    write_file(path, "#!/usr/bin/env bash\n" + std::string(body));
    fs::permissions(path, fs::perms::owner_all);
}

// The machine: the script and its list in ci/, the stand-ins in bin/, their state in state/.
class StandInMachine {
  public:
    StandInMachine(const std::set<std::string>& installed, int user, Sudo sudo,
                   std::string_view list = test_list) {
        for (const fs::path& folder : {ci(), bin(), state()}) {
            fs::create_directories(folder);
        }
        // The script is copied so that the packages file beside it is the one written on the next
        // line, and a case can supply its own list.
        fs::copy_file(source_dir / ".ci/install-packages", ci() / "install-packages");
        write_file(ci() / "packages", list);
        std::string installed_lines;
        for (const std::string& name : installed) {
            installed_lines += name + "\n";
        }
        write_file(state() / "installed", installed_lines);
        write_file(state() / "calls", "");
        for (const char* program : {"bash", "env", "grep", "dirname", "cat", "true"}) {
            const std::optional<fs::path> found = program_on_path(program);
            if (!found) {
                throw std::runtime_error(std::string("no ") + program + " on the search path");
            }
            fs::create_symlink(*found, bin() / program);
        }
        // Prints the same number whatever it is asked; 0 makes the script believe the superuser
        // runs it.
        write_program(bin() / "id", "echo " + std::to_string(user) + "\n");
        // ${!#} is the last argument, taken as the package name whatever options come before it.
        // grep -x matches whole lines, so an installed "alphabet" would not count as "alpha", and
        // -- keeps a name with a leading dash from being read as an option. An absent package
        // gives status 1 and no output.
        write_program(bin() / "dpkg-query",
                      "grep -qx -- \"${!#}\" \"$STAND_IN_STATE/installed\" || exit 1\n"
                      "printf 'install ok installed'\n");
        // The call is written down before the failure check, so a failing apt-get still leaves its
        // line. A successful install appends every argument that is neither "install" nor an
        // option to the installed list, where a later dpkg-query finds it; update changes nothing.
        write_program(bin() / "apt-get",
                      "echo \"apt-get $*\" >> \"$STAND_IN_STATE/calls\"\n"
                      "[ -e \"$STAND_IN_STATE/apt-get-fails\" ] && exit 100\n"
                      "if [ \"$1\" = install ]; then\n"
                      "    for name in \"$@\"; do\n"
                      "        case $name in install | -*) ;;\n"
                      "            *) echo \"$name\" >> \"$STAND_IN_STATE/installed\" ;; esac\n"
                      "    done\n"
                      "fi\n");
        // With Sudo::none no file is written, so looking for sudo finds nothing. Otherwise the
        // call is logged with its options, and -n either fails, as when a password is needed, or
        // is dropped. The rest is then executed in sudo's place, so its exit status comes back
        // unchanged and an apt-get run this way logs a second line of its own.
        if (sudo != Sudo::none) {
            write_program(bin() / "sudo",
                          "echo \"sudo $*\" >> \"$STAND_IN_STATE/calls\"\n"
                          "if [ \"$1\" = -n ]; then\n" +
                              std::string(sudo == Sudo::asks ? "    exit 1\n" : "    shift\n") +
                              "fi\n"
                              "exec \"$@\"\n");
        }
    }

    ProgramRun install(const std::vector<std::string>& commands) const {
        return run_program(ci() / "install-packages", commands, directory_.path(),
                           {{"PATH", bin().string()}, {"STAND_IN_STATE", state().string()}});
    }
    // Only the presence of this file counts. From then on each apt-get call, update included,
    // exits with 100.
    void make_apt_get_fail() const { write_file(state() / "apt-get-fails", ""); }
    std::vector<std::string> calls() const { return lines_of(read_file(state() / "calls")); }
    std::vector<std::string> installed() const {
        return lines_of(read_file(state() / "installed"));
    }

  private:
    fs::path ci() const { return directory_.path() / "ci"; }
    fs::path bin() const { return directory_.path() / "bin"; }
    fs::path state() const { return directory_.path() / "state"; }
    TemporaryDirectory directory_;
};

struct InstallCase {
    const char* name;
    std::set<std::string> installed;
    int user;
    Sudo sudo;
    std::vector<std::string> commands;
    int status;
    std::vector<std::string> calls;  // apt-get's and sudo's, in order
    // Looked for anywhere in standard error, so it may be part of a line or include the newlines
    // around one. Left empty, it demands that nothing was written there.
    std::string told;                // a line of standard error
};

const std::string update = "env DEBIAN_FRONTEND=noninteractive apt-get update -q";
const std::string install_start =
    "env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ";

class InstallPackages : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallPackages, InstallsWhatTheCommandsLackOrSaysHow) {
    const InstallCase& given = GetParam();
    const StandInMachine machine(given.installed, given.user, given.sudo);
    const ProgramRun run = machine.install(given.commands);
    EXPECT_EQ(run.status, given.status) << run.errors;
    // Compares the whole list in order, so an extra call, a missing one or an install before the
    // update fails the case.
    EXPECT_EQ(machine.calls(), given.calls);
    if (given.told.empty()) {
        EXPECT_THAT(run.errors, IsEmpty());
    } else {
        EXPECT_THAT(run.errors, HasSubstr(given.told));
    }
}

// Laid out by hand: clang-format 14 gives every field of a case a line of its own once the case
// holds a braced list.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Machines, InstallPackages,
    ::testing::Values(
        InstallCase{"NothingMissingSaysNothing", {"alpha", "beta", "gamma"}, 1000, Sudo::none,
                    {"build", "test"}, 0, {}, ""},
        InstallCase{"TheSuperuserInstallsWhatIsMissing", {"beta"}, 0, Sudo::none,
                    {"build", "test"}, 0,
                    {"apt-get update -q",
                     "apt-get install -y -q --no-install-recommends alpha gamma"},
                    "this machine lacks the Debian packages alpha gamma"},
        InstallCase{"APackageTwoCommandsNeedIsInstalledOnce", {}, 0, Sudo::none,
                    {"test", "lint"}, 0,
                    {"apt-get update -q",
                     "apt-get install -y -q --no-install-recommends beta gamma delta"},
                    "lacks the Debian packages beta gamma delta"},
        InstallCase{"AUserInstallsThroughSudo", {"alpha", "beta"}, 1000, Sudo::without_asking,
                    {"test"}, 0,
                    {"sudo -n true", "sudo " + update, "apt-get update -q",
                     "sudo " + install_start + "gamma",
                     "apt-get install -y -q --no-install-recommends gamma"},
                    "Installing them: sudo apt-get install -y --no-install-recommends gamma"},
        InstallCase{"AUserWithoutSudoIsToldTheLineToRun", {"alpha"}, 1000, Sudo::none,
                    {"test"}, 1, {},
                    "\n    apt-get install -y --no-install-recommends beta gamma\n"},
        InstallCase{"ASudoThatAsksWithNoTerminalToAnswerItStopsToo", {"alpha"}, 1000, Sudo::asks,
                    {"test"}, 1, {"sudo -n true"},
                    "\n    apt-get install -y --no-install-recommends beta gamma\n"},
        InstallCase{"ACommandTheListDoesNotKnowIsRefused", {}, 0, Sudo::none, {"tset"}, 2, {},
                    "no command \"tset\""}),
    [](const auto& test_case) { return std::string(test_case.param.name); });
// clang-format on

TEST(InstallPackagesFailing, AnAptGetThatFailsIsSeenAndTheLineToRunShown) {
    // Nothing is installed and the user is 0, so "build" lacks just alpha and no sudo is involved.
    const StandInMachine machine({}, 0, Sudo::none);
    machine.make_apt_get_fail();
    const ProgramRun run = machine.install({"build"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("apt-get could not install alpha"));
    EXPECT_THAT(run.errors, HasSubstr("\n    apt-get install -y --no-install-recommends alpha\n"));
}

TEST(InstallPackagesFailing, AListLineThatIsNoPackageNameReachesNothing) {
    // Columns are split at blanks, so ${IFS} is used to name a blank without ending the field. The
    // first two would run touch if a shell evaluated them, "-o" would reach apt-get as an option,
    // and the last has its bad text in the commands column.
    for (const std::string_view hostile :
         {"alpha;touch${IFS}x  build\n", "$(touch${IFS}x)  build\n", "-o  build\n",
          "alpha  build;rm\n"}) {
        const StandInMachine machine({}, 0, Sudo::none, hostile);
        const ProgramRun run = machine.install({"build"});
        EXPECT_EQ(run.status, 1) << hostile;
        EXPECT_THAT(run.errors, HasSubstr("is no Debian package name")) << hostile;
        // The refusal has to come before any apt-get call, update included.
        EXPECT_THAT(machine.calls(), IsEmpty()) << hostile;
        EXPECT_THAT(machine.installed(), IsEmpty()) << hostile;
    }
}

// The committed list: every line a package and its commands, and CI installs every command's.
TEST(PackageList, CiInstallsTheCommandsOfEveryLine) {
    // A set, because several packages may name the same command.
    std::set<std::string> commands;
    for (const std::string& line : lines_of(read_file(source_dir / ".ci/packages"))) {
        std::istringstream fields(line);
        std::string name;
        std::string needed_by;
        // A blank line has no first word and is skipped here together with the comments.
        if (!(fields >> name) || name.starts_with('#')) {
            continue;
        }
        ASSERT_TRUE(fields >> needed_by) << line;
        // "test,lint" becomes the two commands test and lint.
        std::istringstream each(needed_by);
        for (std::string command; std::getline(each, command, ',');) {
            commands.insert(command);
        }
    }
    // With no commands the loop at the end would check nothing and pass.
    ASSERT_THAT(commands, Not(IsEmpty()));
    std::string ci_line;
    for (const std::string& line : lines_of(read_file(source_dir / ".ci/run"))) {
        if (line.starts_with(".ci/install-packages ")) {
            // The added blank lets the last command on the line match too. Commands are searched
            // for with a blank on both sides, so "test" is not found inside "tests". If no line
            // starts with the script's name, ci_line stays empty and every command fails.
            ci_line = line + " ";
        }
    }
    for (const std::string& command : commands) {
        EXPECT_THAT(ci_line, HasSubstr(" " + command + " ")) << ".ci/run installs no " << command;
    }
}

}  // namespace
}  // namespace sandmyre::testing
