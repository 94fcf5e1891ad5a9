// sandinit, run as the sysop runs it: the game directory it lays out, the desert it generates read
// back record by record, and the cases where it must refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "records/desert.h"
#include "records/game_files.h"
#include "tests/temporary_directory.h"

namespace sandmyre {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

const std::vector<std::string> data_files(game_data_files.begin(), game_data_files.end());

// An exit code of -1 means there was none to report: the pipe could not be made, or the child did
// not end by exiting.
struct Outcome {
    int exit_code = -1;
    std::string output;  // standard output and standard error together
};

Outcome run_sandinit(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = SANDINIT_PROGRAM;
    argv.push_back(program.data());
    // execv takes pointers to writable characters, so the arguments are copied. The copies and the
    // program name own the bytes argv points to and must stay unchanged until the exec.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Both streams go into the one pipe, so a test finds a message whichever stream it was
        // printed on.
        dup2(pipe_ends[1], 1);
        dup2(pipe_ends[1], 2);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers the
        // child inherited from the test program, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent has to give up its own write end, or the read below would never see the end of
    // the output.
    close(pipe_ends[1]);
    Outcome run;
    char buffer[4096];
    ssize_t got;
    // The output is drained before the wait: a child that filled the pipe would block on its write
    // and never exit.
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> names_in(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

std::vector<SectorRecord> read_desert(const std::filesystem::path& path) {
    return decode_sectors(file_bytes(path));
}

// Road steps to every sector from `start` (or, backwards, from every sector to the nearest of the
// `starts`); -1 where no road leads.
std::vector<int> steps(const std::vector<SectorRecord>& desert, const std::vector<int>& starts,
                       bool backwards) {
    // Indexed by sector number, which starts at 1, so slot 0 stays unused here and in the
    // distances returned.
    std::vector<std::vector<int>> links(desert.size() + 1);
    for (const SectorRecord& record : desert) {
        for (int path : record.paths) {
            if (path != 0) {
                // A road from 3 to 5 puts 5 in the links of 3, or, backwards, 3 in the links of 5.
                // Searching the turned roads from a sector gives the distance of the others to it.
                backwards ? links[path].push_back(record.sector_no)
                          : links[record.sector_no].push_back(path);
            }
        }
    }
    std::vector<int> distance(desert.size() + 1, -1);
    std::deque<int> waiting;
    // All starts wait at distance 0, so the search spreads from them together and each sector gets
    // the distance of its nearest one.
    for (int start : starts) {
        distance[start] = 0;
        waiting.push_back(start);
    }
    while (!waiting.empty()) {
        const int sector = waiting.front();
        waiting.pop_front();
        for (int next : links[sector]) {
            // The -1 also marks a sector not yet visited. Sectors leave the queue in order of
            // distance, so the first arrival is by a shortest way and is never overwritten.
            if (distance[next] < 0) {
                distance[next] = distance[sector] + 1;
                waiting.push_back(next);
            }
        }
    }
    return distance;
}

// A data file's stand-in: bytes of every kind, so that a copy through a text stream would show.
std::string stand_in_for(const std::string& name) {
    // The s suffix keeps the bytes after the \0, where a plain literal would be cut short. The
    // space after \xb0 ends the escape, since the e of "end" would be read as another hex digit.
    return name + "\r\n\x1b[1;33m\0\x1a\xb0 end"s + name;
}

class SandinitTest : public ::testing::Test {
  protected:
    // Only the data directory is made here. The game directory is left for sandinit to create, or
    // for a test that wants something there beforehand.
    SandinitTest() {
        std::filesystem::create_directory(data);
        for (const std::string& name : data_files) {
            write_file(data / name, stand_in_for(name));
        }
    }

    // The directory goes first and the data option last, so {"--seed", "42"} becomes DIR --seed 42
    // --data DATA.
    Outcome lay_out(std::vector<std::string> options, const std::filesystem::path& directory) {
        options.insert(options.begin(), directory.string());
        options.insert(options.end(), {"--data", data.string()});
        return run_sandinit(options);
    }

    // Declared before the two paths, which are initialised from it.
    testing::TemporaryDirectory temporary;
    const std::filesystem::path data = temporary.path() / "data";
    const std::filesystem::path game = temporary.path() / "game";
};

TEST_F(SandinitTest, LaysOutACompleteGame) {
    const Outcome run = lay_out({"--seed", "42"}, game);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::set<std::string> expected(data_files.begin(), data_files.end());
    expected.insert({"USER.DAT", "SANDMYRE.DAT"});
    EXPECT_EQ(names_in(game), expected);
    for (const std::string& name : data_files) {
        EXPECT_EQ(file_bytes(game / name), file_bytes(data / name)) << name;
    }
    EXPECT_EQ(std::filesystem::file_size(game / "USER.DAT"), 0U);
    // A thousand sector records of 313 bytes each.
    EXPECT_EQ(std::filesystem::file_size(game / "SANDMYRE.DAT"), 313000U);
}

// What a desert holds, counted sector by sector.
struct DesertCounts {
    int roads = 0;
    int two_way = 0;
    int next_door = 0;
    int long_roads = 0;
    int depots = 0;
    int gas = 0;
    int scud = 0;
    int money = 0;
    int weapons = 0;
    int cheap = 0;
    int dear = 0;
};

// The roads out of a sector: to sectors of the desert, none twice, one to four of them.
void count_roads(const std::vector<SectorRecord>& desert, int sector, DesertCounts& counts) {
    // Sectors are numbered from 1 and the vector from 0, so sector 1 is element 0.
    const SectorRecord& record = desert[static_cast<std::size_t>(sector - 1)];
    std::set<int> destinations;
    for (int path : record.paths) {
        // These two bounds are assertions because the path is used as an index below; a fatal
        // failure leaves the function before that.
        ASSERT_GE(path, 0);
        ASSERT_LE(path, 1000);
        if (path == 0) {
            continue;
        }
        EXPECT_NE(path, sector);
        destinations.insert(path);
        ++counts.roads;
        // Every road is counted from its own end, so a pair of roads between two sectors adds two,
        // and a road without a way back adds none.
        const auto& back = desert[static_cast<std::size_t>(path - 1)].paths;
        counts.two_way +=
            static_cast<int>(std::find(back.begin(), back.end(), sector) != back.end());
        const int apart = std::abs(path - sector);
        // Sectors are taken as lying in rows of 40: 40 apart is the row above or below, 1 apart is
        // a neighbour in the same row. Sectors 41 and 42 count as next door, but 40 and 41 do not,
        // as 40 ends its row.
        counts.next_door +=
            static_cast<int>(apart == 40 || (apart == 1 && (std::min(path, sector) % 40) != 0));
        counts.long_roads += static_cast<int>(apart > 40 * 5);
    }
    EXPECT_GE(destinations.size(), 1U) << sector;
    EXPECT_LE(destinations.size(), 4U) << sector;
    // The set drops repeats and the count of non-zero paths does not, so they differ when a road
    // is listed twice: paths 5, 5, 9, 0 give two destinations against three roads.
    EXPECT_EQ(destinations.size(),
              static_cast<std::size_t>(4 - std::count(record.paths.begin(), record.paths.end(), 0)))
        << "the same road twice in sector " << sector;
}

// A fresh sector: nobody has been there, and what lies there is what the generator may leave.
void count_supplies(const SectorRecord& record, DesertCounts& counts) {
    EXPECT_TRUE(record.last_soldier.blank());
    for (const auto& occupant : record.occupants) {
        EXPECT_TRUE(occupant.blank());
    }
    EXPECT_EQ(record.landmine.trimmed(), "NO");
    EXPECT_TRUE(record.landmine_owner.blank());
    EXPECT_EQ(record.industry.trimmed(), "NONE");
    EXPECT_TRUE(record.industry_owner.blank());
    EXPECT_EQ(record.guards, 0);
    EXPECT_TRUE(record.guard_owner.blank());
    EXPECT_EQ(record.guard_army, 0);

    const std::string_view hazard = record.hazard.trimmed();
    EXPECT_TRUE(hazard == "NONE" || hazard == "GAS" || hazard == "SCUD") << hazard;
    counts.gas += static_cast<int>(hazard == "GAS");
    counts.scud += static_cast<int>(hazard == "SCUD");
    const std::string_view depot = record.depot.trimmed();
    EXPECT_TRUE(depot == "YES" || depot == "NO") << depot;
    counts.depots += static_cast<int>(depot == "YES");
    // Zero means no money lies here, so the range holds only for sectors that have some.
    if (record.money_here != 0) {
        EXPECT_GE(record.money_here, 10);
        EXPECT_LE(record.money_here, 500);
        ++counts.money;
    }
    EXPECT_GE(record.weapon_here, 0);
    EXPECT_LE(record.weapon_here, 9);
    counts.weapons += static_cast<int>(record.weapon_here != 0);
    // Weapons 4 to 6 count in the total only, which leaves the two ends of the range to be
    // compared.
    counts.cheap += static_cast<int>(record.weapon_here >= 1 && record.weapon_here <= 3);
    counts.dear += static_cast<int>(record.weapon_here >= 7);
}

TEST_F(SandinitTest, TheDesertIsAGoodPlaceToPlay) {
    // The last seed is 2^64 - 1, the highest that sandinit accepts.
    for (const char* seed : {"1", "42", "18446744073709551615"}) {
        SCOPED_TRACE(seed);
        const std::filesystem::path directory = temporary.path() / seed;
        ASSERT_EQ(lay_out({"--seed", seed}, directory).exit_code, 0);
        const std::vector<SectorRecord> desert = read_desert(directory / "SANDMYRE.DAT");
        ASSERT_EQ(desert.size(), 1000U);

        DesertCounts counts;
        for (int sector = 1; sector <= 1000; ++sector) {
            const SectorRecord& record = desert[static_cast<std::size_t>(sector - 1)];
            ASSERT_EQ(record.sector_no, sector);
            // A fatal failure inside a helper ends just the helper. This wrapper ends the test as
            // well, so that no later check works on a bad road.
            ASSERT_NO_FATAL_FAILURE(count_roads(desert, sector, counts));
            count_supplies(record, counts);
        }
        // Names are bound by position. They must follow the field order of DesertCounts, and since
        // all are ints, a swapped pair would still compile.
        const auto& [roads, two_way, next_door, long_roads, depots, gas, scud, money, weapons,
                     cheap, dear] = counts;

        EXPECT_GE(std::count_if(desert[0].paths.begin(), desert[0].paths.end(),
                                [](int path) { return path != 0; }),
                  3);

        const std::vector<int> from_start = steps(desert, {1}, false);
        const std::vector<int> to_start = steps(desert, {1}, true);
        // Slot 0 belongs to no sector and always holds -1, so counting starts after it. The two
        // checks together mean that any sector can be reached from any other, by way of sector 1.
        EXPECT_EQ(std::count(from_start.begin() + 1, from_start.end(), -1), 0);
        EXPECT_EQ(std::count(to_start.begin() + 1, to_start.end(), -1), 0);
        // The shares are whole-number arithmetic: with 3000 roads, at least 2850 must have a way
        // back and 2700 must lead next door.
        EXPECT_GE(two_way, roads * 95 / 100);
        EXPECT_GE(next_door, roads * 90 / 100);
        EXPECT_GE(long_roads, 2);

        EXPECT_GE(depots, 25);
        EXPECT_LE(depots, 35);
        EXPECT_GE(gas + scud, 60);
        EXPECT_LE(gas + scud, 100);
        EXPECT_GT(gas, 0);
        EXPECT_GT(scud, 0);
        EXPECT_GE(money, 80);
        EXPECT_LE(money, 120);
        EXPECT_GE(weapons, 20);
        EXPECT_LE(weapons, 40);
        EXPECT_GT(cheap, dear);

        std::vector<int> depot_sectors;
        // Larger than any real distance, as a shortest way among 1000 sectors has at most 999
        // steps; a desert without depots therefore fails the limit below.
        int nearest_to_start = 1000;
        for (const SectorRecord& record : desert) {
            if (record.depot.trimmed() == "YES") {
                depot_sectors.push_back(record.sector_no);
                nearest_to_start = std::min(nearest_to_start, from_start[record.sector_no]);
            }
        }
        EXPECT_LE(nearest_to_start, 5);
        // Searching backwards from all depots at once gives each sector's distance to its nearest
        // depot, which may be eight roads at most.
        const std::vector<int> to_depot = steps(desert, depot_sectors, true);
        EXPECT_LE(*std::max_element(to_depot.begin() + 1, to_depot.end()), 8);
    }
}

TEST_F(SandinitTest, TheSameSeedGivesTheSameDesert) {
    ASSERT_EQ(lay_out({"--seed", "7"}, temporary.path() / "a").exit_code, 0);
    ASSERT_EQ(lay_out({"--seed", "7"}, temporary.path() / "b").exit_code, 0);
    // The third desert shows that the seed matters: a generator that ignored it would still pass
    // the comparison of the first two.
    ASSERT_EQ(lay_out({"--seed", "8"}, temporary.path() / "c").exit_code, 0);
    const std::string first = file_bytes(temporary.path() / "a" / "SANDMYRE.DAT");
    EXPECT_EQ(first, file_bytes(temporary.path() / "b" / "SANDMYRE.DAT"));
    EXPECT_NE(first, file_bytes(temporary.path() / "c" / "SANDMYRE.DAT"));
}

// The desert of one seed, fingerprinted (64-bit FNV-1a) once: a compiler, library or machine
// that lays out another desert for the same seed fails here. A deliberate change to the
// generator changes the fingerprint too.
TEST_F(SandinitTest, TheDesertOfASeedIsTheSameOnEveryMachine) {
    ASSERT_EQ(lay_out({"--seed", "99"}, game).exit_code, 0);
    std::uint64_t fingerprint = 0xcbf29ce484222325;
    for (char byte : file_bytes(game / "SANDMYRE.DAT")) {
        // The cast matters where char is signed: byte 0xb0 would be widened to 0xffffffffffffffb0
        // and change the upper bits of the fingerprint.
        fingerprint = (fingerprint ^ static_cast<std::uint8_t>(byte)) * 0x100000001b3;
    }
    EXPECT_EQ(fingerprint, 0xb300cc5dde2c7311);
}

TEST_F(SandinitTest, WithoutASeedItStillLaysOutADesert) {
    const Outcome run = lay_out({}, game);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The run has to mention the seed even when none was given.
    EXPECT_THAT(run.output, HasSubstr("seed"));
    EXPECT_EQ(read_desert(game / "SANDMYRE.DAT").size(), 1000U);
}

TEST_F(SandinitTest, FillsAnEmptyDirectoryAndLeavesOtherFilesAlone) {
    std::filesystem::create_directory(game);
    write_file(game / "BOARD.TXT", "THE BOARD\r\n");
    ASSERT_EQ(lay_out({"--seed", "3"}, game).exit_code, 0);
    EXPECT_EQ(file_bytes(game / "BOARD.TXT"), "THE BOARD\r\n");
    // The data files, USER.DAT, SANDMYRE.DAT and the BOARD.TXT that was already there.
    EXPECT_EQ(names_in(game).size(), data_files.size() + 3);
}

TEST_F(SandinitTest, RefusesADirectoryHoldingAGameUnlessForced) {
    // The names differ in case from those sandinit writes, to show that a game is recognised
    // whatever the spelling. The last two are no part of a new game: they cause a refusal too, but
    // outlive a forced run.
    const struct {
        const char* name;
        bool replaced;  // by the new game once forced
    } existing[] = {{"USER.DAT", true},     {"sandmyre.dat", true}, {"Screen2.Ans", true},
                    {"sandmyre.txt", true}, {"Mail.Txt", false},    {"SANDMYRE.NEW", false}};
    for (const auto& [name, replaced] : existing) {
        SCOPED_TRACE(name);
        const std::filesystem::path directory = temporary.path() / ("with " + std::string(name));
        std::filesystem::create_directory(directory);
        write_file(directory / name, "OLD GAME\r\n");

        const Outcome refused = lay_out({"--seed", "5"}, directory);
        EXPECT_NE(refused.exit_code, 0);
        EXPECT_THAT(refused.output, HasSubstr(name));
        EXPECT_THAT(refused.output, HasSubstr("--force"));
        // A refusal must leave the directory as it was, with neither a new file nor a changed one.
        EXPECT_EQ(names_in(directory), std::set<std::string>{name});
        EXPECT_EQ(file_bytes(directory / name), "OLD GAME\r\n");

        const Outcome forced = lay_out({"--seed", "5", "--force"}, directory);
        ASSERT_EQ(forced.exit_code, 0) << forced.output;
        // The file found under another case is the one written, not a second beside it.
        EXPECT_EQ(names_in(directory).size(), data_files.size() + 2 + (replaced ? 0 : 1));
        // Holds both ways: a replaced file must have lost the old text, and any other must still
        // have it.
        EXPECT_EQ(file_bytes(directory / name) == "OLD GAME\r\n", !replaced);
    }
}

TEST_F(SandinitTest, AMissingDataFileIsNamedAndNothingIsWritten) {
    std::filesystem::remove(data / "screen5.asc");
    const Outcome run = lay_out({"--seed", "1"}, game);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_THAT(run.output, HasSubstr("screen5.asc"));
    // The data files have to be checked before the game directory is made, or a failed run would
    // leave a partial game behind.
    EXPECT_FALSE(std::filesystem::exists(game));
}

TEST_F(SandinitTest, AFileInPlaceOfTheDirectoryIsRefused) {
    write_file(game, "not a directory");
    const Outcome run = lay_out({"--seed", "1"}, game);
    EXPECT_NE(run.exit_code, 0);
    // The file standing in the way must survive the refusal with its contents.
    EXPECT_EQ(file_bytes(game), "not a directory");
}

TEST(Sandinit, UsageErrorsSayWhatWasWrongShowTheUsageAndExitWith2) {
    // The seeds cover a word, a sign, trailing letters and a number too large for 64 bits. An
    // empty directory name gets a message of its own, apart from the one for no name at all.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no directory to lay the game out in"},
        {{"one", "two"}, "a second directory 'two': one game is laid out at a time"},
        {{"game", "--seed"}, "--seed wants a number"},
        {{"game", "--seed", "x"},
         "--seed wants a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"game", "--seed", "-1"},
         "--seed wants a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"game", "--seed", "12x"},
         "--seed wants a whole number from 0 to 18446744073709551615, not '12x'"},
        {{"game", "--seed", "99999999999999999999"},
         "--seed wants a whole number from 0 to 18446744073709551615, not "
         "'99999999999999999999'"},
        {{"game", "--data"}, "--data wants the directory of the game data"},
        {{"game", "--bogus"}, "unknown option --bogus"},
        {{"--force"}, "no directory to lay the game out in"},
        {{""}, "the directory's name is empty"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome run = run_sandinit(arguments);
        EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(arguments);
        // Only the start of the output is compared, so the rest of the usage text can change
        // without touching these cases.
        EXPECT_TRUE(run.output.starts_with("sandinit: " + message + "\nusage: sandinit DIR"))
            << run.output;
    }
}

}  // namespace
}  // namespace sandmyre
