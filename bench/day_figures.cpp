// A whole day of a new caller on the real door: he enlists, walks 100 roads, fights the soldier
// who sleeps where he started, looks into the depot and quits. The door's CPU time against cat of
// the bytes the caller received, and against a bare loop that sends those bytes in as many writes
// as the moves have prompts, each waiting for a key: the least any interactive program pays for
// them. For each prompt of the moves, its write calls in all, those to the caller's line and to
// the sysop's console (a move also stores the sector it leaves), and its poll calls; its peak
// memory against /bin/sleep's.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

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

// The calls of the moves that strace saw, for each prompt.
struct TracedCalls {
    double line_writes = 0;     // to the caller's line
    double console_writes = 0;  // to the sysop's console, the door's standard output
    double polls = 0;
};

bool starts_with(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// strace's lines (-ttt: seconds since the epoch first; -y: each descriptor with its file, as
// write(5</dev/pts/3>, ...)) of the calls made during the moves.
TracedCalls traced_calls(const std::filesystem::path& log, const PlayedDay& day,
                         const std::string& line_device) {
    std::ifstream lines(log);
    if (!lines) {
        throw std::runtime_error("strace wrote no log");
    }
    const double began = seconds_since_epoch(day.moves_began);
    const double ended = seconds_since_epoch(day.moves_ended);
    TracedCalls calls;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double stamp = 0;
        std::string call;
        if (!(fields >> stamp >> call) || stamp < began || stamp > ended) {
            continue;
        }
        if (starts_with(call, "poll(") || starts_with(call, "ppoll(")) {
            calls.polls += 1;
        } else if (starts_with(call, "write(1<")) {
            calls.console_writes += 1;
        } else if (starts_with(call, "write(") &&
                   call.find("<" + line_device + ">") != std::string::npos) {
            calls.line_writes += 1;
        }
    }
    calls.line_writes /= move_prompts;
    calls.console_writes /= move_prompts;
    calls.polls /= move_prompts;
    return calls;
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
    std::vector<double> prompt_loop_cpu;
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
        prompt_loop_cpu.push_back(
            1000 * prompts_to_line(door.modem().received(), move_prompts).cpu_seconds);
        sleep_peak.push_back(sleep_peak_kib() / 1024);
    }
    std::vector<FigureRow> rows = {
        compared("a day (enlist, 100 moves, a fight, the depot, quit): CPU time", "ms", door_cpu,
                 "cat of the caller's bytes", cat_cpu, ratio_at_most(3)),
        compared("a day: CPU time against a bare prompt loop", "ms", door_cpu,
                 "the caller's bytes in " + std::to_string(move_prompts) +
                     " writes, each waiting for a key",
                 prompt_loop_cpu),
        alone("a day: write calls per prompt of the moves, in all", "", writes),
    };
    const std::optional<std::filesystem::path> strace = testing::program_on_path("strace");
    const std::vector<std::string> traced_figures = {
        "a day: writes to the caller's line per prompt", "a day: writes to the console per prompt",
        "a day: poll calls per prompt of the moves"};
    if (!strace) {
        for (const std::string& figure : traced_figures) {
            rows.push_back(not_measured(figure, "strace is not installed (Debian: strace)"));
        }
    } else {
        std::vector<double> line_writes;
        std::vector<double> console_writes;
        std::vector<double> polls;
        const std::filesystem::path log = scratch.path() / "strace.log";
        for (int round = 0; round < traced_rounds; ++round) {
            game.restore();
            RemoteDoor door(game, {strace->string(), "-qq", "-ttt", "-y", "-e",
                                   "trace=?poll,?ppoll,write", "-o", log.string()});
            const TracedCalls calls = traced_calls(log, play_day(door), door.modem().device());
            line_writes.push_back(calls.line_writes);
            console_writes.push_back(calls.console_writes);
            polls.push_back(calls.polls);
        }
        rows.push_back(alone(traced_figures[0], "", line_writes, value_at_most(1, "≤ 1")));
        rows.push_back(alone(traced_figures[1], "", console_writes));
        rows.push_back(alone(traced_figures[2], "", polls));
    }
    rows.push_back(compared("a day: peak resident memory (VmHWM)", "MiB", door_peak, "/bin/sleep",
                            sleep_peak));
    return rows;
}

}  // namespace sandmyre::bench
