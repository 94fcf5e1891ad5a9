// Random draws: whole numbers from 1 to k at both ends of [0, 1), and the seeded generator.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sandmyre {
namespace {

// Gives the same draw each time, so a test can choose the exact value; seeding has no effect.
class OneDraw : public Random {
  public:
    explicit OneDraw(double value) : value_(value) {}
    void seed(std::uint64_t /*value*/) override {}
    double uniform() override { return value_; }

  private:
    double value_;
};

TEST(RandomWholeNumber, CoversOneToKAndNeverMore) {
    // The largest double below 1, the highest draw possible and the one where rounding could push
    // the result to k + 1.
    const double just_below_one = std::nextafter(1.0, 0.0);
    // A draw of 0.5 with k 6 expects 4: three of the six equal parts lie below it, and the numbers
    // count from 1. A k of 0 still gives 1.
    const struct {
        double draw;
        int k;
        int expected;
    } cases[] = {
        {0.0, 6, 1},
        {0.5, 6, 4},
        {0.9999, 6, 6},
        {just_below_one, 6, 6},
        {just_below_one, 1, 1},
        {just_below_one, 2147483647, 2147483647},
        {0.0, 1000, 1},
        {0.25, 4, 2},
        {0.0, 0, 1},
    };
    for (const auto& test : cases) {
        OneDraw draw(test.draw);
        EXPECT_EQ(random_whole_number(draw, test.k), test.expected)
            << "draw " << test.draw << " k " << test.k;
    }
}

TEST(SeededRandom, DrawsStayBelowOneAndRepeatForTheSameSeed) {
    SeededRandom first(42);
    std::vector<double> draws;
    for (int i = 0; i < 10000; ++i) {
        const double draw = first.uniform();
        ASSERT_GE(draw, 0.0);
        ASSERT_LT(draw, 1.0);
        draws.push_back(draw);
    }
    // Starts from another seed and draws once, so that seed(42) must discard that state and
    // restart the sequence exactly.
    SeededRandom second(7);
    EXPECT_NE(second.uniform(), draws[0]);
    second.seed(42);
    for (double draw : draws) {
        ASSERT_EQ(second.uniform(), draw);
    }
}

}  // namespace
}  // namespace sandmyre
