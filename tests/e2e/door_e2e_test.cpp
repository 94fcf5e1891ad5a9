// The real sandmyre program under pseudo-terminals: the sysop's console, and a second
// pseudo-terminal standing in for the caller's modem line.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include <dirent.h>
#include <unistd.h>

#include "tests/e2e/remote_door.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

// True once the program has the device open.
bool has_open(pid_t process, const std::string& device) {
    // Linux lists a process's open descriptors in this directory, one symbolic link each, so a
    // device the door holds shows up as a link target equal to its path.
    const std::string directory = "/proc/" + std::to_string(process) + "/fd";
    DIR* descriptors = opendir(directory.c_str());
    // A process that has already gone has no such directory, and that counts as not having the
    // device open.
    if (descriptors == nullptr) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(descriptors)) {
        // readlink writes no terminating zero. The zeroed array, filled by at most 255 of its 256
        // bytes, keeps target a proper string, and a longer path is cut and so does not match.
        char target[256] = {};
        const std::string link = directory + "/" + entry->d_name;
        // The entries "." and ".." are no links, so readlink returns -1 for them and they are
        // passed over.
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && device == target) {
            found = true;
        }
    }
    closedir(descriptors);
    return found;
}

TEST(DoorProgram, WithoutArgumentPrintsTheUsageAndTouchesNothing) {
    TemporaryDirectory directory;
    EXPECT_EQ(run_program_output(door_program, {}, directory.path()),
              "\nInvalid command line parameters.\nUSE SANDMYRE LOCAL TO RUN GAME LOCALLY\n\n");
    // The program runs in this directory, so even an error log written on the way out would fail
    // the test.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(DoorProgram, LocalPlayShowsItsScreensEndsWithDosAndRestoresTheTerminal) {
    TestGame game;
    // The argument is in lower case here, while the other local tests pass LOCAL: both must start
    // a local game.
    PtyProgram door(door_program, {"local"}, game.path());
    ASSERT_TRUE(door.wait_for_screen("<SCREEN1.ANS>", patience)) << door.screen().text();
    EXPECT_TRUE(door.wait_for_screen("SAND-MYRES! Version # 1.0", patience));
    enlist_at_the_console(door);
    door.send("q\r");
    ASSERT_TRUE(door.wait_for_screen("<screen5.ans>", patience));
    door.send("\r");
    ASSERT_TRUE(door.wait_for_screen("score's", patience));
    door.send("N\r");
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    EXPECT_NE(door.screen().text().find("     Closing the Door and Returning to DOS"),
              std::string::npos);
    // The last lines stay in the sysop's terminal once the door has left the alternate screen.
    const std::string& output = door.output();
    // The last switch back from the alternate screen is the one that counts. Searching from there
    // proves the closing lines were printed again for the normal screen, as a copy shown earlier
    // on the alternate one would vanish with it.
    const std::size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(
        output.find("     Closing the Door and Returning to DOS\r\n     Please Wait...", left),
        std::string::npos)
        << output.substr(left);
    // Both are read after the exit: a door that left echo or line editing off would leave the
    // sysop's shell unusable.
    EXPECT_TRUE(door.terminal_echoes());
    EXPECT_TRUE(door.terminal_is_canonical());
    EXPECT_EQ(game.roster().at(0).alias, "SYSOP");
}

TEST(DoorProgram, AnsiCallerOnTheModemLineGetsColourSequencesAndCrLf) {
    RemoteGame game("COLOR");
    ModemLine modem;
    PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                    line_environment(modem));
    ASSERT_TRUE(modem.wait_for("Press [", patience)) << modem.received();
    // ESC[2J is the ANSI sequence that clears the screen; a COLOR caller gets it along with the
    // .ANS screen.
    EXPECT_NE(modem.received().find("\x1b[2J"), std::string::npos);
    EXPECT_NE(modem.received().find("<SCREEN1.ANS>"), std::string::npos);
    // 1;37;40 is bold white on black. The sequence must stand directly before the padding, so the
    // blanks are coloured too.
    EXPECT_NE(modem.received().find("\x1b[1;37;40m                         Press ["),
              std::string::npos);
    // Enter goes out only once the door has settled at the prompt, so the key is not sent into a
    // screen still being written.
    ASSERT_TRUE(door.wait_until_idle(patience));
    modem.send("\r");
    ASSERT_TRUE(modem.wait_for("WOULD YOU LIKE TO USE AN ALIAS", patience));
    EXPECT_NE(modem.received().find("\x1b[1;33;40m YOU MUST BE A NEW SOLDIER SINCE YOUR NAME WAS "
                                    "NOT FOUND!\r\n"),
              std::string::npos);
    EXPECT_TRUE(door.wait_for_screen("{Current}", patience));
    modem.hang_up();
    EXPECT_EQ(door.wait_for_exit(patience), 0);
}

TEST(DoorProgram, MonoCallerGetsPlainText) {
    RemoteGame game("MONO");
    ModemLine modem;
    PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                    line_environment(modem));
    ASSERT_TRUE(modem.wait_for("Press [ENTER] to continue...", patience)) << modem.received();
    EXPECT_NE(modem.received().find("<SCREEN1.ASC>"), std::string::npos);
    // One escape byte anywhere in what has arrived so far fails this, whatever sequence it would
    // begin.
    EXPECT_EQ(modem.received().find('\x1b'), std::string::npos);
    modem.hang_up();
    EXPECT_EQ(door.wait_for_exit(patience), 0);
}

