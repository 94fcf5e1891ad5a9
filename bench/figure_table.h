// The table make bench prints: one row per figure, the door's samples beside its reference's,
// their ratio and the door's own target, with a miss marked. Markdown, padded so that it reads as
// well in a terminal as in the performance document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/samples.h"

namespace sandmyre::bench {

// A goal of the door: the median of its ratio to the reference, or of its own value, within a
// bound.
struct Target {
    enum class On { ratio, value };
    On on = On::ratio;
    double bound = 0;
    bool strict = false;    // below the bound, not at most
    bool at_least = false;  // the bound is the least the figure may be
    std::string text;       // as printed
};

Target ratio_at_most(double bound);
Target ratio_at_least(double bound);
// `text` says the bound in the figure's words, e.g. "≤ 1 a minute".
Target value_at_most(double bound, std::string text);
Target value_below(double bound, std::string text);

struct FigureRow {
    std::string figure;
    std::string unit;
    Summary door;
    std::string reference;  // what the door is compared with; empty when nothing is
    Summary reference_samples;
    std::optional<Summary> ratio;
    std::optional<Target> target;
    std::string failure;  // why the figure could not be measured; empty when it was

    // Whether the target is met; nothing without a target or a measurement.
    std::optional<bool> target_met() const;
};

// The door against a reference measured in the same rounds: sample i of each was taken in
// round i, so the ratio is taken pair by pair.
FigureRow compared(std::string figure, std::string unit, const std::vector<double>& door,
                   std::string reference, const std::vector<double>& reference_samples,
                   std::optional<Target> target = std::nullopt);
// A figure of the door alone.
FigureRow alone(std::string figure, std::string unit, const std::vector<double>& door,
                std::optional<Target> target = std::nullopt);
FigureRow not_measured(std::string figure, std::string reason);

class FigureTable {
  public:
    void add(FigureRow row) { rows_.push_back(std::move(row)); }
    void add(std::vector<FigureRow> rows);

    std::string markdown() const;
    // Every figure was measured.
    bool complete() const;
    int misses() const;

  private:
    std::vector<FigureRow> rows_;
};

// A number as the table shows it: three significant digits, never an exponent.
std::string format_number(double value);

}  // namespace sandmyre::bench
