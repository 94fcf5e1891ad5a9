// What the groups of figures play: a new caller's enlistment up to the command prompt, and his
// whole day (enlist, 100 moves between two sectors, a fight, the depot, quit), with what was seen
// of the moves; and the door's start-up to the first byte and to the whole welcome screen.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_game.h"

namespace sandmyre::bench {

inline constexpr int day_moves = 100;
inline constexpr int prompts_of_a_move = 2;  // the command, then the sector to move to
inline constexpr int move_prompts = day_moves * prompts_of_a_move;

// The welcome, the enlistment and the lotto, up to the command prompt.
void enlist(RemoteDoor& door);

struct PlayedDay {
    std::chrono::system_clock::time_point moves_began;  // the clock a tracer stamps its lines by
    std::chrono::system_clock::time_point moves_ended;
    double writes_per_prompt = 0;
    double peak_kib = 0;
    double moves_cpu_seconds = 0;  // the door's, from the first move to the last
    std::string moves_bytes;       // what reached the caller meanwhile
};

// The whole day, to the end of the call; throws when the door does not play it.
PlayedDay play_day(RemoteDoor& door);

struct StartUp {
    double first_byte = 0;  // milliseconds from the exec
    double welcome = 0;     // the welcome screen and its prompt whole
};

// What the caller receives up to the first prompt.
std::string welcome_bytes(const BenchGame& game);
// The door of `program` started; `first_byte` is the welcome's first, so that the first time it
// arrives is the first byte.
StartUp start_door(const BenchGame& game, std::string_view first_byte,
                   const std::filesystem::path& program = SANDMYRE_PROGRAM);

}  // namespace sandmyre::bench
