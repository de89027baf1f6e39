// Numbers in settings, launch parameters and scripts are read one way: plainly written or refused.

#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace tunas {
namespace {

TEST(NumberText, PlainDigitsWithASignAndAFractionOnlyWhereAllowed) {
    struct Case {
        const char* text;
        std::optional<int64_t> whole;
        std::optional<double> decimal;
    } cases[] = {
        {"0", 0, 0.0},
        {"42", 42, 42.0},
        {"-3", -3, -3.0},
        {"+7", 7, 7.0},
        {"007", 7, 7.0},
        {"0.25", {}, 0.25},
        {"-1.5", {}, -1.5},
        {"4.0", {}, 4.0},
        {"0x2", {}, {}},
        {"0x10", {}, {}},
        {"1e0", {}, {}},
        {"1E3", {}, {}},
        {"", {}, {}},
        {" 2", {}, {}},
        {"2 ", {}, {}},
        {"2\n", {}, {}},
        {".5", {}, {}},
        {"5.", {}, {}},
        {"1,5", {}, {}},
        {"-", {}, {}},
        {"+", {}, {}},
        {"+-1", {}, {}},
        {"--1", {}, {}},
        {"inf", {}, {}},
        {"nan", {}, {}},
        {"１", {}, {}},
        {"99999999999999999999", {}, 1e20},
        {"0.1", {}, 0.1},
        {"123.456", {}, 123.456},
        {"-0.000001", {}, -0.000001},
        {"0.30000000000000004", {}, 0.30000000000000004},
        {"10000000000000.5", {}, 10000000000000.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_whole(c.text, INT64_MIN, INT64_MAX), c.whole) << '"' << c.text << '"';
        EXPECT_EQ(read_decimal(c.text, -1e30, 1e30), c.decimal) << '"' << c.text << '"';
    }
    EXPECT_EQ(read_whole("17", 0, 16), std::nullopt);
    EXPECT_EQ(read_decimal("-0.5", 0, 1), std::nullopt);
    EXPECT_EQ(read_unsigned("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(read_unsigned("18446744073709551616"), std::nullopt);
    EXPECT_EQ(read_unsigned("-1"), std::nullopt);
    EXPECT_EQ(read_unsigned("+1"), std::nullopt);
}

// A locale whose decimal point is a comma changes nothing.
TEST(NumberText, TheLocaleChangesNothing) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(read_decimal("0.25", 0, 1), 0.25);
    EXPECT_EQ(read_decimal("0,25", 0, 1), std::nullopt);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
}

}  // namespace
}  // namespace tunas