TEST(DoorProgram, CallerHangingUpDuringStartUpStoresNothing) {
    RemoteGame game("COLOR");
    // The old date makes an unwanted store visible: a day stored for this soldier would replace
    // 01-01-2026 with today's date.
    game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1, "01-01-2026")});
    const std::string roster_before = game.read("USER.DAT");
    ModemLine modem;
    // XOFF from the caller holds the door's first output, so it is still starting up when the
    // caller hangs up.
    modem.send("\x13");
    // The door starts only after the XOFF has been sent. Started first, it could get its screen
    // out and reach the prompt, where a hang-up does store the records, as the next test shows.
    PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                    line_environment(modem));
    // The door waits for the line to take its first screen, the line open.
    ASSERT_TRUE(door.wait_until_idle(patience));
    // Idleness alone does not show that the door reached the line. Without this check the hang-up
    // could come before the device was opened, and the test would cover another case.
    ASSERT_TRUE(has_open(door.process(), modem.device()));
    modem.hang_up();
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    EXPECT_NE(door.screen().text().find("Carrier Dropped !!!"), std::string::npos)
        << door.screen().text();
    EXPECT_EQ(game.read("USER.DAT"), roster_before);
}

TEST(DoorProgram, CallerHangingUpAtAPromptStoresTheRecords) {
    RemoteGame game("MONO");
    game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1, "01-01-2026")});
    ModemLine modem;
    PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                    line_environment(modem));
    // This prompt is what separates the case from the one above: the same soldier and the same
    // hang-up, but start-up is over, so the day is stored.
    ASSERT_TRUE(modem.wait_for("Press [ENTER] to continue...", patience));
    modem.hang_up();
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    EXPECT_NE(door.screen().text().find("Carrier Dropped !!!"), std::string::npos);
    EXPECT_EQ(game.roster().at(0).last_played, today());
}

TEST(DoorProgram, NewCallerEnlistsWalksTwoSectorsQuitsAndIsRefusedTheSameDay) {
    RemoteGame game("MONO");
    // A zero is an unused road. Sector 1 leads to 2, and sector 2 to 1 and 3, which the move
    // prompt below lists as "1, 3," without the zeros.
    SectorRecord first = blank_sector(1);
    first.paths = {2, 0, 0, 0};
    SectorRecord second = blank_sector(2);
    second.paths = {1, 3, 0, 0};
    game.put_sector(first);
    game.put_sector(second);
    {
        // The inner block ends the first call's line and door before the second call opens its
        // own; only the game directory carries over.
        ModemLine modem;
        PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                        line_environment(modem));
        answer(door, modem, "] to continue...", "\r");
        answer(door, modem, "WOULD YOU LIKE TO USE AN ALIAS", "y\r");
        // Typed in mixed case, the alias is stored and shown in capitals from here on.
        answer(door, modem, "What Alias do you wish to use? ", "Dusty\r");
        answer(door, modem, "Which Military do you wish to be affiliated with? ", "2\r");
        answer(door, modem, "draft card lotto today? ([Y]/n)? ", "n\r");
        answer(door, modem, "Your Command (? for Help) => ", "m\r");
        answer(door, modem, "Move to which Sector? ", "2\r");
        answer(door, modem, " YOUR NOW IN SECTOR # 2", "m\r");
        answer(door, modem, " ROAD(S) TO OTHER SECTORS =>  1, 3,\r\n Move to which Sector? ",
               "3\r");
        answer(door, modem, " YOUR NOW IN SECTOR # 3", "q\r");
        answer(door, modem, "<screen5.asc>", "\r");
        answer(door, modem, "Do you wish to see the score's (Y) / N : ", "n\r");
        EXPECT_TRUE(modem.wait_for("     See you later...\r\n", patience));
        EXPECT_TRUE(
            modem.wait_for("     Closing the Door and Returning to TEST BBS\r\n", patience));
        ASSERT_EQ(door.wait_for_exit(patience), 0);
        EXPECT_NE(modem.received().find(" # OF TURNS REMAINING TODAY =  98\r\n"),
                  std::string::npos);
    }
    // The whole file is compared, which fixes the order of the fields, the quotes, the blank
    // before each number and the CR LF. It also proves there is exactly one record.
    EXPECT_EQ(game.read("USER.DAT"), "\"DUSTY\",\"" + today() +
                                         "\",\" 50\",\" 3\",\" 0\",\" 0\",\" 0\",\" 0\",\" 2\","
                                         "\" 0\",\"JOE CALLER\",\" 0\",\" 0\"\r\n");
    EXPECT_EQ(game.sector(3).occupants[0].trimmed(), "DUSTY");
    // He has left sector 1 by now, but it still names him as the last soldier there, while his
    // place as occupant is in sector 3.
    EXPECT_EQ(game.sector(1).last_soldier.trimmed(), "DUSTY");

    // Taken after the first day is stored, so the comparison at the end covers the second call
    // alone.
    const std::string roster = game.read("USER.DAT");
    ModemLine modem;
    PtyProgram door(door_program, {(game.path() / "DOOR.CFG").string()}, game.path(),
                    line_environment(modem));
    answer(door, modem, "] to continue...", "\r");
    // The host still gives the caller's real name; the greeting by alias shows that his record was
    // found and he was not enlisted again.
    answer(door, modem, " WELCOME BACK TO THE WAR DUSTY!!!", "\r");
    // The refusal comes in place of the draft card question, so he never reaches the command
    // prompt.
    answer(door, modem, "SEE YOU AGAIN TOMORROW!", "\r");
    ASSERT_EQ(door.wait_for_exit(patience), 0);
    // A refused call must leave every byte as it was, with no second record and no changed field.
    EXPECT_EQ(game.read("USER.DAT"), roster);
}

}  // namespace
}  // namespace sandmyre::testing
