// SPDX-License-Identifier: GPL-3.0-or-later
// How the report writes durations and spreads (in the built-in language).
#include "ReportText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Seconds are rounded before they are split into units: 59.6 becomes 60 and so "1 мин 00 с". From
// a day on the seconds are cut off, not rounded, so 5 min 59 s stays "05 мин". Units after the
// first have two digits, and the minus is the typographic sign, not a hyphen.
TEST(ReportTextTest, durationsInTheirLargestUnits) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0 с"},
        {12.4, "12 с"},
        {59.6, "1 мин 00 с"},
        {250, "4 мин 10 с"},
        {3910, "1 ч 05 мин 10 с"},
        {2 * 86400 + 3 * 3600 + 5 * 60 + 59, "2 сут 03 ч 05 мин"},
        {-90, "−1 мин 30 с"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// The sign is decided after rounding: -0.0004 rounds to zero and is written without one, even
// where a plus is asked for.
TEST(ReportTextTest, kelvinsWithThreeDecimalsAndNoNegativeZero) {
    const QLocale c = QLocale::c(), german(QLocale::German);
    EXPECT_EQ(KelvinText(0.0125, c), QStringLiteral("0.013 K"));
    EXPECT_EQ(KelvinText(0.0125, german), QStringLiteral("0,013 K"));
    EXPECT_EQ(KelvinText(0.002, c, true), QStringLiteral("+0.002 K"));
    EXPECT_EQ(KelvinText(-0.002, c, true), QStringLiteral("-0.002 K"));
    EXPECT_EQ(KelvinText(-0.0004, c, true), QStringLiteral("0.000 K"));
    EXPECT_EQ(KelvinText(0.0004, c, true), QStringLiteral("0.000 K"));
}

} // namespace
} // namespace qm
