// LEAGUE.CFG: a full file read, the defaults, every setting that cannot be followed refused with
// the file and the line, and the key file's mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "league/league_config.h"
#include "platform/file_system.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// Values here differ from the defaults that HaveDefaults expects, so a setting that was ignored
// would show: silent-days is 2 against 3, and outbound-zone is 2 although the address is in zone
// 21. The comment line, the blank line and the spaces around accept-nonsecure are part of the
// input under test.
constexpr std::string_view full_settings =
    "# the league\n"
    "board ALPHA\n"
    "address 21:1/101.5\n"
    "hub HUB\n"
    "key /etc/sandmyre/alpha.key\n"
    "transport binkley\n"
    "outbound outb\n"
    "outbound-zone 2\n"
    "flavour crash\n"
    "inbound /var/spool/binkd/in\n"
    "inbound-nonsecure /var/spool/binkd/unsecure\n"
    "   accept-nonsecure   yes  \n"
    "\n"
    "silent-days 2\n"
    "dropped-days 9\n"
    "snapshot-days 3\n"
    "busy-wait 0\n";

constexpr std::string_view least_settings =
    "board ALPHA\naddress 21:1/101\nhub HUB\nkey k\ntransport directory\noutbound o\ninbound i\n";

TEST(LeagueSettings, AreReadWithPathsFromTheGameDirectory) {
    const league::LeagueConfig config =
        league::read_league_config(full_settings, "LEAGUE.CFG", "/games/sandmyre");
    EXPECT_EQ(config.board, "ALPHA");
    EXPECT_EQ(config.address, (league::FtnAddress{21, 1, 101, 5}));
    EXPECT_FALSE(config.is_hub());
    EXPECT_EQ(config.key_file, "/etc/sandmyre/alpha.key");
    EXPECT_EQ(config.key_line, 5u);
    EXPECT_EQ(config.transport, league::Transport::binkley);
    // The relative "outb" is joined to the game directory, while the absolute key and inbound
    // paths stay as written.
    EXPECT_EQ(config.outbound, "/games/sandmyre/outb");
    EXPECT_EQ(config.outbound_zone, 2);
    EXPECT_EQ(config.flavour, league::Flavour::crash);
    EXPECT_EQ(config.inbound, "/var/spool/binkd/in");
    EXPECT_EQ(config.nonsecure_inbound, std::filesystem::path("/var/spool/binkd/unsecure"));
    EXPECT_TRUE(config.accept_nonsecure);
    EXPECT_EQ(config.silent_days, 2);
    EXPECT_EQ(config.dropped_days, 9);
    EXPECT_EQ(config.snapshot_days, 3);
    // Zero is the lowest value busy-wait takes, so it must be kept and not replaced by the default
    // of 10.
    EXPECT_EQ(config.busy_wait_seconds, 0);
}

TEST(LeagueSettings, HaveDefaults) {
    const league::LeagueConfig config =
        league::read_league_config(least_settings, "LEAGUE.CFG", "/g");
    // Without an outbound-zone line the zone comes from the board's own address, 21:1/101.
    EXPECT_EQ(config.outbound_zone, 21);
    EXPECT_EQ(config.flavour, league::Flavour::normal);
    EXPECT_FALSE(config.accept_nonsecure);
    EXPECT_EQ(config.silent_days, 3);
    EXPECT_EQ(config.dropped_days, 14);
    EXPECT_EQ(config.snapshot_days, 7);
    EXPECT_EQ(config.busy_wait_seconds, 10);
}

struct BadSetting {
    // Becomes the end of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    std::string settings;
    // Compared whole, so a change of wording or of line number in the reader fails the case.
    const char* message;
};

// Builds a variant of least_settings. With one argument the line is appended and must bring its
// own newline; with two, the first match of instead_of is replaced, which keeps the line numbers
// unless a newline goes with it. An empty line with "inbound i\n" removes that setting altogether.
std::string with(std::string_view line, std::string_view instead_of = "") {
    std::string settings(least_settings);
    if (!instead_of.empty()) {
        // instead_of must occur in least_settings: otherwise find gives npos and replace throws
        // std::out_of_range.
        settings.replace(settings.find(instead_of), instead_of.size(), line);
    } else {
        settings += line;
    }
    return settings;
}

class BadSettingIsRefused : public ::testing::TestWithParam<BadSetting> {};

