// A soldier on line is awake, with the real program on two nodes: one node's caller on a modem
// line, the other's in Debian's telnet client in tmux, 80 x 25, as a caller of today sees the
// door. A caller whose soldier a battle on the first node holds is told to call back, and so is
// the same caller on a second node; a node killed with SIGKILL leaves its soldier asleep at once,
// and his caller plays again.
#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>

#include "records/soldier_presence.h"
#include "tests/e2e/remote_door.h"
#include "tests/e2e/tmux_terminal.h"

namespace sandmyre::testing {
namespace {

// JOE CALLER's call on the first node, over the modem line, up to his command prompt.
struct ModemCall {
    explicit ModemCall(RemoteGame& game)
        : door(door_program, game.door_arguments(), game.path(), line_environment(modem)) {
        answer(door, modem, "] to continue...", "\r");
        answer(door, modem, " WELCOME BACK TO THE WAR DUSTY!!!", "\r");
        answer(door, modem, "draft card lotto today? ([Y]/n)? ", "n\r");
        EXPECT_TRUE(modem.wait_for("Your Command (? for Help) => ", patience));
        EXPECT_TRUE(door.wait_until_idle(patience));
    }
    ModemLine modem;
    PtyProgram door;
};

// A caller on the second node: telnet in tmux, connected to the door on a socket that DOOR32.SYS
// in the node's own folder names.
class TelnetCall {
  public:
    TelnetCall(const TestGame& game, std::string_view caller) {
        game.write("NODE2.CFG", "HOST BBS\r\nx\r\ny\r\nnode2/DOOR32.SYS\r\n38400\r\n100\r\n60\r\n");
        std::filesystem::create_directories(game.file("node2"));
        game.write("node2/DOOR32.SYS", "2\r\n" + std::to_string(caller_.connection()) +
                                           "\r\n38400\r\nHost 1.0\r\n7\r\n" + std::string(caller) +
                                           "\r\nJOE\r\n20\r\n90\r\n1\r\n2\r\n");
        door_.emplace(door_program, std::vector<std::string>{game.file("NODE2.CFG").string()},
                      game.path());
        ::close(caller_.connection());  // the door has its own now
    }

    const TmuxTerminal& terminal() const { return caller_.terminal(); }
    PtyProgram& door() { return *door_; }
    // Once the terminal shows `shown`, and the door waits: `typed` and Enter.
    void answer(std::string_view shown, std::string_view typed) {
        ASSERT_TRUE(terminal().wait_for(shown, patience)) << shown << "\n" << terminal().shown();
        ASSERT_TRUE(door_->wait_until_idle(patience));
        terminal().type_line(typed);
    }

  private:
    TelnetCaller caller_;
    std::optional<PtyProgram> door_;
};

// A call of `caller` on the second node, turned away: his terminal shows the refusal, then the
// pause after it, and the door ends.
void expect_turned_away(const TestGame& game, std::string_view caller, std::string_view why,
                        std::string_view call_back) {
    TelnetCall call(game, caller);
    const TmuxTerminal& terminal = call.terminal();
    ASSERT_TRUE(terminal.wait_for(call_back, patience)) << terminal.shown();
    const std::string shown = terminal.shown();
    EXPECT_NE(shown.find("|                                  SORRY!!!!\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(std::string(why)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("WELCOME BACK"), std::string::npos) << shown;
    call.answer("Press [ENTER]", "");
    EXPECT_EQ(call.door().wait_for_exit(patience), 0);
}

TEST(Presence, ACallerWhoseSoldierABattleHoldsIsToldSoAndPlaysOnceItIsSaved) {
    RemoteGame game("MONO");
    lay_out_soldiers(game);
    const std::string roster_before = game.read("USER.DAT");
    ModemCall dusty(game);
    dusty.modem.send("f\r");
    answer(dusty.door, dusty.modem, "] to continue...", "\r");  // the battle's screen
    answer(dusty.door, dusty.modem, "(Y/N) => ", "y\r");
    ASSERT_TRUE(dusty.modem.wait_for("3. Retreat (End Battle)", patience));
    ASSERT_TRUE(dusty.door.wait_until_idle(patience));

    expect_turned_away(game, "Bob Caller", "|                        Your soldier is in a battle\n",
                       "CALL BACK IN A MOMENT!");
    EXPECT_EQ(game.read("USER.DAT"), roster_before);  // no day used

    answer(dusty.door, dusty.modem, " => ", "3\r");  // a retreat
    answer(dusty.door, dusty.modem, "Your Command (? for Help) => ", "q\r");
    answer(dusty.door, dusty.modem, "] to continue...", "\r");
    answer(dusty.door, dusty.modem, "score's (Y) / N : ", "n\r");
    ASSERT_EQ(dusty.door.wait_for_exit(patience), 0);

    TelnetCall bob(game, "Bob Caller");
    bob.answer("Press [ENTER]", "");
    ASSERT_TRUE(bob.terminal().wait_for(" WELCOME BACK TO THE WAR BOB!!!", patience))
        << bob.terminal().shown();
}

TEST(Presence, TheSameCallerOnASecondNodeIsToldSoAndANodeKilledLeavesHisSoldierAsleepAtOnce) {
    RemoteGame game("MONO");
    lay_out_soldiers(game);
    std::optional<ModemCall> first(std::in_place, game);
    const GameDirectory files(game.path(), posix_file_system());
    EXPECT_EQ(SoldierPresence::of(files, "JOE CALLER"), Wakefulness::awake);
    expect_turned_away(game, "Joe Caller",
                       "|                        You are already playing this door\n",
                       "ONE CALL AT A TIME, SOLDIER!");

    ::kill(first->door.process(), SIGKILL);
    EXPECT_EQ(first->door.wait_for_exit(patience), 128 + SIGKILL);
    EXPECT_EQ(SoldierPresence::of(files, "JOE CALLER"), Wakefulness::asleep);
    TelnetCall again(game, "Joe Caller");
    again.answer("Press [ENTER]", "");
    ASSERT_TRUE(again.terminal().wait_for(" WELCOME BACK TO THE WAR DUSTY!!!", patience))
        << again.terminal().shown();
}

}  // namespace
}  // namespace sandmyre::testing
