// The bench's game directory and the door it starts for the caller.
#include "bench/bench_game.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "bench/process_readings.h"

namespace sandmyre::bench {

namespace {

constexpr std::size_t test_screen_size = 64;  // TestGame's stand-ins are shorter than that

// A tracer's command line runs the door; without one the door runs itself.
std::filesystem::path started_program(const std::vector<std::string>& tracer,
                                      const std::filesystem::path& program) {
    return tracer.empty() ? program : std::filesystem::path(tracer.front());
}

// The tracer's first word is the program to start, so only the rest goes here, followed by the
// door's path as the command to trace. A tracer {"strace", "-qq"} on standard I/O gives "-qq", the
// door's path, the DOOR.CFG path and "--stdio".
std::vector<std::string> started_arguments(const std::vector<std::string>& tracer,
                                           const std::filesystem::path& program,
                                           const BenchGame& game,
                                           const std::vector<std::string>& line_options) {
    std::vector<std::string> arguments;
    if (!tracer.empty()) {
        arguments.assign(tracer.begin() + 1, tracer.end());
        arguments.push_back(program.string());
    }
    arguments.push_back(game.configuration().string());
    arguments.insert(arguments.end(), line_options.begin(), line_options.end());
    return arguments;
}

}  // namespace

BenchGame::BenchGame() {
    testing::run_program_output(
        SANDINIT_PROGRAM,
        {game_.path().string(), "--seed", "1993", "--force", "--data", SANDMYRE_DATA_DIR},
        game_.path());
    if (game_.read("SCREEN1.ANS").size() < test_screen_size) {
        throw std::runtime_error("sandinit did not lay out the game");
    }
    // 250 turns are more than the day's moves need, so no warning of the last turns shows.
    game_.write("DOOR.CFG", "BENCH BBS\r\nSYSOP\r\nunused\r\nDOOR.SYS\r\n2400\r\n250\r\n60\r\n");
    game_.write("DOOR.SYS", testing::door_sys_text("JOE CALLER", "COLOR"));
    SectorRecord start = testing::blank_sector(1);
    // Each of the two sectors has the other as its one road, so a caller can walk back and forth
    // for as long as the bench likes.
    start.paths = {2, 0, 0, 0};
    start.depot = "YES";
    start.occupants[0] = "DUSTY";
    SectorRecord neighbour = testing::blank_sector(2);
    neighbour.paths = {1, 0, 0, 0};
    game_.put_sector(start);
    game_.put_sector(neighbour);
    RosterEntry sleeper = testing::roster_entry("DUSTY", "OLD SOLDIER", 100, 1);
    sleeper.army = " 2";  // another army than the caller's, so the fight is fought
    // The roster holds the sleeper alone. JOE CALLER is not in it, so he is met as a new caller
    // and has to enlist.
    game_.write_roster({sleeper});
    // Both copies are taken after the sectors and the roster are written; taken earlier, restore
    // would bring back a game without them.
    roster_ = game_.read("USER.DAT");
    desert_ = game_.read("SANDMYRE.DAT");
}

// Call it before each day to be played: the day before has enlisted the caller, fought the sleeper
// and stored sectors. Only these two files are put back.
void BenchGame::restore() const {
    game_.write("USER.DAT", roster_);
    game_.write("SANDMYRE.DAT", desert_);
}

// The caller's end of the line is made first, then the clock is read, then the door is started on
// that line. On standard I/O neither modem_ nor client_ is set, and the door's own terminal serves
// the caller.
RemoteDoor::RemoteDoor(const BenchGame& game, const std::vector<std::string>& tracer,
                       CallerLine line, const std::filesystem::path& program)
    : traced_(!tracer.empty()) {
    std::vector<std::string> line_options;
    std::vector<std::pair<std::string, std::string>> environment;
    int connection = -1;
    if (line == CallerLine::serial) {
        modem_.emplace();
        environment.emplace_back("SANDMYRE_COM1", modem_->device());
    } else if (line == CallerLine::standard_io) {
        line_options = {"--stdio"};
    } else {
        const std::optional<std::filesystem::path> telnet = testing::program_on_path("telnet");
        if (!telnet) {
            throw std::runtime_error("telnet is not installed (Debian: telnet)");
        }
        // The listener comes before the client, whose command line needs its port.
        listener_.emplace();
        // An 8-bit data path, as a BBS caller's client has.
        client_.emplace(
            *telnet, std::vector<std::string>{"-8", "127.0.0.1", std::to_string(listener_->port())},
            game.path());
        connection = listener_->accept_connection(patience);
        if (connection < 0) {
            throw std::runtime_error("the telnet client did not connect");
        }
        // The door is told the descriptor's number and inherits the descriptor itself, so it has
        // to stay open here until the door has been started.
        line_options = {"--socket", std::to_string(connection)};
    }
    // Read after the modem or the telnet connection is ready, so that setting up the line does not
    // count as the door's start-up.
    started_at_ = std::chrono::steady_clock::now();
    program_.emplace(started_program(tracer, program),
                     started_arguments(tracer, program, game, line_options), game.path(),
                     environment);
    // Kept open here, this copy would hold the connection up after the door ends, and the telnet
    // client would not see it close.
    if (connection >= 0) {
        ::close(connection);  // the door has its own now
    }
}

// Members go in reverse order of declaration, so program_ is destroyed first, while the line it
// runs on still exists.
RemoteDoor::~RemoteDoor() = default;

// The text alone is not enough: the door may still be printing or working after it. Settling as
// well keeps replies from being typed early and readings from being taken halfway through a
// prompt.
void RemoteDoor::await(std::string_view prompt) {
    if (!caller_sees(prompt)) {
        throw std::runtime_error("the door did not show \"" + std::string(prompt) + "\"");
    }
    settle();
}

// The modem is tried first, then the telnet client, then the door's own terminal; caller_sees and
// received choose in the same order, so that all three speak for one caller.
void RemoteDoor::send(std::string_view bytes) {
    if (modem_) {
        modem_->send(bytes);
    } else {
        (client_ ? *client_ : *program_).send(bytes);
    }
}

bool RemoteDoor::caller_sees(std::string_view text) {
    if (modem_) {
        return modem_->wait_for(text, patience);
    }
    return (client_ ? *client_ : *program_).wait_for_output(text, patience);
}

const std::string& RemoteDoor::received() const {
    if (modem_) {
        return modem_->received();
    }
    return (client_ ? *client_ : *program_).output();
}

void RemoteDoor::settle() {
    // The process asked about is the door itself, since under a tracer program_ runs the tracer,
    // whose waits say nothing of the door's.
    if (!program_->wait_until_idle(process(), patience)) {
        throw std::runtime_error("the door did not come back to its wait");
    }
}

void RemoteDoor::answer(std::string_view prompt, std::string_view reply) {
    await(prompt);
    send(reply);
}

pid_t RemoteDoor::process() {
    if (!traced_) {
        return program_->process();
    }
    // Looked up once and then kept; -1 means not yet found. Await gets here only after a prompt
    // has arrived, by which time the tracer has started the door.
    if (door_process_ < 0) {
        door_process_ = first_child(program_->process());
    }
    return door_process_;
}

}  // namespace sandmyre::bench
