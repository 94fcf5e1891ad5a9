// The hold of an enlisting soldier's alias: one program at a time holds an alias of a reading,
// the holds of other aliases stand beside it, it goes when its holder lets go, and neither the
// roster's saves nor their notes in USER.LCK ever notice it.
#include "records/alias_hold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/roster_file.h"
#include "tests/records/roster_lock_directory.h"

namespace sandmyre {
namespace {

using AliasHolds = RosterLockDirectory;

TEST_F(AliasHolds, AnAliasOfTheSameReadingIsHeldByOneProgramAtATime) {
    std::optional<AliasHold> dusty = AliasHold::take(files_, "DUSTY");
    ASSERT_TRUE(dusty);
    // Each take opens the lock file anew, as another program's would.
    for (const char* same : {"DUSTY", "dusty", "  Dusty ",
                             "DUSTY"
                             "                         X"}) {
        EXPECT_FALSE(AliasHold::take(files_, same)) << '"' << same << '"';
    }
    for (const char* other : {"DUSTER", "DUST", "D USTY"}) {
        EXPECT_TRUE(AliasHold::take(files_, other)) << '"' << other << '"';
    }
    dusty.reset();
    EXPECT_TRUE(AliasHold::take(files_, "dusty"));
}

TEST_F(AliasHolds, TheRostersSavesGoOnBesideThemAndTheirNotesStayEmpty) {
    const std::optional<AliasHold> dusty = AliasHold::take(files_, "DUSTY");
    ASSERT_TRUE(dusty);
    // A save that waited for the hold would fail after its 50 ms of patience.
    rewrite_roster(files_, [](std::string_view) { return std::optional<std::string>("saved"); });
    EXPECT_EQ(directory_.contents_of("USER.DAT"), "saved");
    EXPECT_EQ(directory_.contents_of("USER.LCK"), "");
    std::string seen;
    inspect_roster(files_, [&](std::string_view now) { seen = now; });
    EXPECT_EQ(seen, "saved");
}

TEST_F(AliasHolds, StandBesideTheRosterALinkLeadsTo) {
    directory_.make("shared/USER.DAT", "");
    std::filesystem::create_directory(directory_.at("node"));
    std::filesystem::create_symlink("../shared/USER.DAT", directory_.at("node/USER.DAT"));
    const GameDirectory node(directory_.at("node"), posix_file_system());
    const GameDirectory shared(directory_.at("shared"), posix_file_system());
    const std::optional<AliasHold> dusty = AliasHold::take(node, "DUSTY");
    ASSERT_TRUE(dusty);
    EXPECT_FALSE(AliasHold::take(shared, "DUSTY"));
    EXPECT_TRUE(std::filesystem::exists(directory_.at("shared/USER.LCK")));
    EXPECT_FALSE(std::filesystem::exists(directory_.at("node/USER.LCK")));
}

}  // namespace
}  // namespace sandmyre
