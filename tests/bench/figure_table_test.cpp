// The bench's table: the order statistics of a figure's samples, the verdict on a target, and the
// rows as a table whose columns line up.
#include <gtest/gtest.h>

#include <sstream>

#include "bench/figure_table.h"

namespace sandmyre::bench {
namespace {

// Follows the bench's figures from raw samples to the printed table. Samples are first reduced to
// summaries, percentiles and paired ratios; rows built from samples are then judged against their
// targets; a table of such rows is counted and rendered; and number formatting is checked by
// itself. Each test builds its own data, so they share no state and need no order.
TEST(Samples, SummaryPercentileAndPairedRatios) {
    const Summary odd = summary_of({5, 1, 3});
    EXPECT_EQ(odd.min, 1);
    EXPECT_EQ(odd.median, 3);
    EXPECT_EQ(odd.max, 5);
    EXPECT_EQ(odd.count, 3U);
    // With an even count the median is the mean of the middle two: sorted, 1 2 3 4 gives (2 + 3) /
    // 2.
    EXPECT_EQ(summary_of({4, 1, 3, 2}).median, 2.5);
    EXPECT_THROW(summary_of({}), std::runtime_error);

    std::vector<double> thousand;
    // Filled from the top down, so percentile cannot rely on samples arriving sorted. The 990th
    // smallest of 1 to 1000 is 990.
    for (int value = 1000; value >= 1; --value) {
        thousand.push_back(value);
    }
    EXPECT_EQ(percentile(thousand, 0.99), 990);
    EXPECT_EQ(percentile({7}, 0.99), 7);

    // A reference that took no time gives no ratio; a door sample without a partner neither.
    EXPECT_EQ(ratios({4, 9, 6, 1}, {2, 0, 3}), (std::vector<double>{2, 2}));
}

TEST(FigureRow, TheTargetIsJudgedOnTheMedian) {
    struct Case {
        const char* what;
        FigureRow row;
        std::optional<bool> met;
    };
    // Ratios are taken pair by pair and then the median is judged. In the second case 1/1, 5/2 and
    // 7/3 have the median 2.33, past 2 although the best pair is 1; in the third 40 and 10 have
    // the median 25, which reaches 20. A row without a target or a measurement has no verdict at
    // all, which is not the same as a miss.
    const std::vector<Case> cases = {
        {"ratio at the bound", compared("f", "ms", {2, 4, 6}, "ref", {1, 2, 3}, ratio_at_most(2)),
         true},
        {"ratio past the bound, however good the best pair",
         compared("f", "ms", {1, 5, 7}, "ref", {1, 2, 3}, ratio_at_most(2)), false},
        {"ratio at least the bound",
         compared("f", "/s", {40, 10}, "ref", {1, 1}, ratio_at_least(20)), true},
        {"ratio short of a least bound",
         compared("f", "/s", {8, 12, 90}, "ref", {1, 1, 1}, ratio_at_least(20)), false},
        {"value at an inclusive bound", alone("f", "", {0, 1, 9}, value_at_most(1, "≤ 1")), true},
        {"value at a strict bound", alone("f", "ms", {10}, value_below(10, "< 10 ms")), false},
        {"value under a strict bound", alone("f", "ms", {9.9}, value_below(10, "< 10 ms")), true},
        {"no target", alone("f", "", {3}), std::nullopt},
        {"not measured", not_measured("f", "no door"), std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.row.target_met(), each.met) << each.what;
    }
}

TEST(FigureTable, MarksMissesAndFailuresInColumnsThatLineUp) {
    FigureTable table;
    table.add({compared("start-up", "ms", {1.5, 1.6}, "/bin/true", {0.5, 0.5}, ratio_at_most(2)),
               alone("writes per prompt", "", {26.5}, value_at_most(1, "≤ 1")),
               alone("idle", "", {0}, value_at_most(1, "≤ 1"))});
    EXPECT_TRUE(table.complete());
    // Start-up misses with a median ratio of 1.55 / 0.5 = 3.1 against 2, and writes with 26.5
    // against 1; idle at 0 is met.
    EXPECT_EQ(table.misses(), 2);
    table.add(not_measured("echo", "the door did not echo a key"));
    EXPECT_FALSE(table.complete());

    std::istringstream lines(table.markdown());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    // The heading, the rule under it and four figures, so rows[2] is the first figure added.
    ASSERT_EQ(rows.size(), 6U);
    // The failure's text widens the door's column for every row.
    EXPECT_EQ(rows[2],
              "| start-up          | 1.50 / 1.55 / 1.60 ms                     | "
              "/bin/true: 0.500 ms | 3.00 / 3.10 / 3.20 ×      | ≤ 2×   | MISS   |");
    EXPECT_NE(rows[3].find("| 26.5 "), std::string::npos);
    EXPECT_NE(rows[4].find("| met "), std::string::npos);
    EXPECT_NE(rows[5].find("not measured: the door did not echo a key"), std::string::npos);
    EXPECT_NE(rows[5].find("FAILED"), std::string::npos);
    // The same width in characters on every line, "≤" and "×" counting one each.
    const auto characters = [](const std::string& text) {
        std::size_t count = 0;
        for (const char byte : text) {
            // In UTF-8 every byte after a character's first has the form 10xxxxxx, which the mask
            // turns into 0x80. Leaving those out counts "≤", three bytes long, as one character.
            count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        }
        return count;
    };
    for (const std::string& row : rows) {
        EXPECT_EQ(characters(row), characters(rows.front())) << row;
    }
}

TEST(FormatNumber, ThreeSignificantDigitsWithoutExponent) {
    // Small values stop at three decimals, so 0.0123 keeps only two significant digits, and large
    // ones keep all their whole digits instead of turning to an exponent.
    const std::vector<std::pair<double, std::string>> cases = {{0, "0"},        {0.0123, "0.012"},
                                                               {1.234, "1.23"}, {26.5, "26.5"},
                                                               {163.4, "163"},  {12345.6, "12346"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(format_number(value), text);
    }
}

}  // namespace
}  // namespace sandmyre::bench