TEST_P(BadSettingIsRefused, NamingTheFileAndTheLine) {
    try {
        league::read_league_config(GetParam().settings, "LEAGUE.CFG", "/g");
        // Reached only when the bad settings were read without an exception.
        ADD_FAILURE() << "read: " << GetParam().settings;
    } catch (const league::LeagueError& error) {
        EXPECT_EQ(error.message, GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingIsRefused,
    ::testing::Values(
        BadSetting{"UnknownSetting", with("colour blue\n"), "LEAGUE.CFG:8: no setting 'colour'"},
        BadSetting{"SetTwice", with("board BRAVO\n"),
                   "LEAGUE.CFG:8: 'board' is set twice (first on line 1)"},
        BadSetting{"NoValue", with("hub\n"), "LEAGUE.CFG:8: 'hub' wants a value"},
        BadSetting{"TagInSmallLetters", with("board alpha", "board ALPHA"),
                   "LEAGUE.CFG:1: a board's tag is 1 to 8 capital letters and digits, not "
                   "'alpha'"},
        BadSetting{"AddressWithoutNode", with("address 21:1", "address 21:1/101"),
                   "LEAGUE.CFG:2: an address is zone:net/node or zone:net/node.point, not "
                   "'21:1'"},
        BadSetting{"ZoneZero", with("address 0:1/101", "address 21:1/101"),
                   "LEAGUE.CFG:2: an address is zone:net/node or zone:net/node.point, not "
                   "'0:1/101'"},
        BadSetting{"UnknownTransport", with("transport ftp", "transport directory"),
                   "LEAGUE.CFG:5: transport is binkley, filebox or directory, not 'ftp'"},
        BadSetting{"UnknownFlavour", with("flavour direct\n"),
                   "LEAGUE.CFG:8: flavour is normal, crash or hold, not 'direct'"},
        BadSetting{"SilentDaysZero", with("silent-days 0\n"),
                   "LEAGUE.CFG:8: silent-days is a whole number from 1 to 3650, not '0'"},
        BadSetting{"BusyWaitWithUnit", with("busy-wait 2s\n"),
                   "LEAGUE.CFG:8: busy-wait is a whole number from 0 to 600, not '2s'"},
        BadSetting{"DroppedNotAfterSilent", with("silent-days 9\ndropped-days 9\n"),
                   "LEAGUE.CFG:9: dropped-days must be more than silent-days"},
        BadSetting{"NonSecureWithoutItsInbound", with("accept-nonsecure yes\n"),
                   "LEAGUE.CFG:8: accept-nonsecure yes wants an inbound-nonsecure line"},
        BadSetting{"InboundMissing", with("", "inbound i\n"),
                   "LEAGUE.CFG: no 'inbound' line; it is needed"},
        BadSetting{"EmptyFile", "", "LEAGUE.CFG: no 'board' line; it is needed"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LeagueSettings, TheKeyFileIsItsOwnersAlone) {
    TemporaryDirectory directory;
    const std::filesystem::path key = directory.path() / "board.key";
    // The temporary stream closes at the end of the statement, so the file exists before chmod.
    std::ofstream(key) << "key";
    league::LeagueConfig config =
        league::read_league_config(least_settings, "LEAGUE.CFG", directory.path());
    // Only the path is replaced; key_line is still 4 from least_settings, hence the "LEAGUE.CFG:4"
    // expected below.
    config.key_file = key;
    for (const mode_t mode : {0600, 0400}) {
        ASSERT_EQ(chmod(key.c_str(), mode), 0);
        EXPECT_NO_THROW(league::check_key_file_mode(posix_file_system(), config)) << mode;
    }
    // Read permission for the group alone (0640), for others alone (0604) and for both (0666) must
    // each be refused. A failure prints the mode in decimal, so 0640 shows as 416.
    for (const mode_t mode : {0640, 0604, 0666}) {
        ASSERT_EQ(chmod(key.c_str(), mode), 0);
        try {
            league::check_key_file_mode(posix_file_system(), config);
            ADD_FAILURE() << "mode " << mode << " taken";
        } catch (const league::LeagueError& error) {
            EXPECT_THAT(error.message, HasSubstr("LEAGUE.CFG:4: the key file "));
            EXPECT_THAT(error.message, HasSubstr("may be read by others"));
            EXPECT_THAT(error.message, HasSubstr("chmod 600"));
        }
    }
    // A key file that does not exist is a LeagueError too, not a pass.
    config.key_file = directory.path() / "missing.key";
    EXPECT_THROW(league::check_key_file_mode(posix_file_system(), config), league::LeagueError);
}

}  // namespace
}  // namespace sandmyre::testing
