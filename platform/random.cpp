// The game's random generator: a 64-bit Mersenne Twister reduced to draws in [0, 1).
#include "platform/random.h"

#include <cmath>

namespace sandmyre {

int random_whole_number(Random& random, int k) {
    const int drawn = static_cast<int>(std::floor(k * random.uniform())) + 1;
    // A draw just below 1 times a large k may round up to k itself.
    return k >= 1 && drawn > k ? k : drawn;
}

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

void SeededRandom::seed(std::uint64_t seed) {
    engine_.seed(seed);
}

double SeededRandom::uniform() {
    // The top 53 bits fill a double's mantissa exactly, so the result never reaches 1;
    // generate_canonical may return 1 on some libraries.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace sandmyre
