// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace qm {
namespace {

// Feeds tables of texts and values to the number and text helpers and compares each result
// exactly. The parsers return an optional, so a refused input shows as nullopt and cannot be
// mistaken for a zero.
TEST(ParseInteger, ReadsDeviceIntegerForms) {
    // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF reads as -1, while decimal 2147483648 is out
    // of range. Blanks may lead but not trail, and none may follow the sign or prefix.
    const struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"42", 42},
        {"  7", 7},
        {"-5", -5},
        {"+05", 5},
        {"0x0040", 0x40},
        {"0XfFfF", 0xFFFF},
        {"$1A", 0x1A},
        {"-$10", -16},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"4 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x", std::nullopt},
        {"0x 040", std::nullopt},
        {"0x123456789", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseReal, ReadsWithTheGivenSeparatorOnly) {
    // Unlike ParseInteger, blanks and line ends on both sides are accepted. The other separator, a
    // grouping comma, "inf" and an overflowing 1e999 are refused.
    const struct {
        const char* text;
        char separator;
        std::optional<double> expected;
    } cases[] = {
        {"+25.0", '.', 25.0},
        {" -3.25 ", '.', -3.25},
        {"25,5", ',', 25.5},
        {"25.5", ',', std::nullopt},
        {"25,5", '.', std::nullopt},
        {"7", '.', 7.0},
        {".5", '.', 0.5},
        {"-.5", '.', -0.5},
        {"5.", '.', 5.0},
        {"1.5e2", '.', 150.0},
        {"1E-1", '.', 0.1},
        {"1e", '.', std::nullopt},
        {"", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {"abc", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"1e999", '.', std::nullopt},
        {"\t12.5\r\n", '.', 12.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseReal(c.text, c.separator), c.expected)
            << '"' << c.text << "\" with '" << c.separator << "'";
    }
}

TEST(WholeTenths, TakesTenthsAndRefusesFinerValues) {
    // Rounding noise is tolerated: 0.1 + 0.2 is slightly above 0.3 and still gives 3. A real extra
    // digit is not, even in 25.500001. NaN and 1e300 have no tenths that fit the integer.
    const std::pair<double, std::optional<std::int64_t>> cases[] = {
        {25.5, 255}, {-0.1, -1},         {0.0, 0},        {99.9, 999},
        {25.55, {}}, {25.56, {}},        {0.1 + 0.2, 3},  {-90.0, -900},
        {1e300, {}}, {std::nan(""), {}}, {25.500001, {}}, {12.34, {}},
    };
    for (const auto& [value, tenths] : cases)
        EXPECT_EQ(WholeTenths(value), tenths) << value;
}

TEST(Field, CountsFromOneAndClipsToTheText) {
    // Position 3 is the '0'. A length past the end is clipped, and positions 0 and 6 lie outside
    // the five characters.
    EXPECT_EQ(Field("$ 0 1", 3, 1), "0");
    EXPECT_EQ(Field("$ 0 1", 4, 10), " 1");
    EXPECT_EQ(Field("$ 0 1", 6, 1), "");
    EXPECT_EQ(Field("$ 0 1", 0, 1), "");
}

TEST(ReplaceAll, GoesOnceLeftToRightWithoutOverlap) {
    // Five blanks: the first three become one and two remain, giving three. Replaced text is not
    // searched again.
    EXPECT_EQ(ReplaceAll("a     b", "   ", " "), "a   b");
    EXPECT_EQ(ReplaceAll(ReplaceAll("a     b", "   ", " "), "  ", " "), "a  b");
    // An empty pattern leaves the text as it is.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

} // namespace
} // namespace qm
