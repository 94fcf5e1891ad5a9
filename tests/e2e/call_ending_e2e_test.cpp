// The real sandmyre under pseudo-terminals, ended the ways a Linux host ends a call: a signal at
// the prompt, between blows, while the caller has stopped reading, Ctrl-C at the console, a
// hang-up at the quit screen, F10 while the caller holds XOFF, and a run-time error, told on a
// standard error that may no longer grow.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/remote_door.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// A host gives a door a few seconds between its signals; the door must be gone well inside them.
constexpr auto host_grace = 5s;

int slots_holding(const SectorRecord& sector, std::string_view alias) {
    int held = 0;
    for (const auto& occupant : sector.occupants) {
        held += occupant.trimmed() == alias ? 1 : 0;
    }
    return held;
}

// What the sysop's terminal shows once the door has ended: what came after the alternate screen.
std::string after_the_door(const PtyProgram& door) {
    const std::size_t left = door.output().rfind("\x1b[?1049l");
    return left == std::string::npos ? std::string() : door.output().substr(left);
}

// A remote call of DUSTY, up to his command prompt.
struct RemoteCall {
    explicit RemoteCall(std::string_view baud_rate = "2400") : game("MONO", baud_rate) {
        lay_out_soldiers(game);
        door.emplace(door_program, game.door_arguments(), game.path(), line_environment(modem));
        answer(*door, modem, "] to continue...", "\r");
        answer(*door, modem, " WELCOME BACK TO THE WAR DUSTY!!!", "\r");
        answer(*door, modem, "draft card lotto today? ([Y]/n)? ", "n\r");
        EXPECT_TRUE(modem.wait_for("Your Command (? for Help) => ", patience));
        EXPECT_TRUE(door->wait_until_idle(patience));
    }
    RemoteGame game;
    ModemLine modem;
    std::optional<PtyProgram> door;
};

struct EndingCase {
    const char* name;
    std::string_view baud_rate;
    // Brings the call to the moment of its end, then ends it.
    std::function<void(RemoteCall&)> end;
};

class CallEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(CallEnding, IsALostCarrierThatStoresTheDayAndParksOnceWithinTheHostsGrace) {
    RemoteCall call(GetParam().baud_rate);
    PtyProgram& door = *call.door;
    const auto ended = std::chrono::steady_clock::now();
    GetParam().end(call);
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    EXPECT_LT(std::chrono::steady_clock::now() - ended, host_grace + 5s);
    const std::string farewell = after_the_door(door);
    EXPECT_NE(farewell.find("Carrier Dropped !!!"), std::string::npos) << farewell;
    EXPECT_NE(farewell.find("Updating Records..."), std::string::npos) << farewell;
    EXPECT_EQ(call.game.roster().at(0).last_played, today());
    EXPECT_EQ(slots_holding(call.game.sector(1), "DUSTY"), 1);
}

void send_signal(PtyProgram& door, int signal_number) {
    ASSERT_EQ(::kill(door.process(), signal_number), 0);
}

const EndingCase endings[] = {
    EndingCase{"SighupAtTheCommandPrompt", "2400",
               [](RemoteCall& call) { send_signal(*call.door, SIGHUP); }},
    EndingCase{"SigtermWhileABattlePausesBetweenBlows", "9600",
               [](RemoteCall& call) {
                   call.modem.send("f\r");
                   answer(*call.door, call.modem, "] to continue...", "\r");
                   answer(*call.door, call.modem, " (Y/N) => ", "y\r");
                   answer(*call.door, call.modem, " 3. Retreat (End Battle)\r\n => ", "2\r");
                   ASSERT_TRUE(call.modem.wait_for("\r\n\r\n\r\n", patience));
                   ASSERT_TRUE(call.door->wait_until_idle(patience));
                   send_signal(*call.door, SIGTERM);
               }},
    EndingCase{"SighupWhileTheLineRefusesOutput", "2400",
               [](RemoteCall& call) {
                   // Far more than a pseudo-terminal holds, and the caller stops reading.
                   std::string screen;
                   while (screen.size() < std::size_t{256} * 1024) {
                       screen += "A SCREEN THE CALLER NEVER READS\r\n";
                   }
                   call.game.write("screen3.asc", screen + "THE LAST LINE OF SCREEN 3\r\n");
                   call.modem.send("f\r");
                   // The door shows the screen to the sysop before it waits for the line.
                   ASSERT_TRUE(call.door->wait_for_screen("THE LAST LINE OF SCREEN 3", patience));
                   ASSERT_TRUE(call.door->wait_until_idle(patience));
                   send_signal(*call.door, SIGHUP);
               }},
    EndingCase{"HangUpAtTheQuitScreensPause", "2400",
               [](RemoteCall& call) {
                   answer(*call.door, call.modem, "", "q\r");
                   ASSERT_TRUE(call.modem.wait_for("] to continue...", patience));
                   ASSERT_TRUE(call.door->wait_until_idle(patience));
                   call.modem.hang_up();
               }},
};

