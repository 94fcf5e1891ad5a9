// The way to the mailer: flow file names of the BinkleyTerm-style outbound, the ^ line added
// under the node's .bsy and only then, a busy outbound that leaves the files queued, a line lost
// named again; the file box and the plain directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "league/outbound.h"
#include "platform/files.h"
#include "tests/league/league_world.h"

namespace sandmyre::testing {
namespace {

using ::testing::HasSubstr;

// The members are built in the order they are declared: the folder needs the game directory, which
// needs the temporary directory. Changing that order would use one before it exists.
class OutboundTest : public ::testing::Test {
  protected:
    // With a wait of 0 seconds a busy node is given up at once, so the tests do not stall. Zone 21
    // is the outbound's own; addresses in other zones go to a directory with a suffix.
    OutboundTest() {
        config_.board = "ALPHA";
        config_.outbound = directory_.path() / "outb";
        config_.outbound_zone = 21;
        config_.busy_wait_seconds = 0;
        std::filesystem::create_directories(config_.outbound);
        folder_.make();
    }

    // A new Outbound is made at each call, so a test can change config_ between two calls and the
    // next one works with the new settings. What must last from call to call is therefore on disk.
    league::Outbound outbound() const { return league::Outbound(folder_, config_); }
    // This is the path as a flow file names it, absolute and normalized, since the tests compare
    // the lines as text. It serves hub_ only, as the tag HUB is part of it.
    std::filesystem::path attached(const std::string& name) const {
        return std::filesystem::absolute(folder_.path("attached/HUB/" + name)).lexically_normal();
    }

    TemporaryDirectory directory_;
    GameDirectory game_{directory_.path(), posix_file_system()};
    league::LeagueFolder folder_{game_};
    league::LeagueConfig config_;
    league::Destination hub_{"HUB", {21, 1, 100, 0}};
};

// Net and node are written as four hex digits each: 1 and 100 give 0001 and 0064, 4660 and 32767
// give 1234 and 7fff, and net 5020 gives 139c.
TEST_F(OutboundTest, FlowFilesAreNamedAfterTheNode) {
    const std::filesystem::path outb = config_.outbound;
    EXPECT_EQ(outbound().flow_base({21, 1, 100, 0}), outb / "00010064");
    EXPECT_EQ(outbound().flow_base({21, 4660, 65535 / 2, 0}), outb / "12347fff");
    // The suffix belongs to the directory's own name, so it is joined as text; the / operator
    // would make .002 a directory inside outb.
    EXPECT_EQ(outbound().flow_base({2, 5020, 1, 0}), outb.string() + ".002/139c0001");
    // A point gets a directory named after its node, and in it a file named by the point number in
    // eight digits.
    EXPECT_EQ(outbound().flow_base({21, 1, 100, 7}), outb / "00010064.pnt" / "00000007");
}

TEST_F(OutboundTest, AttachingAddsACaretLineUnderTheBusyFlagAndRemovesTheFlag) {
    outbound().queue(hub_, "one.lgp", "ONE");
    outbound().queue(hub_, "two.lgp", "TWO");
    EXPECT_EQ(outbound().waiting(hub_), (std::vector<std::string>{"one.lgp", "two.lgp"}));
    // The test has to stop if attaching fails, since what follows reads the flow file it should
    // have made.
    ASSERT_TRUE(outbound().attach(hub_));
    EXPECT_EQ(file_text(config_.outbound / "00010064.flo"),
              "^" + attached("one.lgp").string() + "\n^" + attached("two.lgp").string() + "\n");
    EXPECT_EQ(file_text(attached("one.lgp")), "ONE");
    EXPECT_FALSE(std::filesystem::exists(config_.outbound / "00010064.bsy"));
    // Attached and not yet sent, they still wait; the mailer's sending deletes them.
    EXPECT_EQ(outbound().waiting(hub_).size(), 2u);
    // Removing the file stands for the mailer having sent it. Its line is still in the flow file,
    // so waiting() must go by the files and not by the lines.
    std::filesystem::remove(attached("one.lgp"));
    EXPECT_EQ(outbound().waiting(hub_), std::vector<std::string>{"two.lgp"});
    // Running again names nothing twice.
    ASSERT_TRUE(outbound().attach(hub_));
    EXPECT_EQ(count_of(file_text(config_.outbound / "00010064.flo"), "two.lgp"), 1u);
}

TEST_F(OutboundTest, ALineTheMailerLostIsNamedAgainAndOneItMarkedDoneIsNot) {
    outbound().queue(hub_, "one.lgp", "ONE");
    ASSERT_TRUE(outbound().attach(hub_));
    // The mailer rewrote the flow file: the line marked as sent, though the file is still there.
    std::ofstream(config_.outbound / "00010064.flo")
        << "~^" << attached("one.lgp").string() << "\n";
    ASSERT_TRUE(outbound().attach(hub_));
    // The line feed before the caret matters: the line marked with ~^ holds ^ and the same path
    // too, so without it the old line alone would satisfy the check. The file is still there, so a
    // fresh line is expected.
    EXPECT_THAT(file_text(config_.outbound / "00010064.flo"),
                HasSubstr("\n^" + attached("one.lgp").string() + "\n"));
}

// The flag belongs to another program here. attach returns false, writes no flow file, leaves the
// flag's contents as they were and keeps the file in outbox/HUB for a later run.
TEST_F(OutboundTest, ABusyOutboundLeavesTheFilesQueuedAndItsFlagAlone) {
    std::ofstream(config_.outbound / "00010064.bsy") << "binkd\n";
    outbound().queue(hub_, "one.lgp", "ONE");
    EXPECT_FALSE(outbound().attach(hub_));
    EXPECT_FALSE(std::filesystem::exists(config_.outbound / "00010064.flo"));
    EXPECT_EQ(file_text(config_.outbound / "00010064.bsy"), "binkd\n");
    EXPECT_EQ(folder_.names_in("outbox/HUB"), std::vector<std::string>{"one.lgp"});
}

// The flag goes after 300 milliseconds, far inside the 5 seconds allowed, so a slow machine does
// not fail the test.
TEST_F(OutboundTest, ABusyFlagLetGoWithinTheWaitIsTaken) {
    config_.busy_wait_seconds = 5;
    const std::filesystem::path flag = config_.outbound / "00010064.bsy";
    std::ofstream(flag) << "binkd\n";
    outbound().queue(hub_, "one.lgp", "ONE");
    std::thread mailer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::filesystem::remove(flag);
    });
    // This is an EXPECT on purpose of form: an ASSERT that failed would return before join(), and
    // destroying a thread that can still be joined ends the whole program.
    EXPECT_TRUE(outbound().attach(hub_));
    mailer.join();
    EXPECT_THAT(file_text(config_.outbound / "00010064.flo"), HasSubstr("one.lgp"));
}

