// What the door costs the machine it runs on, in the operations a call repeats: a whole call
// played in-process, the roster read and written, the desert laid out, a screen file through the
// local ANSI driver and the sysop's screen painted. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

#include "bench/release_build.h"
#include "door/start_up.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "records/roster.h"
#include "setup/desert_generator.h"
#include "tests/support/door_session.h"

namespace {

using namespace sandmyre;
using namespace sandmyre::testing;

// A returning soldier walks back and forth, looks at his statistics and the ranking, and quits.
void BM_WholeCall(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DoorSession session;
        session.remote_caller("JOE CALLER", "COLOR");
        std::vector<RosterEntry> roster = {roster_entry("DUSTY", "JOE CALLER", 100, 1)};
        for (int i = 0; i < 50; ++i) {
            roster.push_back(roster_entry("S" + std::to_string(i), "C" + std::to_string(i), i));
        }
        session.game.write_roster(roster);
        SectorRecord first = blank_sector(1);
        first.paths = {2, 0, 0, 0};
        SectorRecord second = blank_sector(2);
        second.paths = {1, 0, 0, 0};
        session.game.put_sector(first);
        session.game.put_sector(second);
        for (const char* line : {"", "", "N"}) {
            session.type(line);
        }
        for (int move = 0; move < 20; ++move) {
            session.type("M");
            session.type(move % 2 == 0 ? "2" : "1");
        }
        for (const char* line : {"Y", "L", "", "", "", "Q", "", "N"}) {
            session.type(line);
        }
        state.ResumeTiming();
        session.run();
        benchmark::DoNotOptimize(session.received().size());
    }
}
BENCHMARK(BM_WholeCall)->Unit(benchmark::kMillisecond);

// A full roster as the game keeps it, richest first, read, sorted and written again.
void BM_RosterReadAndWrite(benchmark::State& state) {
    PlayerRoster roster;
    for (int i = 0; i < roster_places; ++i) {
        roster.entries.push_back(roster_entry("SOLDIER" + std::to_string(i),
                                              "CALLER " + std::to_string(i),
                                              1000.5 * (roster_places - i), i + 1));
    }
    const std::string file = roster_file_text(roster);
    for (auto _ : state) {
        LoadedRoster loaded = load_roster(roster_entries(file), "CALLER 25", "12-22-2026");
        sort_roster(loaded.roster);
        benchmark::DoNotOptimize(roster_file_text(loaded.roster));
    }
}
BENCHMARK(BM_RosterReadAndWrite)->Unit(benchmark::kMicrosecond);

void BM_DesertLayout(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generate_desert(seed++));
    }
}
BENCHMARK(BM_DesertLayout)->Unit(benchmark::kMillisecond);

void BM_ScreenFileThroughAnsiDriver(benchmark::State& state) {
    const std::string screen =
        GameDirectory(SANDMYRE_DATA_DIR, posix_file_system()).read("SCREEN1.ANS", 1 << 20);
    for (auto _ : state) {
        ScreenModel model;
        model.set_window(1, 23);
        AnsiInterpreter(model).feed(screen);
        benchmark::DoNotOptimize(model.change_count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_ScreenFileThroughAnsiDriver);

// Painting for the sysop: the whole screen once, then a single changed cell, into /dev/null.
void BM_PaintSysopScreen(benchmark::State& state) {
    const int sink = open("/dev/null", O_WRONLY);
    const std::string screen =
        GameDirectory(SANDMYRE_DATA_DIR, posix_file_system()).read("SCREEN1.ANS", 1 << 20);
    for (auto _ : state) {
        TerminalRenderer renderer(sink);
        ScreenModel model;
        AnsiInterpreter(model).feed(screen);
        renderer.paint(model);
        model.write("X");
        renderer.paint(model);
    }
    close(sink);
}
BENCHMARK(BM_PaintSysopScreen)->Unit(benchmark::kMicrosecond);

// Debian's libbenchmark is compiled without NDEBUG, so the library's own context printer says
// "Library was built as DEBUG" on every run. The library is optimised all the same: what NDEBUG
// removes there are its internal checks, a few compares per batch and per pause of the timer,
// while the timed loops are inlined from its header and compiled here. This reporter prints the
// run's context without that line, and says how each part was built instead.
class ContextReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    bool ReportContext(const Context& context) override {
        name_field_width_ = context.name_field_width;
        printed_header_ = false;
        prev_counters_.clear();
        const benchmark::CPUInfo& cpu = context.cpu_info;
        std::ostream& out = GetErrorStream();
        char load[64] = "";
        if (cpu.load_avg.size() == 3) {
            std::snprintf(load, sizeof load, "; load average %.2f, %.2f, %.2f", cpu.load_avg[0],
                          cpu.load_avg[1], cpu.load_avg[2]);
        }
        out << "Run on " << cpu.num_cpus << " CPUs at " << cpu.cycles_per_second / 1e6 << " MHz"
            << load << "\n";
        if (cpu.scaling == benchmark::CPUInfo::Scaling::ENABLED) {
            out << "CPU frequency scaling is on: real times will be noisy.\n";
        }
        out << "These benchmarks: " << bench::release_build_note
            << ". Google Benchmark: Debian's optimised build, with its internal checks on.\n";
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ContextReporter reporter(isatty(STDOUT_FILENO) != 0 ? ContextReporter::OO_ColorTabular
                                                        : ContextReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
