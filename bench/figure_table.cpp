// Rows of figures and the table they make.
#include "bench/figure_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace sandmyre::bench {

namespace {

using Cells = std::array<std::string, 6>;

const Cells heading = {"figure",
                       "door: min / median / max",
                       "reference: median",
                       "ratio: min / median / max",
                       "target",
                       "result"};

std::string with_unit(const std::string& number, const std::string& unit) {
    return unit.empty() ? number : number + " " + unit;
}

std::string spread(const Summary& summary, const std::string& unit) {
    if (summary.count <= 1) {
        return with_unit(format_number(summary.median), unit);
    }
    return with_unit(format_number(summary.min) + " / " + format_number(summary.median) + " / " +
                         format_number(summary.max),
                     unit);
}

// Cells stand in the order of the heading. A failed row returns before its summaries are read; a
// missing reference, ratio or target leaves its cells blank.
Cells cells_of(const FigureRow& row) {
    if (!row.failure.empty()) {
        return {row.figure, "not measured: " + row.failure, "", "", "", "FAILED"};
    }
    Cells cells{row.figure, spread(row.door, row.unit), "", "", "", ""};
    if (!row.reference.empty()) {
        cells[2] =
            row.reference + ": " + with_unit(format_number(row.reference_samples.median), row.unit);
    }
    if (row.ratio) {
        cells[3] = spread(*row.ratio, "×");
    }
    if (row.target) {
        cells[4] = row.target->text;
        cells[5] = row.target_met() == true ? "met" : "MISS";
    }
    return cells;
}

// Columns are padded by characters, not bytes: the table holds "≤" and "×".
std::size_t display_width(const std::string& text) {
    std::size_t width = 0;
    for (const char byte : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing: ≤ takes three
        // bytes and × two, yet each counts as one.
        width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

std::string table_line(const Cells& cells, const std::array<std::size_t, 6>& widths) {
    std::string line = "|";
    for (std::size_t column = 0; column < cells.size(); ++column) {
        // The subtraction is unsigned, so a width below the cell's own would wrap to a huge count
        // of blanks. markdown() prevents that by taking each width as the maximum over the same
        // cells.
        line += " " + cells[column] +
                std::string(widths[column] - display_width(cells[column]), ' ') + " |";
    }
    return line + "\n";
}

}  // namespace

Target ratio_at_most(double bound) {
    char text[32];
    std::snprintf(text, sizeof text, "≤ %g×", bound);
    return {Target::On::ratio, bound, false, false, text};
}

Target ratio_at_least(double bound) {
    char text[32];
    std::snprintf(text, sizeof text, "≥ %g×", bound);
    // The two flags are strict and then at_least; swapped, they would still compile but turn the
    // comparison round.
    return {Target::On::ratio, bound, false, true, text};
}

Target value_at_most(double bound, std::string text) {
    return {Target::On::value, bound, false, false, std::move(text)};
}

Target value_below(double bound, std::string text) {
    return {Target::On::value, bound, true, false, std::move(text)};
}

std::optional<bool> FigureRow::target_met() const {
    const bool on_ratio = target && target->on == Target::On::ratio;
    // No verdict without a target, after a failure, or when a ratio target has no ratio. Past this
    // check the optionals read below hold a value.
    if (!target || !failure.empty() || (on_ratio && !ratio)) {
        return std::nullopt;
    }
    const double figure_value = on_ratio ? ratio->median : door.median;
    if (target->at_least) {
        return figure_value >= target->bound;
    }
    // A median of exactly 10 misses a strict bound of 10 but meets one that is not strict. A least
    // bound, handled above, ignores the strict flag.
    return target->strict ? figure_value < target->bound : figure_value <= target->bound;
}

FigureRow compared(std::string figure, std::string unit, const std::vector<double>& door,
                   std::string reference, const std::vector<double>& reference_samples,
                   std::optional<Target> target) {
    FigureRow row = alone(std::move(figure), std::move(unit), door, std::move(target));
    row.reference = std::move(reference);
    row.reference_samples = summary_of(reference_samples);
    // The summary of the pairwise ratios: its median need not equal the ratio of the two medians
    // printed beside it.
    row.ratio = summary_of(ratios(door, reference_samples));
    return row;
}

// Reference and ratio stay empty, so a target on the ratio gets no verdict unless the caller fills
// the ratio in afterwards, as compared() does.
FigureRow alone(std::string figure, std::string unit, const std::vector<double>& door,
                std::optional<Target> target) {
    FigureRow row;
    row.figure = std::move(figure);
    row.unit = std::move(unit);
    row.door = summary_of(door);
    row.target = std::move(target);
    return row;
}

// No target is kept, so the row never counts as a miss. The reason is what makes complete() false,
// so it must not be empty.
FigureRow not_measured(std::string figure, std::string reason) {
    FigureRow row;
    row.figure = std::move(figure);
    row.failure = std::move(reason);
    return row;
}

void FigureTable::add(std::vector<FigureRow> rows) {
    for (FigureRow& row : rows) {
        add(std::move(row));
    }
}

std::string FigureTable::markdown() const {
    std::vector<Cells> lines = {heading};
    for (const FigureRow& row : rows_) {
        lines.push_back(cells_of(row));
    }
    std::array<std::size_t, 6> widths{};
    for (const Cells& cells : lines) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            widths[column] = std::max(widths[column], display_width(cells[column]));
        }
    }
    std::string table = table_line(lines.front(), widths);
    Cells rule;
    for (std::size_t column = 0; column < rule.size(); ++column) {
        rule[column] = std::string(widths[column], '-');
    }
    table += table_line(rule, widths);
    for (std::size_t line = 1; line < lines.size(); ++line) {
        table += table_line(lines[line], widths);
    }
    return table;
}

bool FigureTable::complete() const {
    return std::ranges::all_of(rows_, [](const FigureRow& row) { return row.failure.empty(); });
}

int FigureTable::misses() const {
    int count = 0;
    for (const FigureRow& row : rows_) {
        // An empty optional does not equal false, so a row without a verdict is not counted.
        count += row.target_met() == false ? 1 : 0;
    }
    return count;
}

std::string format_number(double value) {
    const double size = std::fabs(value);
    // Chosen by magnitude before rounding: 123.4 gives 123, 12.34 gives 12.3, 1.234 gives 1.23 and
    // 0.01234 gives 0.012, while 9.999 gives 10.00.
    const int decimals = size == 0 || size >= 100 ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace sandmyre::bench
