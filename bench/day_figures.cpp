// A whole day of a new caller on the real door: he enlists, walks 100 roads, fights the soldier
// who sleeps where he started, looks into the depot and quits. The door's CPU time for each
// prompt against a bare loop that sends the caller's bytes in as many writes as the day had
// prompts, each waiting for a key: the least any interactive program pays for them; on a serial
// line, on the door's standard I/O and on a socket from a telnet client. On the serial line also
// against cat of the bytes, and for each prompt of the moves its write calls in all, those to the
// caller's line and to the sysop's console (a move also stores the sector it leaves), and its
// poll calls; its peak memory against /bin/sleep's.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "bench/bench_day.h"
#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/reference_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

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

// The CPU a prompt of the moves costs the door and the bare prompt loop, in microseconds.
struct DayCpu {
    std::vector<double> door;
    std::vector<double> prompt_loop;
};

void add_day_cpu(DayCpu& cpu, const PlayedDay& day) {
    constexpr double per_prompt = 1e6 / move_prompts;
    cpu.door.push_back(per_prompt * day.moves_cpu_seconds);
    cpu.prompt_loop.push_back(per_prompt *
                              prompts_to_line(day.moves_bytes, move_prompts).cpu_seconds);
}

FigureRow day_cpu_row(const std::string& line, const DayCpu& cpu) {
    return compared("a day on " + line + ": CPU time per prompt of the moves", "µs", cpu.door,
                    "a bare prompt loop: the same bytes, a write and a wait for a key each prompt",
                    cpu.prompt_loop, ratio_at_most(1.2));
}

}  // namespace

std::vector<FigureRow> day_figures(const BenchSettings& settings, const BenchGame& game) {
    const int rounds = settings.quick ? 5 : 15;
    const int traced_rounds = settings.quick ? 2 : 5;
    testing::TemporaryDirectory scratch;
    DayCpu serial;
    std::vector<double> door_cpu;
    std::vector<double> cat_cpu;
    std::vector<double> writes;
    std::vector<double> door_peak;
    std::vector<double> sleep_peak;
    for (int round = 0; round < rounds; ++round) {
        game.restore();
        RemoteDoor door(game);
        const PlayedDay day = play_day(door);
        add_day_cpu(serial, day);
        door_cpu.push_back(1000 * cpu_seconds_of(door.program().resources_used()));
        writes.push_back(day.writes_per_prompt);
        door_peak.push_back(day.peak_kib / 1024);
        cat_cpu.push_back(1000 * cat_to_line(scratch.path() / "day", door.received()).cpu_seconds);
        sleep_peak.push_back(sleep_peak_kib() / 1024);
    }
    std::vector<FigureRow> rows = {
        day_cpu_row("a serial line", serial),
        compared("a day on a serial line: CPU time", "ms", door_cpu, "cat of the caller's bytes",
                 cat_cpu),
        alone("a day: write calls per prompt of the moves, in all", "", writes),
    };
    for (const auto& [line, name] : {std::pair{CallerLine::standard_io, "standard I/O"},
                                     std::pair{CallerLine::telnet, "a socket from telnet"}}) {
        try {
            DayCpu cpu;
            for (int round = 0; round < rounds; ++round) {
                game.restore();
                RemoteDoor door(game, {}, line);
                const PlayedDay day = play_day(door);
                add_day_cpu(cpu, day);
            }
            rows.push_back(day_cpu_row(name, cpu));
        } catch (const std::exception& failure) {
            rows.push_back(not_measured("a day on " + std::string(name) + ": CPU time per prompt",
                                        failure.what()));
        }
    }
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
