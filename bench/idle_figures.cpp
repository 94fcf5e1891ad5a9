// Idle doors at a prompt: one door's CPU ticks and wake-ups in a minute of waiting (three doors
// side by side, each its own sample), and what 250 idle doors cost together, in CPU and in
// proportional memory against as many sleeping /bin/sleep.
#include <memory>
#include <thread>

#include <unistd.h>

#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/reference_program.h"

namespace sandmyre::bench {

namespace {

using namespace std::chrono_literals;

// A window opened this long after the doors started holds no start-up and ends well away from
// their minute clock's tick (60 s after the start): a 60 s window holds one tick, 30 s none.
constexpr auto settling = 2s;

std::vector<std::unique_ptr<RemoteDoor>> doors_at_the_welcome(const BenchGame& game, int count) {
    std::vector<std::unique_ptr<RemoteDoor>> doors;
    doors.reserve(static_cast<std::size_t>(count));
    // All doors are started before the first is waited for, so their start-ups overlap instead of
    // adding up.
    for (int door = 0; door < count; ++door) {
        doors.push_back(std::make_unique<RemoteDoor>(game));
    }
    for (const auto& door : doors) {
        door->await(pause_prompt);
    }
    return doors;
}

std::vector<pid_t> processes_of(const std::vector<std::unique_ptr<RemoteDoor>>& doors) {
    std::vector<pid_t> processes;
    processes.reserve(doors.size());
    for (const auto& door : doors) {
        processes.push_back(door->process());
    }
    return processes;
}

// The processes are read one after another, so the total belongs to no single instant. Two totals
// are compared over the same list in the same order, which keeps each process's own interval close
// to the window.
double total_cpu_seconds(const std::vector<pid_t>& processes) {
    double total = 0;
    for (const pid_t process : processes) {
        total += cpu_seconds(process);
    }
    return total;
}

// Proportional memory splits a shared page among the processes that map it: a page shared by four
// counts as a quarter in each, so summing all four counts it once.
double total_proportional_mebibytes(const std::vector<pid_t>& processes) {
    double kib = 0;
    for (const pid_t process : processes) {
        kib += static_cast<double>(proportional_kib(process));
    }
    return kib / 1024;
}

}  // namespace

std::vector<FigureRow> idle_figures(const BenchSettings& settings, const BenchGame& game) {
    const std::chrono::seconds window = settings.quick ? 30s : 60s;
    const auto doors = doors_at_the_welcome(game, 3);
    // Counted from the last door's start, not from now, to keep the window in step with the minute
    // clock: 60 s of waiting runs from about 2 s to 62 s after that start and so holds the tick at
    // 60 s.
    std::this_thread::sleep_until(doors.back()->started_at() + settling);
    std::vector<double> cpu_before;
    std::vector<double> switches_before;
    for (const auto& door : doors) {
        cpu_before.push_back(cpu_seconds(door->process()));
        switches_before.push_back(static_cast<double>(voluntary_switches(door->process())));
    }
    std::this_thread::sleep_for(window);
    const double per_minute = 60.0 / static_cast<double>(window.count());
    const auto ticks_a_second = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::vector<double> ticks;
    std::vector<double> wake_ups;
    for (std::size_t door = 0; door < doors.size(); ++door) {
        const pid_t process = doors[door]->process();
        // CPU seconds are turned back into clock ticks: at 100 ticks a second, 0.01 s in a 60 s
        // window is 0.01 × 100 × 1 = 1 a minute. In a 30 s window the last factor is 2, so the
        // same use reads as 2.
        ticks.push_back((cpu_seconds(process) - cpu_before[door]) * ticks_a_second * per_minute);
        wake_ups.push_back(
            (static_cast<double>(voluntary_switches(process)) - switches_before[door]) *
            per_minute);
    }
    const std::string seconds = std::to_string(window.count()) + " s";
    // Each door gives one sample and the target is judged on the median, so 1, 1 and 2 still meet
    // a bound of 1.
    return {alone("idle at a prompt: CPU ticks per minute (3 doors, " + seconds + ")", "", ticks,
                  value_at_most(1, "≤ 1")),
            alone("idle at a prompt: wake-ups per minute (3 doors, " + seconds + ")", "", wake_ups,
                  value_at_most(1, "≤ 1 (the minute clock)"))};
}

std::vector<FigureRow> many_doors_figures(const BenchSettings& settings, const BenchGame& game) {
    constexpr int door_count = 250;
    constexpr int windows = 5;
    const std::chrono::seconds window = settings.quick ? 2s : 4s;
    std::vector<double> cpu_percent;
    // Declared outside the block because the doors are destroyed at its end, before the first
    // sleeper starts, while the figure is needed for the comparison after it.
    double door_memory = 0;
    {
        const auto doors = doors_at_the_welcome(game, door_count);
        const std::vector<pid_t> processes = processes_of(doors);
        std::this_thread::sleep_for(settling);
        for (int sample = 0; sample < windows; ++sample) {
            const double before = total_cpu_seconds(processes);
            std::this_thread::sleep_for(window);
            // The share of one core used by all the doors together: 0.02 s of CPU in a 4 s window
            // is 100 × 0.02 / 4 = 0.5 %.
            cpu_percent.push_back(100 * (total_cpu_seconds(processes) - before) /
                                  static_cast<double>(window.count()));
        }
        door_memory = total_proportional_mebibytes(processes);
    }
    std::vector<std::unique_ptr<ReferenceProgram>> sleepers;
    std::vector<pid_t> sleeping_processes;
    for (int count = 0; count < door_count; ++count) {
        // The 600 s have to outlast starting all the sleepers and reading their memory, or those
        // that ended would be missing from the total.
        sleepers.push_back(
            std::make_unique<ReferenceProgram>("/bin/sleep", std::vector<std::string>{"600"}));
        sleeping_processes.push_back(sleepers.back()->process());
    }
    for (const pid_t process : sleeping_processes) {
        wait_until_sleeping(process);
    }
    const double sleep_memory = total_proportional_mebibytes(sleeping_processes);
    // The memory row has one total on each side, so it shows single numbers and one ratio; without
    // a target its last two cells stay blank.
    return {alone("250 idle doors: CPU, % of one core (" + std::to_string(windows) +
                      " windows of " + std::to_string(window.count()) + " s)",
                  "%", cpu_percent, value_below(1, "< 1 %")),
            compared("250 idle doors: total PSS", "MiB", {door_memory}, "250 × /bin/sleep",
                     {sleep_memory})};
}

}  // namespace sandmyre::bench
