// A whole day of a new caller on the real door: he enlists, walks 100 roads, fights the soldier
// who sleeps where he started, looks into the depot and quits. The door's CPU time against cat of
// the bytes the caller received, its write and poll calls for each prompt of the moves, and its
// peak memory against /bin/sleep's.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/reference_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

constexpr int day_moves = 100;
constexpr int prompts_of_a_move = 2;  // the command, then the sector to move to
constexpr int move_prompts = day_moves * prompts_of_a_move;

struct PlayedDay {
    std::chrono::system_clock::time_point moves_began;  // the clock a tracer stamps its lines by
    std::chrono::system_clock::time_point moves_ended;
    double writes_per_prompt = 0;
    double peak_kib = 0;
};

PlayedDay play_day(RemoteDoor& door) {
    PlayedDay day;
    door.answer(pause_prompt, "\r");
    door.answer(" WOULD YOU LIKE TO USE AN ALIAS", "N\r");
    door.answer("Which Military do you wish to be affiliated with? ", "1\r");
    door.answer("draft card lotto today? ([Y]/n)? ", "N\r");
    door.await(command_prompt);
    const long writes_before = write_calls(door.process());
    day.moves_began = std::chrono::system_clock::now();
    for (int move = 0; move < day_moves; ++move) {
        door.send("M\r");
        door.answer(" Move to which Sector", move % 2 == 0 ? "2\r" : "1\r");
        door.await(command_prompt);
    }
    day.moves_ended = std::chrono::system_clock::now();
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
    day.peak_kib = static_cast<double>(peak_resident_kib(door.process()));
    door.send("N\r");
    const std::optional<int> status = door.program().wait_for_exit(patience);
    if (status != 0) {
        throw std::runtime_error(status ? "the door ended the call with status " +
                                              std::to_string(*status)
                                        : "the door did not end the call");
    }
    // The closing lines were sent before the door ended: this reads them to the last byte.
    if (!door.modem().wait_for("     Please Wait...", patience)) {
        throw std::runtime_error("the door did not close the call");
    }
    return day;
}

double seconds_since_epoch(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// strace's lines (-ttt: seconds since the epoch first) of poll calls made during the moves.
double polls_per_prompt(const std::filesystem::path& log, const PlayedDay& day) {
    std::ifstream lines(log);
    if (!lines) {
        throw std::runtime_error("strace wrote no log");
    }
    const double began = seconds_since_epoch(day.moves_began);
    const double ended = seconds_since_epoch(day.moves_ended);
    int polls = 0;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double stamp = 0;
        std::string call;
        if (fields >> stamp >> call && stamp >= began && stamp <= ended &&
            (call.rfind("poll(", 0) == 0 || call.rfind("ppoll(", 0) == 0)) {
            ++polls;
        }
    }
    return static_cast<double>(polls) / move_prompts;
}

double sleep_peak_kib() {
    ReferenceProgram sleeper("/bin/sleep", {"600"});
    wait_until_sleeping(sleeper.process());
    return static_cast<double>(peak_resident_kib(sleeper.process()));
}

}  // namespace

std::vector<FigureRow> day_figures(const BenchSettings& settings, const BenchGame& game) {
    const int rounds = settings.quick ? 5 : 15;
    const int traced_rounds = settings.quick ? 2 : 5;
    testing::TemporaryDirectory scratch;
    std::vector<double> door_cpu;
    std::vector<double> cat_cpu;
    std::vector<double> writes;
    std::vector<double> door_peak;
    std::vector<double> sleep_peak;
    for (int round = 0; round < rounds; ++round) {
        game.restore();
        RemoteDoor door(game);
        const PlayedDay day = play_day(door);
        door_cpu.push_back(1000 * cpu_seconds_of(door.program().resources_used()));
        writes.push_back(day.writes_per_prompt);
        door_peak.push_back(day.peak_kib / 1024);
        cat_cpu.push_back(1000 *
                          cat_to_line(scratch.path() / "day", door.modem().received()).cpu_seconds);
        sleep_peak.push_back(sleep_peak_kib() / 1024);
    }
    std::vector<FigureRow> rows = {
        compared("a day (enlist, 100 moves, a fight, the depot, quit): CPU time", "ms", door_cpu,
                 "cat of the caller's bytes", cat_cpu, ratio_at_most(3)),
        alone("a day: write calls per prompt of the moves", "", writes, value_at_most(1, "≤ 1")),
    };
    const std::string strace = program_on_path("strace");
    const std::string polls_figure = "a day: poll calls per prompt of the moves";
    if (strace.empty()) {
        rows.push_back(not_measured(polls_figure, "strace is not installed (Debian: strace)"));
    } else {
        std::vector<double> polls;
        const std::filesystem::path log = scratch.path() / "strace.log";
        for (int round = 0; round < traced_rounds; ++round) {
            game.restore();
            RemoteDoor door(
                game, {strace, "-qq", "-ttt", "-e", "trace=?poll,?ppoll", "-o", log.string()});
            polls.push_back(polls_per_prompt(log, play_day(door)));
        }
        rows.push_back(alone(polls_figure, "", polls));
    }
    rows.push_back(compared("a day: peak resident memory (VmHWM)", "MiB", door_peak, "/bin/sleep",
                            sleep_peak));
    return rows;
}

}  // namespace sandmyre::bench
