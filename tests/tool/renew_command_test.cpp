// renew: fresh piles where none of their kind lies, never at a depot or in sector 1, drawn as a
// new desert's are, repeatable with a seed, and no more than the desert has room for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "records/desert_supplies.h"
#include "tests/tool/tool_fixture.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

std::vector<SectorRecord> read_desert(const ToolDirectory& game) {
    return decode_sectors(game.read("SANDMYRE.DAT"));
}

// The counterpart of read_desert: the encoded records are joined in the order of the vector with
// nothing between them, so a record's index decides where it lies in the file.
void write_desert(const ToolDirectory& game, const std::vector<SectorRecord>& desert) {
    std::string bytes;
    for (const SectorRecord& record : desert) {
        const SectorBytes raw = encode_sector(record);
        bytes.append(raw.begin(), raw.end());
    }
    game.write("SANDMYRE.DAT", bytes);
}

// Odd sectors are depots; every tenth already holds money, a weapon and a hazard.
std::vector<SectorRecord> dry_desert() {
    std::vector<SectorRecord> desert(desert_sectors);
    for (int number = 1; number <= desert_sectors; ++number) {
        SectorRecord& record = desert[static_cast<std::size_t>(number - 1)];
        // Sector numbers start at 1 and indexes at 0, here and in the tests below: sector 2 is
        // desert[1].
        record.sector_no = static_cast<std::int16_t>(number);
        record.hazard = number % 10 == 0 ? "GAS" : "NONE";
        // Sectors 1, 5 and 9 get "YES", 3 and 7 get "yes", and so on, so a depot must be
        // recognised in either case. Multiples of ten are even, so the occupied sectors are open
        // ones, refused for their contents and not for a depot.
        record.depot = number % 2 == 1 ? (number % 4 == 1 ? "YES" : "yes") : "NO";
        record.money_here = number % 10 == 0 ? 5 : 0;
        record.weapon_here = number % 10 == 0 ? 9 : 0;
    }
    return desert;
}

