// The game's one random generator. Tests replace it with a script of draws.
#pragma once

#include <cstdint>
#include <random>

namespace sandmyre {

class Random {
  public:
    virtual ~Random() = default;
    virtual void seed(std::uint64_t seed) = 0;
    // A uniform draw from [0, 1).
    virtual double uniform() = 0;
};

// A random whole number from 1 to k: the whole part of k times a uniform draw, plus 1.
int random_whole_number(Random& random, int k);

class SeededRandom : public Random {
  public:
    explicit SeededRandom(std::uint64_t seed = 0);
    void seed(std::uint64_t seed) override;
    double uniform() override;

  private:
    std::mt19937_64 engine_;
};

}  // namespace sandmyre
