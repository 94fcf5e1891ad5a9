// Start-up: from the exec of the door to the first byte on the caller's line, against the exec of
// /bin/true to its end, both started the same way; and the whole welcome screen against cat of
// the same bytes down a line.
#include <stdexcept>

#include "bench/figures.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

struct StartUp {
    double first_byte = 0;  // milliseconds from the exec
    double welcome = 0;     // the welcome screen and its prompt whole
};

// What the caller receives up to the first prompt.
std::string welcome_bytes(const BenchGame& game) {
    RemoteDoor door(game);
    door.await(pause_prompt);
    return door.modem().received();
}

// `first_byte` is the first byte of the welcome, so the first time it arrives is the first byte.
StartUp start_door(const BenchGame& game, std::string_view first_byte) {
    RemoteDoor door(game);
    StartUp start_up;
    if (!door.modem().wait_for(first_byte, patience)) {
        throw std::runtime_error("the door sent nothing to the caller");
    }
    start_up.first_byte = milliseconds_since(door.started_at());
    door.await(pause_prompt);
    start_up.welcome = milliseconds_since(door.started_at());
    return start_up;
}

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
    std::vector<double> true_run;
    std::vector<double> cat_run;
    for (int round = 0; round < rounds; ++round) {
        const StartUp door = start_door(game, welcome.substr(0, 1));
        first_byte.push_back(door.first_byte);
        whole_welcome.push_back(door.welcome);
        true_run.push_back(run_true(game));
        cat_run.push_back(cat_to_line(scratch.path() / "welcome", welcome).milliseconds);
    }
    return {compared("start-up: exec to the first byte on the caller's line", "ms", first_byte,
                     "/bin/true, exec to its end", true_run, ratio_at_most(2)),
            compared("start-up: exec to the whole welcome screen", "ms", whole_welcome,
                     "cat of its bytes", cat_run)};
}

}  // namespace sandmyre::bench
