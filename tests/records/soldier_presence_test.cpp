// A soldier's presence: his own call wakes him, a battle or a deletion holds him, one program at a
// time, whatever the case of his real name; each tells the others what keeps him; the presence
// goes when its holder lets go, or dies, and the roster's saves and notes never notice it.
#include "records/soldier_presence.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "records/alias_hold.h"
#include "records/roster_file.h"
#include "tests/records/roster_lock_directory.h"

namespace sandmyre {
namespace {

using SoldierPresences = RosterLockDirectory;

using Take = std::function<std::optional<SoldierPresence>(const GameDirectory&, std::string_view)>;

struct PresenceCase {
    const char* what;
    Take first;
    Wakefulness first_makes;
};

TEST_F(SoldierPresences, WhoeverHasHimFirstKeepsEveryoneElseAndIsToldApart) {
    const PresenceCase cases[] = {
        {"his own call", SoldierPresence::wake, Wakefulness::awake},
        {"a battle against him", SoldierPresence::hold, Wakefulness::held},
    };
    for (const PresenceCase& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(SoldierPresence::of(files_, "JOE CALLER"), Wakefulness::asleep);
        std::optional<SoldierPresence> first = test.first(files_, "JOE CALLER");
        ASSERT_TRUE(first);
        // Each take opens the lock file anew, as another program's would.
        for (const char* same : {"JOE CALLER", "Joe Caller", "joe caller"}) {
            EXPECT_FALSE(SoldierPresence::wake(files_, same)) << same;
            EXPECT_FALSE(SoldierPresence::hold(files_, same)) << same;
            EXPECT_EQ(SoldierPresence::of(files_, same), test.first_makes) << same;
        }
        for (const char* other : {"JOE CALLER ", "JOE", "BOB CALLER"}) {
            EXPECT_EQ(SoldierPresence::of(files_, other), Wakefulness::asleep) << other;
            EXPECT_TRUE(SoldierPresence::hold(files_, other)) << other;
        }
        first.reset();
        EXPECT_EQ(SoldierPresence::of(files_, "JOE CALLER"), Wakefulness::asleep);
        EXPECT_TRUE(SoldierPresence::wake(files_, "joe caller"));
    }
}

TEST_F(SoldierPresences, StandBesideTheRostersSavesAndTheAliasHoldsAndAreNeverWritten) {
    const std::optional<SoldierPresence> joe = SoldierPresence::wake(files_, "JOE CALLER");
    const std::optional<SoldierPresence> bob = SoldierPresence::hold(files_, "BOB CALLER");
    ASSERT_TRUE(joe && bob);
    EXPECT_TRUE(AliasHold::take(files_, "JOE CALLER"));
    // A save that waited for a presence would fail after its 50 ms of patience.
    rewrite_roster(files_, [](std::string_view) { return std::optional<std::string>("saved"); });
    EXPECT_EQ(directory_.contents_of("USER.DAT"), "saved");
    EXPECT_EQ(directory_.contents_of("USER.LCK"), "");
}

// The kernel lets go when the process that held him dies, SIGKILL included: he is asleep at once.
TEST_F(SoldierPresences, DieWithTheirProcess) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t node = ::fork();
    ASSERT_GE(node, 0);
    if (node == 0) {
        const std::optional<SoldierPresence> joe = SoldierPresence::wake(files_, "JOE CALLER");
        const char awake = joe ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &awake, 1);
        ::pause();
        ::_exit(0);
    }
    char awake = 0;
    ASSERT_EQ(::read(ready[0], &awake, 1), 1);
    EXPECT_EQ(awake, 'y');
    EXPECT_EQ(SoldierPresence::of(files_, "JOE CALLER"), Wakefulness::awake);
    ::kill(node, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(node, &status, 0), node);
    EXPECT_EQ(SoldierPresence::of(files_, "JOE CALLER"), Wakefulness::asleep);
    EXPECT_TRUE(SoldierPresence::wake(files_, "JOE CALLER"));
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace sandmyre
