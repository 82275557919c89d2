// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator typed into the set-point and program-number fields: the value sent, or the
// reason nothing is sent. The reasons are the built-in (Russian) texts.

#include "RegulationInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

// Checks how typed text becomes a value to send or a reason for sending nothing.
// RegulationInput::SetPoint reads the text with a locale's decimal separator, then holds it to
// tenths of a degree and to limits that are passed in or taken from a DeviceState. ProgramNumber
// does the like for one digit, and ReadDecimal is tested as a reader that knows neither tenths nor
// limits. The locales are fixed here so that the results do not depend on the machine's settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

struct SetPointCase {
    const char* text;
    // Points at one of the locale constants above, which outlive the table.
    const QLocale* locale;
    double minimum, maximum;
    std::optional<double> value; // taken, or refused when empty
    const char* reasonPart;      // a part of the reason when refused
};

TEST(SetPointInput, IsTakenWholeOrRefusedWithAReason) {
    // The limit compares in single precision: 25.1f is about 25.1000004, so 25.1 would miss it as
    // a double, yet the value handed back is the 25.1 typed. "1,234.5" has wide limits, so its
    // refusal comes from the grouping comma and not from the range. Exponents and digits other
    // than 0 to 9 are refused as well. The string of 23 nines is still read as a number, so its
    // reason is the upper limit.
    const SetPointCase cases[] = {
        // Typed as the operator who found the fault typed them.
        {"95", &kEnglish, -90, 90, std::nullopt, "выше верхнего предела 90.0"},
        {"95", &kGerman, -90, 90, std::nullopt, "выше верхнего предела 90,0"},
        {"95", &kRussian, -90, 90, std::nullopt, "выше верхнего предела 90,0"},
        {"-95", &kEnglish, -90, 90, std::nullopt, "ниже нижнего предела -90.0"},
        {"-95", &kGerman, -90, 90, std::nullopt, "Уставка -95,0 ниже"},
        {"-95", &kRussian, -90, 90, std::nullopt, "ниже нижнего предела"},
        {"12,5", &kEnglish, -90, 90, std::nullopt,
         "«12,5» — не число; десятичный разделитель — «.»"},
        {"12,5", &kGerman, -90, 90, 12.5, ""},
        {"12,5", &kRussian, -90, 90, 12.5, ""},
        {"0.05", &kEnglish, -90, 90, std::nullopt, "в десятых долях градуса, не 0.05"},
        {"0.05", &kGerman, -90, 90, std::nullopt, "в десятых долях градуса"},
        {"0,05", &kRussian, -90, 90, std::nullopt, "в десятых долях градуса"},
        // '.' is read in every language.
        {"12.5", &kEnglish, -90, 90, 12.5, ""},
        {"12.5", &kGerman, -90, 90, 12.5, ""},
        {"12.5", &kRussian, -90, 90, 12.5, ""},
        // The limits themselves, also when the device's limits are floats.
        {"90", &kEnglish, -90, 90, 90.0, ""},
        {"-90.0", &kEnglish, -90, 90, -90.0, ""},
        {"25.1", &kEnglish, 25.1f, 30, 25.1, ""},
        {"25", &kEnglish, 25.1f, 30, std::nullopt, "ниже нижнего предела 25.1"},
        // Zeros that change nothing, signs, blanks, a bare separator at either end.
        {"25.50", &kEnglish, -90, 90, 25.5, ""},
        {"+5", &kEnglish, -90, 90, 5.0, ""},
        {" 7 ", &kGerman, -90, 90, 7.0, ""},
        {"5,", &kGerman, -90, 90, 5.0, ""},
        {".5", &kEnglish, -90, 90, 0.5, ""},
        // Nothing a device would take unchanged.
        {"", &kEnglish, -90, 90, std::nullopt, "Введите уставку"},
        {"   ", &kGerman, -90, 90, std::nullopt, "Введите уставку"},
        {"-", &kEnglish, -90, 90, std::nullopt, "не число"},
        {".", &kEnglish, -90, 90, std::nullopt, "не число"},
        {"abc", &kGerman, -90, 90, std::nullopt,
         "«abc» — не число; десятичный разделитель — «,» или «.»"},
        {"2a5", &kEnglish, -90, 90, std::nullopt, "не число"},
        {"1e1", &kEnglish, -90, 90, std::nullopt, "не число"},
        {"2.5e1", &kEnglish, -90, 90, std::nullopt, "не число"},
        {"25.55", &kEnglish, -90, 90, std::nullopt, "в десятых долях градуса, не 25.55"},
        {"1,234.5", &kEnglish, -9999, 9999, std::nullopt, "не число"},
        {"1.2.3", &kGerman, -90, 90, std::nullopt, "не число"},
        {"12,5.0", &kGerman, -90, 90, std::nullopt, "не число"},
        {"٣", &kEnglish, -90, 90, std::nullopt, "не число"},
        {"99999999999999999999999", &kEnglish, -90, 90, std::nullopt, "выше верхнего предела"},
    };
    for (const SetPointCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const CheckedInput<double> checked =
            RegulationInput::SetPoint(text, *c.locale, c.minimum, c.maximum);
        // Names the text and the locale in a failure, since the same text appears under several
        // locales with different results.
        const std::string where =
            QStringLiteral("\"%1\" in %2").arg(text, c.locale->name()).toStdString();
        // Compares the optionals, so a value where none is due fails just as a wrong value does.
        EXPECT_EQ(checked.value, c.value) << where;
        // Value and reason exclude each other: a taken input has an empty reason, and a refused
        // one must say why. Only a part of the reason is matched, so the rest of the sentence may
        // change.
        if (c.value)
            EXPECT_TRUE(checked.reason.isEmpty()) << where;
        else
            EXPECT_TRUE(checked.reason.contains(QString::fromUtf8(c.reasonPart)))
                << where << ": " << checked.reason.toStdString();
    }
}

