// Samples of one figure and what the table shows of them: the smallest, the median and the
// largest, a high percentile, and the ratios of samples taken in pairs.
#pragma once

#include <cstddef>
#include <vector>

namespace sandmyre::bench {

struct Summary {
    double min = 0;
    double median = 0;
    double max = 0;
    std::size_t count = 0;
};

// Throws when there are no samples: a figure without any is a failed measurement.
Summary summary_of(std::vector<double> samples);

// The sample below which `fraction` of them lie, by nearest rank.
double percentile(std::vector<double> samples, double fraction);

// Each sample divided by its partner of the same round.
std::vector<double> ratios(const std::vector<double>& numerators,
                           const std::vector<double>& denominators);

}  // namespace sandmyre::bench
