// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual thermostat's pure rules: number reading, field formats, the status word, clocks.
#include "Clock.h"
#include "CommandText.h"
#include "Frames.h"
#include "StatusWord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace qm::sim {
namespace {

// Checks the virtual thermostat's text, number, status and clock rules by calling its functions
// and clocks directly, with no driver, link or shared state between the tests. The table tests
// stream the failing case's text, value or name into the assertion, so one loop can cover many
// inputs. The number parsers are judged by their return value first and by their output only on
// success; what they leave in the output after a refusal is not fixed here.
TEST(CommandText, tenthsAcceptPointOrCommaAndRound) {
    struct Case {
        const char* text;
        bool ok;
        int tenths;
    };
    // Halves round away from zero: 25.55 is 255.5 tenths and gives 256, -7.25 is -72.5 and gives
    // -73.
    const Case cases[] = {
        {"25", true, 250},    {"25.5", true, 255},  {"25,5", true, 255}, {"+25.54", true, 255},
        {"25.55", true, 256}, {"-7.25", true, -73}, {".5", true, 5},     {"3.", true, 30},
        {"-0.04", true, 0},   {"", false, 0},       {".", false, 0},     {"-", false, 0},
        {"1.2.3", false, 0},  {"2e1", false, 0},    {"25 ", false, 0},   {"1234567", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects this value, so a parser that returns true without storing a result fails
        // the second check.
        int tenths = -12345;
        EXPECT_EQ(parseTenths(c.text, &tenths), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(tenths, c.tenths) << c.text;
        }
    }
}

TEST(CommandText, integersAreSignAndDigitsOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading zeros do not mean octal, and a number too large for a 32-bit int is refused, not
    // wrapped.
    const Case cases[] = {{"0", true, 0},     {"-90", true, -90}, {"+5", true, 5},
                          {"007", true, 7},   {"", false, 0},     {"1.0", false, 0},
                          {"0x10", false, 0}, {"5a", false, 0},   {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int value = -12345;
        EXPECT_EQ(parseInteger(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CommandText, wordsAreSeparatedByRunsOfSpaces) {
    // Spaces at either end must not produce empty words, or the code would come out empty.
    const CommandLine line = splitCommand("  05  3 4   ");
    EXPECT_EQ(line.code, "05");
    EXPECT_EQ(line.args, (std::vector<std::string>{"3", "4"}));
    EXPECT_TRUE(splitCommand("   ").code.empty());
}

TEST(Frames, fixedTemperatureKeepsItsWidth) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are held within 99.9 either way to keep five characters. With its usual rounding,
    // printf's %.1f would give 5.5 and -7.2 for 5.55 and -7.25.
    const Case cases[] = {{25.0, "+25.0"},  {5.55, "+05.6"},  {-0.04, "+00.0"}, {-7.25, "-07.3"},
                          {99.94, "+99.9"}, {123.4, "+99.9"}, {-150.0, "-99.9"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fixedTemperature(c.value), c.text) << c.value;
    }
    EXPECT_EQ(plainTemperature(-0.04), "0.0");
    EXPECT_EQ(plainTemperature(-3.0), "-3.0");
}

TEST(StatusWordRules, eachBitFollowsItsCondition) {
    struct Case {
        const char* what;
        void (*change)(StatusInputs&);
        std::uint16_t word;
    };
    // Each condition moves one bit of the resting word 0x0040: running within the band adds 0x0100
    // and gives 0x0140. A temperature exactly on its limit still counts as inside.
    const Case cases[] = {
        {"at rest", [](StatusInputs&) {}, 0x0040},
        {"main on the upper limit", [](StatusInputs& in) { in.temperatures.main = 90.0; }, 0x0040},
        {"main above", [](StatusInputs& in) { in.temperatures.main = 90.05; }, 0x0042},
        {"main below", [](StatusInputs& in) { in.temperatures.main = -90.05; }, 0x0042},
        {"heat sink at 60", [](StatusInputs& in) { in.temperatures.heatsink = 60.0; }, 0x0040},
        {"heat sink above", [](StatusInputs& in) { in.temperatures.heatsink = 60.1; }, 0x0041},
        {"near set point but stopped", [](StatusInputs& in) { in.setPoint = 22.1; }, 0x0040},
        {"within band running",
         [](StatusInputs& in) {
             in.running = true;
             in.setPoint = 22.2;
         },
         0x0140},
        {"outside band running",
         [](StatusInputs& in) {
             in.running = true;
             in.setPoint = 22.25;
         },
         0x0040},
        {"local control", [](StatusInputs& in) { in.computerControl = false; }, 0x0000},
        {"program line error", [](StatusInputs& in) { in.programLineError = true; }, 0x0044},
    };
    for (const Case& c : cases) {
        // A fresh input for each case keeps one change from leaking into the next.
        StatusInputs in;
        in.setPoint = 25.0;
        c.change(in);
        EXPECT_EQ(computeStatusWord(in), c.word) << c.what;
    }
}

TEST(Clocks, scaledClockRefusesTooSlowAScaleAndManualClockNeverGoesBack) {
    EXPECT_THROW(ScaledClock(0.05), std::invalid_argument);
    // Comparisons with NaN are false, so a plain "less than" test would let it through.
    EXPECT_THROW(ScaledClock(std::nan("")), std::invalid_argument);
    EXPECT_NO_THROW(ScaledClock(0.1));

    ManualClock clock;
    clock.set(500);
    // The earlier time is ignored; otherwise the advance below would end at 225, not 525.
    clock.set(200);
    EXPECT_EQ(clock.now(), 500);
    clock.advance(25);
    EXPECT_EQ(clock.now(), 525);
}

} // namespace
} // namespace qm::sim