// qm7350ctl and the broker read '.' only, and check the limits in force when the device has
// told them, else its whole range.
TEST(SetPointInput, FollowsTheLimitsInForceElseTheDevicesRange) {
    // No limits are known in this fresh state, so the whole range applies: 99 is taken, while 99.1
    // and -99.1 are refused.
    DeviceState state;
    EXPECT_EQ(RegulationInput::SetPoint("99", QLocale::c(), state).value, 99.0);
    EXPECT_FALSE(RegulationInput::SetPoint("99.1", QLocale::c(), state).value);
    EXPECT_FALSE(RegulationInput::SetPoint("-99.1", QLocale::c(), state).value);
    EXPECT_FALSE(RegulationInput::SetPoint("25,5", QLocale::c(), state).value);
    // From here the limits set below replace the whole range, so 28.1 is refused although it was
    // well inside before. Both limits belong to the allowed range: 28 and -1.0 are taken.
    state.limitsKnown = true;
    state.values.minLimit = -1.0f;
    state.values.maxLimit = 28.0f;
    EXPECT_EQ(RegulationInput::SetPoint("28", QLocale::c(), state).value, 28.0);
    const CheckedInput<double> above = RegulationInput::SetPoint("28.1", QLocale::c(), state);
    EXPECT_FALSE(above.value);
    EXPECT_TRUE(above.reason.contains(QStringLiteral("выше верхнего предела 28.0")))
        << above.reason.toStdString();
    EXPECT_EQ(RegulationInput::SetPoint("-1.0", QLocale::c(), state).value, -1.0);
}

TEST(SetPointInput, ZeroHasNoSign) {
    const CheckedInput<double> checked = RegulationInput::SetPoint("-0.0", kEnglish, -90, 90);
    ASSERT_TRUE(checked.value);
    // -0.0 compares equal to 0.0, so a check with EXPECT_EQ would not notice the sign; signbit
    // does. A kept sign could show up in the text made from the value.
    EXPECT_FALSE(std::signbit(*checked.value));
}

TEST(ProgramNumberInput, IsOneDigitFromZeroToNine) {
    const struct {
        const char* text;
        // The value decides, not the number of characters: "03" and " 3 " both give 3. The last
        // case does not fit a 32-bit int and must be refused, not wrapped or cut to some digit.
        std::optional<int> value;
    } cases[] = {{"0", 0},
                 {"9", 9},
                 {" 3 ", 3},
                 {"03", 3},
                 {"10", std::nullopt},
                 {"12", std::nullopt},
                 {"-1", std::nullopt},
                 {"1.5", std::nullopt},
                 {"1,0", std::nullopt},
                 {"", std::nullopt},
                 {"x", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases) {
        const CheckedInput<int> checked = RegulationInput::ProgramNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(checked.value, c.value) << c.text;
        EXPECT_EQ(checked.reason.isEmpty(), c.value.has_value()) << c.text;
        if (!c.value) {
            // All refusals share this one text, whether the input is empty, not a number or out of
            // range, so it is compared whole.
            EXPECT_EQ(checked.reason, QStringLiteral("Номер программы — целое число от 0 до 9"));
        }
    }
}

TEST(ReadDecimal, ReadsTheLanguagesSeparatorAndThePoint) {
    EXPECT_EQ(ReadDecimal("25,5", kGerman), 25.5);
    EXPECT_EQ(ReadDecimal("25.5", kGerman), 25.5);
    EXPECT_EQ(ReadDecimal("25,5", kEnglish), std::nullopt);
    // A quarter is exact in binary, so plain equality holds here. SetPoint would refuse the same
    // text, because it takes tenths only.
    EXPECT_EQ(ReadDecimal("-0,25", kRussian), -0.25); // any number of decimals is read
    EXPECT_EQ(ReadDecimal("", kRussian), std::nullopt);
}

} // namespace
} // namespace qm
