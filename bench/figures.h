// The groups of figures make bench measures, a file for each (the two of idle doors share one),
// and what they share: the run's settings, the clock they read, and cat as the reference for
// sending bytes down a line.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/figure_table.h"

namespace sandmyre::bench {

struct BenchSettings {
    bool quick = false;  // fewer rounds and shorter waits, for a fast look
};

std::vector<FigureRow> start_up_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> day_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> echo_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> idle_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> many_doors_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> save_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> node_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> growth_figures(const BenchSettings& settings, const BenchGame& game);
std::vector<FigureRow> league_figures(const BenchSettings& settings, const BenchGame& game);

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start);

// cat sending `bytes`, stored in `file`, to a raw pseudo-terminal, the way the door sends them to
// the caller's line: the time from cat's start to the last byte's arrival, and cat's CPU time.
struct CatRun {
    double milliseconds = 0;
    double cpu_seconds = 0;
};
CatRun cat_to_line(const std::filesystem::path& file, const std::string& bytes);
// The least an interactive program spends on the same bytes: a process that sends them down a raw
// line in `prompts` writes, each followed by a wait in poll() and a read of the caller's key.
CatRun prompts_to_line(const std::string& bytes, int prompts);

// Waits until a reference program has started and sleeps; throws when it does not.
void wait_until_sleeping(pid_t process);

}  // namespace sandmyre::bench