// Hold gives the ending .hlo and crash .clo, where the other tests get .flo. The zone's directory
// and the point's are not made by the test, so attaching has to create them.
TEST_F(OutboundTest, FlavoursAndZonesChooseTheFlowFile) {
    config_.flavour = league::Flavour::hold;
    const league::Destination other_zone{"FAR", {2, 5020, 1, 0}};
    outbound().queue(other_zone, "one.lgp", "ONE");
    ASSERT_TRUE(outbound().attach(other_zone));
    EXPECT_TRUE(std::filesystem::exists(config_.outbound.string() + ".002/139c0001.hlo"));
    config_.flavour = league::Flavour::crash;
    const league::Destination point{"POINT", {21, 1, 100, 7}};
    outbound().queue(point, "two.lgp", "TWO");
    ASSERT_TRUE(outbound().attach(point));
    EXPECT_TRUE(std::filesystem::exists(config_.outbound / "00010064.pnt" / "00000007.clo"));
}

TEST_F(OutboundTest, FileBoxesAndDirectoriesTakeTheWholeFile) {
    config_.transport = league::Transport::filebox;
    outbound().queue(hub_, "one.lgp", "ONE");
    ASSERT_TRUE(outbound().attach(hub_));
    EXPECT_EQ(file_text(config_.outbound / "21.1.100.0" / "one.lgp"), "ONE");
    // The queue is empty after the move, yet the next check still finds the file waiting, now in
    // the box, until the mailer takes it.
    EXPECT_TRUE(folder_.names_in("outbox/HUB").empty());
    EXPECT_EQ(outbound().waiting(hub_), std::vector<std::string>{"one.lgp"});
    config_.transport = league::Transport::directory;
    outbound().queue(hub_, "two.lgp", "TWO");
    ASSERT_TRUE(outbound().attach(hub_));
    EXPECT_EQ(file_text(config_.outbound / "HUB" / "two.lgp"), "TWO");
    // The mailer's other files in the folder are not ours.
    std::ofstream(config_.outbound / "HUB" / "mail.pkt") << "netmail";
    EXPECT_EQ(outbound().waiting(hub_), std::vector<std::string>{"two.lgp"});
}

}  // namespace
}  // namespace sandmyre::testing
