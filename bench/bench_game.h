// The game the bench plays on: a desert laid out by sandinit with the real screen files, a door
// configuration and drop file for one ANSI caller, two sectors joined by a road (the first with a
// supply depot and a sleeping soldier to fight); and the door started for that caller.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/loopback_listener.h"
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
    std::filesystem::path file(std::string_view name) const { return game_.file(name); }
    std::filesystem::path configuration() const { return game_.file("DOOR.CFG"); }

  private:
    testing::TestGame game_;
    std::string roster_;
    std::string desert_;
};

// How the caller reaches the door, as today's hosts run doors: a serial line (here a
// pseudo-terminal pair standing in for the modem), the door's own standard input and output (the
// caller's terminal; no sysop's console then), or a socket the host accepted from a real telnet
// client (Debian's telnet), which the door inherits.
enum class CallerLine { serial, standard_io, telnet };

// The door for the game's caller on the line of that kind, with the sysop's console on a
// pseudo-terminal of its own (but on standard I/O). With a tracer (a command line such as
// strace's), the tracer runs the door; `program` is the door's program.
class RemoteDoor {
  public:
    explicit RemoteDoor(const BenchGame& game, const std::vector<std::string>& tracer = {},
                        CallerLine line = CallerLine::serial,
                        const std::filesystem::path& program = SANDMYRE_PROGRAM);
    ~RemoteDoor();
    RemoteDoor(const RemoteDoor&) = delete;
    RemoteDoor& operator=(const RemoteDoor&) = delete;

    // Waits until the prompt has arrived and the door waits for the caller's answer; throws
    // when it does not come.
    void await(std::string_view prompt);
    void answer(std::string_view prompt, std::string_view reply);
    // Waits until the door waits for the caller again, reading what it shows the sysop meanwhile
    // (a console nobody reads would fill and stop the door).
    void settle();
    // What the caller types.
    void send(std::string_view bytes);
    // Reads what reaches the caller until `text` arrives after what an earlier wait found; true
    // when it came in time.
    bool caller_sees(std::string_view text);
    // Everything that reached the caller's terminal.
    const std::string& received() const;
    // The door's process (not its tracer's).
    pid_t process();
    // Just before the door's console and process were made.
    std::chrono::steady_clock::time_point started_at() const { return started_at_; }

    // The modem line of a serial caller.
    testing::ModemLine& modem() { return *modem_; }
    // The door's pseudo-terminal: the sysop's console, or the caller's terminal on standard I/O.
    testing::PtyProgram& program() { return *program_; }

  private:
    std::optional<testing::ModemLine> modem_;
    std::optional<testing::LoopbackListener> listener_;
    std::optional<testing::PtyProgram> client_;  // telnet
    bool traced_;
    pid_t door_process_ = -1;
    std::chrono::steady_clock::time_point started_at_;
    std::optional<testing::PtyProgram> program_;
};

// The end of the pause after a screen file, the welcome screen's first.
inline constexpr std::string_view pause_prompt = "] to continue...";
// The last piece of the command prompt that is printed in one colour.
inline constexpr std::string_view command_prompt = " for Help";

}  // namespace sandmyre::bench