INSTANTIATE_TEST_SUITE_P(Endings, CallEnding, ::testing::ValuesIn(endings),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(CallEnding, CtrlCAtTheConsoleOfALocalCallStoresTheDayAndParksOnce) {
    TestGame game;
    lay_out_soldiers(game, "SYSOP");
    PtyProgram door(door_program, {"LOCAL"}, game.path());
    for (const char* screen : {"<SCREEN1.ANS>", "WELCOME BACK TO THE WAR DUSTY!!!"}) {
        ASSERT_TRUE(door.wait_for_screen(screen, patience)) << door.screen().text();
        ASSERT_TRUE(door.wait_until_idle(patience));
        door.send("\r");
    }
    ASSERT_TRUE(door.wait_for_screen("draft card lotto", patience));
    ASSERT_TRUE(door.wait_until_idle(patience));
    door.send("n\r");
    ASSERT_TRUE(door.wait_for_screen("Your Command", patience));
    ASSERT_TRUE(door.wait_until_idle(patience));
    const auto ended = std::chrono::steady_clock::now();
    door.send("\x03");
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - ended, host_grace);
    EXPECT_NE(after_the_door(door).find("Carrier Dropped !!!"), std::string::npos);
    EXPECT_EQ(game.roster().at(0).last_played, today());
    EXPECT_EQ(slots_holding(game.sector(1), "DUSTY"), 1);
    EXPECT_TRUE(door.terminal_echoes());
}

TEST(CallEnding, F10WhileTheCallerHoldsXoffEndsTheDoorWithinSeconds) {
    RemoteCall call;
    const std::string roster = call.game.read("USER.DAT");
    call.modem.send("\x13");
    call.modem.send("?\r");  // the help screen now waits for the held line
    ASSERT_TRUE(call.door->wait_until_idle(patience));
    const auto pressed = std::chrono::steady_clock::now();
    call.door->send("\x1b[21~");
    ASSERT_EQ(call.door->wait_for_exit(patience), 0) << call.door->screen().text();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, host_grace);
    EXPECT_EQ(call.game.read("USER.DAT"), roster);
}

TEST(CallEnding, ARunTimeErrorIsToldOnStandardErrorAndEndsWithStatusOne) {
    RemoteGame game("MONO");
    std::filesystem::remove(game.file("USER.DAT"));
    ModemLine modem;
    PtyProgram door(door_program, game.door_arguments(), game.path(), line_environment(modem));
    ASSERT_EQ(door.wait_for_exit(patience), 1) << door.screen().text();
    const std::string farewell = after_the_door(door);
    EXPECT_NE(farewell.find("File not found\r\nPlease notify SYSOP, Program failure in "
                            "SAND-MYRES!\r\nError  53\r\n"),
              std::string::npos)
        << farewell;
    EXPECT_NE(farewell.find("sandmyre: error 53 (File not found): USER.DAT: No such file or "
                            "directory\r\n"),
              std::string::npos)
        << farewell;
    EXPECT_EQ(game.read("SANDMYRE.Err").find("\r\n    USER.DAT: No such file or directory\r\n"),
              game.read("SANDMYRE.Err").find("\r\n"));
}

// The host's log of the door's standard error has outgrown the file-size limit (ulimit -f) the
// host runs its doors under: the last line cannot be written, and the door still ends as it
// would, its error in SANDMYRE.Err, instead of being killed by SIGXFSZ.
TEST(CallEnding, ARunTimeErrorToldToAStandardErrorPastItsSizeLimitStillEndsWithStatusOne) {
    TestGame game;
    std::filesystem::remove(game.file("USER.DAT"));
    const std::string host_log(4096, 'x');
    game.write("HOST.LOG", host_log);
    // dash counts the limit in blocks of 512 bytes, bash in KiB: either way the log is past it.
    const ProgramRun run = run_program(
        "/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" LOCAL 2>>HOST.LOG", door_program.string()},
        game.path());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(game.read("HOST.LOG"), host_log);
    EXPECT_NE(game.read("SANDMYRE.Err").find("\r\n    USER.DAT: No such file or directory\r\n"),
              std::string::npos)
        << game.read("SANDMYRE.Err");
}

}  // namespace
}  // namespace sandmyre::testing
