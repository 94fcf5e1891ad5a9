// Order statistics of a figure's samples.
#include "bench/samples.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sandmyre::bench {

// It takes its own copy of the samples, so sorting leaves the caller's list in round order, on
// which the pairing in ratios depends.
Summary summary_of(std::vector<double> samples) {
    if (samples.empty()) {
        throw std::runtime_error("no samples were taken");
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    // An even count has no middle sample: of 4, those at 1 and 2 are averaged; of 5, the one at 2
    // is taken.
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median, samples.back(), samples.size()};
}

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        throw std::runtime_error("no samples were taken");
    }
    std::sort(samples.begin(), samples.end());
    // Ranks count from 1: 0.5 of 5 samples is 2.5, rounded up to rank 3, at index 2.
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    // A fraction of 0 gives rank 0; without the lower bound, subtracting 1 would wrap around.
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

std::vector<double> ratios(const std::vector<double>& numerators,
                           const std::vector<double>& denominators) {
    std::vector<double> result;
    for (std::size_t i = 0; i < numerators.size() && i < denominators.size(); ++i) {
        // A pair without a positive denominator is dropped, so the result may be shorter and its
        // positions need not match the rounds.
        if (denominators[i] > 0) {
            result.push_back(numerators[i] / denominators[i]);
        }
    }
    return result;
}

}  // namespace sandmyre::bench
