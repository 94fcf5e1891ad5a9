// A new caller's enlistment and day, and the door's start-up.
#include "bench/bench_day.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "bench/figures.h"
#include "bench/process_readings.h"

namespace sandmyre::bench {

// Each reply is typed only once its prompt has arrived and the door waits again, so these lines
// must keep the order in which the door asks. The last await leaves the door idle at the command
// prompt, where play_day takes its first readings.
void enlist(RemoteDoor& door) {
    door.answer(pause_prompt, "\r");
    door.answer(" WOULD YOU LIKE TO USE AN ALIAS", "N\r");
    door.answer("Which Military do you wish to be affiliated with? ", "1\r");
    door.answer("draft card lotto today? ([Y]/n)? ", "N\r");
    door.await(command_prompt);
}

PlayedDay play_day(RemoteDoor& door) {
    PlayedDay day;
    enlist(door);
    // Taken after enlistment, so that its writes, CPU time and bytes stay out of the figures for
    // the moves.
    const long writes_before = write_calls(door.process());
    const double cpu_before = cpu_seconds(door.process());
    const std::size_t received_before = door.received().size();
    day.moves_began = std::chrono::system_clock::now();
    for (int move = 0; move < day_moves; ++move) {
        door.send("M\r");
        // Even moves go to sector 2 and odd ones back to 1, so the 100 moves end in sector 1,
        // where the soldier and the depot are. An odd count would end in sector 2, which has
        // neither.
        door.answer(" Move to which Sector", move % 2 == 0 ? "2\r" : "1\r");
        door.await(command_prompt);
    }
    day.moves_ended = std::chrono::system_clock::now();
    day.moves_cpu_seconds = cpu_seconds(door.process()) - cpu_before;
    day.moves_bytes = door.received().substr(received_before);
    // 100 moves of two prompts make 200, so 500 write calls would give 2.5; the cast keeps the
    // fraction.
    day.writes_per_prompt =
        static_cast<double>(write_calls(door.process()) - writes_before) / move_prompts;
    // Back where he started: the sleeping soldier, fought to the finish.
    door.send("F\r");
    door.answer(pause_prompt, "\r");
    door.answer(" (Y/N)", "Y\r");
    door.answer(" 3. Retreat (End Battle)", "2\r");
    door.await(command_prompt);
    // The depot's landmine store, left without buying.
    door.send("S\r");
    door.answer(pause_prompt, "\r");
    door.answer(" EXIT THE DEPOT", "2\r");
    door.answer("(E To Exit)", "E\r");
    door.await(command_prompt);
    door.send("Q\r");
    door.answer(pause_prompt, "\r");
    door.await("Do you wish to see the score's (Y) / N : ");
    // Read while the door still waits at its last question, because the next answer ends the
    // process.
    day.peak_kib = static_cast<double>(peak_resident_kib(door.process()));
    door.send("N\r");
    const std::optional<int> status = door.program().wait_for_exit(patience);
    // An empty status also differs from 0, so this one test catches both a timeout and a failed
    // exit.
    if (status != 0) {
        throw std::runtime_error(status ? "the door ended the call with status " +
                                              std::to_string(*status)
                                        : "the door did not end the call");
    }
    // The closing lines were sent before the door ended: this reads them to the last byte.
    if (!door.caller_sees("     Please Wait...")) {
        throw std::runtime_error("the door did not close the call");
    }
    return day;
}

std::string welcome_bytes(const BenchGame& game) {
    RemoteDoor door(game);
    door.await(pause_prompt);
    return door.received();
}

StartUp start_door(const BenchGame& game, std::string_view first_byte,
                   const std::filesystem::path& program) {
    RemoteDoor door(game, {}, CallerLine::serial, program);
    StartUp start_up;
    // Unlike await, this does not settle first, so the time of the first byte holds no wait for an
    // idle door; the welcome time below does.
    if (!door.caller_sees(first_byte)) {
        throw std::runtime_error("the door sent nothing to the caller");
    }
    start_up.first_byte = milliseconds_since(door.started_at());
    door.await(pause_prompt);
    start_up.welcome = milliseconds_since(door.started_at());
    return start_up;
}

}  // namespace sandmyre::bench
