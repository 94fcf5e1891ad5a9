// What the door costs the machine it runs on, in the operations a call repeats: a whole call
// played in-process, the roster read and written, the desert laid out, a screen file through the
// local ANSI driver and the sysop's screen painted. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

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
        LoadedRoster loaded = load_roster(file, "CALLER 25", "12-22-2026");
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

}  // namespace

BENCHMARK_MAIN();
