// format_money: the dollar sign, the sign and the comma groups of the whole part.
#include <gtest/gtest.h>

#include "records/money_text.h"
#include "tests/case_name.h"

namespace sandmyre::testing {
namespace {

struct MoneyCase {
    double amount;
    const char* text;
};

class FormatMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(FormatMoney, GroupsTheWholePart) {
    EXPECT_EQ(format_money(GetParam().amount), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FormatMoney,
    ::testing::Values(MoneyCase{0, "$0"}, MoneyCase{999, "$999"}, MoneyCase{1000, "$1,000"},
                      MoneyCase{123456, "$123,456"}, MoneyCase{1234567, "$1,234,567"},
                      MoneyCase{12345678901, "$12,345,678,901"}, MoneyCase{-1234, "$-1,234"},
                      // Beyond eleven characters the grouping goes on instead of losing the amount.
                      MoneyCase{123456789012, "$123,456,789,012"},
                      MoneyCase{1234567890123456, "$1,234,567,890,123,456"},
                      // The sign stands before the groups, never in place of a digit.
                      MoneyCase{-123, "$-123"}, MoneyCase{-123456, "$-123,456"},
                      MoneyCase{1234.5, "$1,234.5"}, MoneyCase{-0.2, "$-0.2"},
                      MoneyCase{0.25, "$0.25"}),
    [](const auto& test_case) { return case_name(test_case.param.text); });

}  // namespace
}  // namespace sandmyre::testing