TEST(Renew, PlacesEachPileInAnOpenSectorWithANewDesertsAmounts) {
    ToolDirectory game;
    write_desert(game, dry_desert());
    const CommandRun run = run_sandtool(
        game, {"renew", "--money", "40", "--weapons", "30", "--hazards", "20", "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<SectorRecord> before = dry_desert();
    const std::vector<SectorRecord> after = read_desert(game);
    int money = 0;
    int weapons = 0;
    int hazards = 0;
    for (std::size_t index = 0; index < after.size(); ++index) {
        const SectorRecord& old = before[index];
        const SectorRecord& now = after[index];
        const int number = static_cast<int>(index + 1);
        // Sectors that did not change need no check. A changed one may have received several kinds
        // of pile, so each kind is tested and counted by itself below.
        if (now == old) {
            continue;
        }
        SCOPED_TRACE(number);
        EXPECT_NE(number, first_sector);
        EXPECT_FALSE(has_supply_depot(old));
        if (now.money_here != old.money_here) {
            // A pile must land where there was no money: a sector that held 5 must still hold 5.
            EXPECT_EQ(old.money_here, 0);
            EXPECT_GE(now.money_here, 10);
            EXPECT_LE(now.money_here, 500);
            // With the two bounds above, this allows 10, 20, 30 and so on up to 500.
            EXPECT_EQ(now.money_here % 10, 0);
            EXPECT_THAT(run.output, HasSubstr("sector " + std::to_string(number) + ": money " +
                                              std::to_string(now.money_here) + "\n"));
            ++money;
        }
        if (now.weapon_here != old.weapon_here) {
            EXPECT_EQ(old.weapon_here, 0);
            EXPECT_GE(now.weapon_here, 1);
            EXPECT_LE(now.weapon_here, 9);
            ++weapons;
        }
        if (now.hazard != old.hazard) {
            EXPECT_EQ(old.hazard.trimmed(), "NONE");
            EXPECT_TRUE(now.hazard.trimmed() == "GAS" || now.hazard.trimmed() == "SCUD");
            ++hazards;
        }
        // Puts the three pile fields back to their old values; whatever still differs from the old
        // record is a change that renew had no business making.
        SectorRecord only_piles = now;
        only_piles.money_here = old.money_here;
        only_piles.weapon_here = old.weapon_here;
        only_piles.hazard = old.hazard;
        EXPECT_EQ(only_piles, old) << "something besides the piles changed";
    }
    EXPECT_EQ(money, 40);
    EXPECT_EQ(weapons, 30);
    EXPECT_EQ(hazards, 20);
    // The leading line break ties each number to the start of its line, so "40 piles" cannot match
    // the end of "140 piles".
    for (const char* summary :
         {"\n40 piles of money placed\n", "\n30 weapons placed\n", "\n20 hazards placed\n"}) {
        EXPECT_THAT(run.output, HasSubstr(summary));
    }
}

TEST(Renew, TheSameSeedRenewsTheSameWay) {
    ToolDirectory first;
    ToolDirectory second;
    write_desert(first, dry_desert());
    write_desert(second, dry_desert());
    const CommandRun one = run_sandtool(first, {"renew", "--seed", "42"});
    // The same seed given in the other form, with an equals sign, which must be read alike.
    const CommandRun two = run_sandtool(second, {"renew", "--seed=42"});
    EXPECT_EQ(one.output, two.output);
    EXPECT_EQ(first.read("SANDMYRE.DAT"), second.read("SANDMYRE.DAT"));
    ToolDirectory third;
    write_desert(third, dry_desert());
    // A different seed must give a different result; otherwise equal outputs above would also come
    // from a command that ignores its seed.
    EXPECT_NE(run_sandtool(third, {"renew", "--seed", "43"}).output, one.output);
    // The defaults, for a nightly run.
    for (const char* summary :
         {"\n10 piles of money placed\n", "\n3 weapons placed\n", "\n8 hazards placed\n"}) {
        EXPECT_THAT(one.output, HasSubstr(summary));
    }
}

TEST(Renew, NoMoreThanTheDesertHasRoomFor) {
    ToolDirectory game;
    std::vector<SectorRecord> desert = dry_desert();
    // Room left for money in two sectors only.
    for (SectorRecord& record : desert) {
        // Fills every sector without money, so that only those emptied again below can take a
        // pile.
        if (record.money_here == 0) {
            record.money_here = 1;
        }
    }
    // Indexes 1 and 3 are sectors 2 and 4, both even and therefore without a depot.
    desert[1].money_here = 0;
    desert[3].money_here = 0;
    desert[0].money_here = 0;  // sector 1, which never gets any
    write_desert(game, desert);
    const CommandRun run = run_sandtool(
        game, {"renew", "--money", "5", "--weapons", "0", "--hazards", "0", "--seed", "1"});
    // Placing two of the five piles is still a success; the shortfall is told in the output, not
    // in the status.
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(
        run.output,
        HasSubstr("2 piles of money placed of 5 asked for; no other sector could take one\n"));
    const std::vector<SectorRecord> after = read_desert(game);
    EXPECT_EQ(after[0].money_here, 0);
    EXPECT_GE(after[1].money_here, 10);
    EXPECT_GE(after[3].money_here, 10);
}

TEST(Renew, AMissingDesertIsAFileError) {
    ToolDirectory game;
    game.write("USER.DAT", "");
    // The roster exists, if empty, so the desert's file is the one that is missing. Removing it
    // explicitly makes the test independent of what the fixture puts there.
    std::filesystem::remove(game.path() / "SANDMYRE.DAT");
    const CommandRun run = run_sandtool(game, {"renew"});
    EXPECT_EQ(run.status, 1);
    // The system's own text for a file that does not exist, passed on to the sysop.
    EXPECT_THAT(run.errors, HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace sandmyre::testing
