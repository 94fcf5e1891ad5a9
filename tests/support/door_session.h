// A whole call played in-process: a test game directory, the fake machine and a Call over them,
// with the game's hooks in place as the program's start-up puts them.
// The test scripts what the caller (or the sysop at the local keyboard) types, runs the door and
// then reads what the caller received, the local screen and the files.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "door/call.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_game.h"

namespace sandmyre::testing {

// The text a caller's terminal shows: ANSI escape sequences removed.
std::string without_ansi(std::string_view bytes);

class DoorSession {
  private:
    std::unique_ptr<TestGame> own_game_;  // none for a node on another session's game

  public:
    DoorSession();
    // With the game in a directory of its own under `base` (the bench times saves on a disk so).
    explicit DoorSession(const std::filesystem::path& base);
    // Another node of the BBS on the game of `shared`: a machine and a call of its own, and a
    // door configuration and drop file named after the node (NODE2.CFG, NODE2.SYS).
    DoorSession(TestGame& shared, std::string_view node_name);

    // Makes the call a remote one: a door configuration file (DOOR.CFG, or the node's) and a
    // DOOR.SYS (or the node's) for a caller of that name and graphics mode (door_sys_text).
    void remote_caller(std::string_view caller_name, std::string_view graphics_mode = "MONO",
                       std::string_view minutes_allowed = "60",
                       std::string_view daily_turns = "100", std::string_view baud_rate = "2400");

    // A line typed by whoever plays (the caller, or the sysop in a local call), Enter included.
    void type(std::string_view line, std::chrono::milliseconds delay = {});
    // Bytes typed as they stand, no Enter added.
    void type_bytes(std::string_view bytes, std::chrono::milliseconds delay = {});
    void sysop_types(std::string_view bytes, std::chrono::milliseconds delay = {});
    void press_f10(std::chrono::milliseconds delay = {});
    void hang_up(std::chrono::milliseconds delay = {});
    // The host sends SIGHUP or SIGTERM, or the sysop presses Ctrl-C: the door sees them alike.
    void signal(std::chrono::milliseconds delay = {});
    // The host hangs up (SIGHUP) in the middle of a print: at the first polling point after
    // `text` has joined what the caller is sent. A text of one colour, once in the call.
    void hang_up_while_printing(std::string text);
    // The sysop resizes his terminal.
    void resize_terminal(std::chrono::milliseconds delay = {});
    // The caller holds XOFF: the line takes no output until he lets go.
    void refuse_output(std::chrono::milliseconds delay = {});
    void take_output(std::chrono::milliseconds delay = {});
    // Nothing happens for a while.
    void pause(std::chrono::milliseconds delay);
    // Something happens outside the call (another node writes a file) when the door next waits.
    void meanwhile(std::function<void()> action);

    // Runs the door with this command tail; by default the one the set-up chose.
    int run();
    int run(std::string_view tail);
    // Runs the door's own start-up with the set-up's command tail and stops where the caller's
    // day would begin: the line open, the minute clock armed, the roster read. The exit status.
    int run_start_up();

    // What the caller received, byte for byte, and as his screen shows the text.
    const std::string& received() const { return platform.line.received(); }
    std::string received_text() const { return without_ansi(received()); }
    // A row of the local screen, trailing blanks removed.
    std::string screen_row(int row) const;
    // All 25 rows so, each ended by a line feed.
    std::string local_screen_text() const;

    TestGame& game;
    FakePlatform platform;
    Platform parts;
    Call call;

  private:
    std::string node_name_ = "DOOR";
    bool remote_ = false;
    std::string tail_ = "LOCAL";
};

}  // namespace sandmyre::testing
