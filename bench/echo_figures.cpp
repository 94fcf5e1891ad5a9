// Echo: a key the caller types until its echo is back on his line, for the door at a prompt and
// for cat on a raw pseudo-terminal, key by key in turn, with eight idle doors beside them.
#include <memory>
#include <stdexcept>

#include "bench/figures.h"
#include "bench/reference_program.h"

namespace sandmyre::bench {

namespace {

constexpr int idle_neighbours = 8;
constexpr int timed_keys = 1000;
constexpr int keys_a_block = 100;  // the median of each block is one sample

// A letter until its echo is back; then Backspace, untimed, to keep the line empty. The door
// erases with Backspace, blank, Backspace; cat sends Backspace back alone. Each key finds the
// door back in its wait, as a typist's keys do.
double echo_milliseconds(testing::ModemLine& line, std::string_view erased,
                         const std::string& echoing) {
    const Clock::time_point start = Clock::now();
    line.send("X");
    if (!line.wait_for("X", patience)) {
        throw std::runtime_error(echoing + " did not echo a key");
    }
    const double milliseconds = milliseconds_since(start);
    line.send("\b");
    if (!line.wait_for(erased, patience)) {
        throw std::runtime_error(echoing + " did not echo Backspace");
    }
    return milliseconds;
}

std::vector<double> block_medians(const std::vector<double>& keys) {
    std::vector<double> medians;
    for (std::size_t block = 0; block + keys_a_block <= keys.size(); block += keys_a_block) {
        medians.push_back(
            summary_of({keys.begin() + static_cast<std::ptrdiff_t>(block),
                        keys.begin() + static_cast<std::ptrdiff_t>(block + keys_a_block)})
                .median);
    }
    return medians;
}

}  // namespace

// As many keys in a quick run: they take a second.
std::vector<FigureRow> echo_figures(const BenchSettings& /*settings*/, const BenchGame& game) {
    game.restore();  // the caller has not played today, so the door asks for his alias
    // The neighbours' caller is the timed door's: in a game of their own, so that his soldier is
    // not on line in another call when the timed door reads him.
    const BenchGame neighbours_game;
    std::vector<std::unique_ptr<RemoteDoor>> neighbours;
    neighbours.reserve(idle_neighbours);
    for (int count = 0; count < idle_neighbours; ++count) {
        neighbours.push_back(std::make_unique<RemoteDoor>(neighbours_game));
    }
    for (const auto& neighbour : neighbours) {
        neighbour->await(pause_prompt);
    }
    RemoteDoor door(game);
    door.answer(pause_prompt, "\r");
    door.answer(" WOULD YOU LIKE TO USE AN ALIAS", "Y\r");
    door.await(" What Alias do you wish to use");
    testing::ModemLine cat_line;
    cat_line.make_raw();
    ReferenceProgram cat("/bin/cat", {}, cat_line.device(), cat_line.device());
    std::vector<double> door_keys;
    std::vector<double> cat_keys;
    for (int key = 0; key < timed_keys; ++key) {
        door_keys.push_back(echo_milliseconds(door.modem(), "\b \b", "the door"));
        door.settle();
        cat_keys.push_back(echo_milliseconds(cat_line, "\b", "cat"));
    }
    return {compared("echo: key to echo, median of each 100 keys", "ms", block_medians(door_keys),
                     "cat on a raw pty", block_medians(cat_keys), ratio_at_most(1.2)),
            compared("echo: key to echo, p99 of 1000 keys", "ms", {percentile(door_keys, 0.99)},
                     "cat on a raw pty", {percentile(cat_keys, 0.99)}, value_below(10, "< 10 ms"))};
}

}  // namespace sandmyre::bench
