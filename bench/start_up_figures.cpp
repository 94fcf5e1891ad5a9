// Start-up: from the exec of the door to the first byte on the caller's line, against the exec of
// /bin/true to its end, both started the same way; and the whole welcome screen against cat of
// the same bytes down a line.
#include <stdexcept>

#include "bench/bench_day.h"
#include "bench/figures.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

double run_true(const BenchGame& game) {
    const Clock::time_point start = Clock::now();
    testing::PtyProgram program("/bin/true", {}, game.path());
    if (program.wait_for_exit(patience) != 0) {
        throw std::runtime_error("/bin/true did not end well");
    }
    return milliseconds_since(start);
}

}  // namespace

std::vector<FigureRow> start_up_figures(const BenchSettings& settings, const BenchGame& game) {
    const int rounds = settings.quick ? 20 : 60;
    testing::TemporaryDirectory scratch;
    const std::string welcome = welcome_bytes(game);
    std::vector<double> first_byte;
    std::vector<double> whole_welcome;
    std::vector<double> shared_runtime;
    std::vector<double> true_run;
    std::vector<double> cat_run;
    for (int round = 0; round < rounds; ++round) {
        const StartUp door = start_door(game, welcome.substr(0, 1));
        first_byte.push_back(door.first_byte);
        whole_welcome.push_back(door.welcome);
        shared_runtime.push_back(
            start_door(game, welcome.substr(0, 1), SANDMYRE_SHARED_RUNTIME_PROGRAM).first_byte);
        true_run.push_back(run_true(game));
        cat_run.push_back(cat_to_line(scratch.path() / "welcome", welcome).milliseconds);
    }
    return {compared("start-up: exec to the first byte on the caller's line", "ms", first_byte,
                     "/bin/true, exec to its end", true_run, ratio_at_most(1.5)),
            compared("start-up: exec to the whole welcome screen", "ms", whole_welcome,
                     "cat of its bytes", cat_run),
            compared("start-up with the C++ runtime shared: exec to the first byte", "ms",
                     shared_runtime, "the door as built, the runtime linked in", first_byte)};
}

}  // namespace sandmyre::bench
