// The game the bench plays on: a desert laid out by sandinit with the real screen files, a door
// configuration and drop file for one ANSI caller, two sectors joined by a road (the first with a
// supply depot and a sleeping soldier to fight); and the door started for that caller.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/support/test_game.h"

namespace sandmyre::bench {

// How long the bench waits for any one thing the door shows before it gives up.
inline constexpr std::chrono::seconds patience{60};

class BenchGame {
  public:
    BenchGame();
    // The roster and the desert as they were laid out, for the next call.
    void restore() const;
    const std::filesystem::path& path() const { return game_.path(); }
    std::filesystem::path configuration() const { return game_.file("DOOR.CFG"); }

  private:
    testing::TestGame game_;
    std::string roster_;
    std::string desert_;
};

// The door for the game's caller, on a console pseudo-terminal of its own, the caller on a modem
// line. With a tracer (a command line such as strace's), the tracer runs the door.
class RemoteDoor {
  public:
    explicit RemoteDoor(const BenchGame& game, const std::vector<std::string>& tracer = {});

    // Waits until the prompt has arrived and the door waits for the caller's answer; throws
    // when it does not come.
    void await(std::string_view prompt);
    void answer(std::string_view prompt, std::string_view reply);
    // Waits until the door waits for the caller again, reading what it shows the sysop meanwhile
    // (a console nobody reads would fill and stop the door).
    void settle();
    void send(std::string_view bytes) { modem_.send(bytes); }
    // The door's process (not its tracer's).
    pid_t process();
    // Just before the door's console and process were made.
    std::chrono::steady_clock::time_point started_at() const { return started_at_; }

    testing::ModemLine& modem() { return modem_; }
    testing::PtyProgram& program() { return program_; }

  private:
    testing::ModemLine modem_;
    bool traced_;
    pid_t door_process_ = -1;
    std::chrono::steady_clock::time_point started_at_;
    testing::PtyProgram program_;
};

// The end of the pause after a screen file, the welcome screen's first.
inline constexpr std::string_view pause_prompt = "] to continue...";
// The last piece of the command prompt that is printed in one colour.
inline constexpr std::string_view command_prompt = " for Help";

}  // namespace sandmyre::bench
