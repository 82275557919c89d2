// SPDX-License-Identifier: GPL-3.0-or-later
// The thermostat left running: programs, thermal model, status bits and timed reports.
#include "DeviceTypes.h"
#include "SimTestUtil.h"
#include "Thermostat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm::sim {
namespace {

using test::replyTo;

// The complete frames of a byte stream that begin with `marker`, CR LF and noise left out.
std::vector<std::string> framesOf(const std::string& out, char marker) {
    // Only telemetry closes with '}'; the other markers used here ('@', '$', '#' and '<') end at
    // ';'.
    const char end = marker == '{' ? '}' : ';';
    std::vector<std::string> frames;
    for (std::size_t start = out.find(marker); start != std::string::npos;
         start = out.find(marker, start + 1)) {
        // A frame cut off at the end of the output has no terminator and is left out. The search
        // resumes one character after the marker, not after the frame, so a marker inside a frame
        // would start an entry of its own.
        const std::size_t stop = out.find(end, start);
        if (stop != std::string::npos) {
            frames.push_back(out.substr(start, stop - start + 1));
        }
    }
    return frames;
}

// Each test gets its own device at time 0, with program 2 stored and selected but not yet started.
class RunningProgram : public testing::Test {
protected:
    // Program 2: line 0 holds 30.0 for 10 s, line 1 holds 35.0 for 5 s and loops to line 0.
    void SetUp() override {
        replyTo(device, "05 2 0 30 10 1 0");
        replyTo(device, "05 2 1 35 5 0 0");
        replyTo(device, "07 2");
        device.readAll();
    }
    Thermostat device;
};

TEST_F(RunningProgram, followsLinesJumpsAndCountsThem) {
    const std::string start = replyTo(device, "06 1");
    EXPECT_EQ(start, "<06 1 1 +30.0 +22.0 +22.0 +22.0 0040;");
    EXPECT_EQ(framesOf(device.readAll(), '@'), std::vector<std::string>{}) << "read by replyTo";

    device.advanceTo(9999);
    EXPECT_TRUE(framesOf(device.readAll(), '@').empty());
    device.advanceTo(10000);
    EXPECT_EQ(framesOf(device.readAll(), '@'),
              std::vector<std::string>{"@ 2 01 +35.0 00005 00 002;"});
    device.advanceTo(15000);
    const std::string out = device.readAll();
    EXPECT_EQ(framesOf(out, '@'), std::vector<std::string>{"@ 2 00 +30.0 00010 01 003;"});
    // A plain "07" reports the same fields as the '@' announcement, here still the line just
    // entered.
    EXPECT_EQ(replyTo(device, "07"), "<07 2 00 +30.0 00010 01 003;");
}

TEST_F(RunningProgram, startAnnouncesTheFirstLineAndTheNewState) {
    // The raw output is needed here: replyTo would return the reply alone and drop the
    // announcements that follow it.
    const std::string out = test::sendBytes(device, "\r06 1\r");
    EXPECT_EQ(framesOf(out, '@'), std::vector<std::string>{"@ 2 00 +30.0 00010 01 001;"});
    const auto status = framesOf(out, '$');
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].substr(0, 10), "$ 1 1 +30.") << status[0];
}

TEST_F(RunningProgram, badNextLineStopsWithProgramLineError) {
    replyTo(device, "05 2 1 35 5 4 0"); // line 4 was never written
    replyTo(device, "06 1");
    device.advanceTo(15000);
    const auto status = framesOf(device.readAll(), '$');
    ASSERT_FALSE(status.empty());
    // The steady report at 10 s is in this output too, so the last frame is the one to check. Its
    // mode is still 1 (program), but running has gone to 0.
    EXPECT_EQ(status.back().substr(0, 5), "$ 1 0");
    // The status word starts at character 30: six characters of "$ 1 0 ", then four temperatures
    // of six characters each. 0044 is the usual 0040 with the line error bit 0004 added.
    EXPECT_EQ(status.back().substr(30), "0044;");
    EXPECT_FALSE(device.snapshot().status.running);
}

TEST_F(RunningProgram, lineOutsideNarrowedLimitsCannotStart) {
    replyTo(device, "14 -20 20");
    EXPECT_EQ(replyTo(device, "06 1").substr(0, 9), "<06 1 0 +");
    EXPECT_EQ(device.snapshot().status.statusWord & kStatusProgramLineError,
              kStatusProgramLineError);
    replyTo(device, "14 -90 90");
    EXPECT_EQ(replyTo(device, "06 1").substr(0, 8), "<06 1 1 ") << "a new start clears it";
}

TEST(ThermostatThermal, regulatesToTheSetPointAndDriftsBackWhenStopped) {
    Thermostat device;
    replyTo(device, "08 40");
    replyTo(device, "06 1");
    device.advanceTo(1000);
    const double afterOneSecond = device.snapshot().status.main;
    EXPECT_GT(afterOneSecond, 22.0);
    // The plate starts at 22.0 and may move by at most 0.5 degrees in the first second; 1e-9 only
    // absorbs floating-point rounding.
    EXPECT_LE(afterOneSecond, 22.5 + 1e-9) << "limited rate";

    // At 0.5 degrees a second the 18 degrees from 22.0 to 40.0 take at least 36 s, so 300 s leaves
    // ample time to settle.
    device.advanceTo(300000);
    ThermostatSnapshot s = device.snapshot();
    EXPECT_NEAR(s.status.main, 40.0, 0.2);
    EXPECT_TRUE(s.status.statusWord & kStatusAtSetPoint);
    EXPECT_GT(s.status.heatsink, s.status.ambient) << "the heat sink takes the load";
    EXPECT_LT(s.status.heatsink, 60.0);

    replyTo(device, "06 0");
    // Drifting back without regulation is slow, so the test allows 2700 s from the stop at 300 s.
    device.advanceTo(3000000);
    s = device.snapshot();
    EXPECT_NEAR(s.status.main, 22.0, 0.1);
    EXPECT_FALSE(s.status.statusWord & kStatusAtSetPoint);
}

TEST(ThermostatReports, reachingTheSetPointIsAnnouncedBetweenSteadyReports) {
    Thermostat device;
    replyTo(device, "08 23");
    replyTo(device, "06 1");
    // Drops the report that announced the start, which would otherwise be counted below.
    device.readAll();
    device.advanceTo(40000); // within the band after about 32 s
    std::vector<std::string> words;
    for (const std::string& frame : framesOf(device.readAll(), '$')) {
        words.push_back(frame.substr(30, 4));
    }
    // Steady reports come at 10, 20 and 30 s with 0040. Entering the band adds 0100 and sends a
    // report of its own at about 32 s, and the steady one at 40 s repeats 0140.
    EXPECT_EQ(words, (std::vector<std::string>{"0040", "0040", "0040", "0140", "0140"}));
}

TEST(ThermostatReports, steadyStatusEveryTenSeconds) {
    Thermostat device;
    // One millisecond before the third interval ends, only the reports of the first two are there.
    // The next step reads exactly one more, compared with its line end so that no other output
    // slips by.
    device.advanceTo(Thermostat::kStatusInterval * 3 - 1);
    EXPECT_EQ(framesOf(device.readAll(), '$').size(), 2u);
    device.advanceTo(Thermostat::kStatusInterval * 3);
    EXPECT_EQ(device.readAll(), "$ 0 0 +25.0 +22.0 +22.0 +22.0 0040;\r\n");
}

TEST(ThermostatReports, panelAndFaultsChangeTheStatusWordAndAreAnnounced) {
    // The expected word is the sum of all steps so far, because they act on one device in table
    // order. Moving or adding a step changes the words of those after it.
    struct Step {
        void (*apply)(Thermostat&);
        std::uint16_t word;
    };
    // Local control clears 0040 and the last step brings it back: 00B3 + 0040 = 00F3. Limits of 30
    // to 50 leave out both the 25.0 set point and the 22.0 reading, which adds 0002.
    const Step steps[] = {
        {[](Thermostat& d) { d.setLocalControl(true); }, 0x0000},
        {[](Thermostat& d) { d.setMasterMode(true); }, 0x0080},
        {[](Thermostat& d) { d.setAdcFault(true); }, 0x0090},
        {[](Thermostat& d) { d.setDcDcFault(true); }, 0x00B0},
        {[](Thermostat& d) { d.setHeatsinkOverheat(true); }, 0x00B1},
        {[](Thermostat& d) { d.setPanelLimits(30, 50); }, 0x00B3},
        {[](Thermostat& d) { d.setLocalControl(false); }, 0x00F3},
    };
    Thermostat device;
    for (const Step& step : steps) {
        step.apply(device);
        const auto status = framesOf(device.readAll(), '$');
        // Each change must send exactly one status report at once, without time passing. The
        // limits step also sends a '#' frame, which framesOf leaves out.
        ASSERT_EQ(status.size(), 1u);
        char word[5];
        std::snprintf(word, sizeof word, "%04X", static_cast<unsigned>(step.word));
        EXPECT_EQ(status[0].substr(30, 4), word) << status[0];
    }
    // The overheat fault raises the simulated heat sink temperature as well as setting its status
    // bit.
    EXPECT_GE(device.snapshot().status.heatsink, 60.0);
}

TEST(ThermostatReports, panelLimitsAreAnnouncedAndCheckedLikeTheCommand) {
    Thermostat device;
    EXPECT_TRUE(device.setPanelLimits(-50, 60));
    EXPECT_EQ(framesOf(device.readAll(), '#'), std::vector<std::string>{"# -50 +60;"});
    // A minimum above the maximum, or one below -90, is refused without an announcement and leaves
    // the earlier -50 and 60 in force.
    EXPECT_FALSE(device.setPanelLimits(10, 5));
    EXPECT_FALSE(device.setPanelLimits(-100, 5));
    EXPECT_EQ(device.readAll(), "");
    EXPECT_EQ(replyTo(device, "14"), "<14 -50 +60;");
}

TEST(ThermostatTelemetry, comesAtThePeriodUntilSwitchedOff) {
    Thermostat device;
    // The period is in tenths of a second, so 25 means 2.5 s. The telemetry frame gives its time
    // in whole seconds, so the line sent at 2500 ms says 2.
    replyTo(device, "02 1 25");
    device.advanceTo(2499);
    EXPECT_EQ(device.readAll(), "");
    device.advanceTo(2500);
    EXPECT_EQ(device.readAll(), "{ 2 22.0 22.0 22.0 }\r\n");
    // Stops just short of 10 s, when both a fourth telemetry line and the first status report
    // would be due.
    device.advanceTo(9999);
    EXPECT_EQ(framesOf(device.readAll(), '{').size(), 2u) << "at 5.0 and 7.5 s";
    replyTo(device, "02 0");
    device.advanceTo(60000);
    EXPECT_TRUE(framesOf(device.readAll(), '{').empty());
}

TEST(ThermostatTelemetry, masterModeSendsResistancesToo) {
    Thermostat device({.masterMode = true});
    replyTo(device, "02 1 10");
    device.advanceTo(1000);
    // In master mode each temperature is preceded by its resistance, with two decimals.
    EXPECT_EQ(device.readAll(), "{ 1 108.57 22.0 108.57 22.0 108.57 22.0 }\r\n");
}

// An hour of telemetry at 1 s and a hundred long replies are twice what the queue holds.
TEST(ThermostatTelemetry, aStalledReaderLosesOldTelemetryLinesWholeAndHearsOfItOnce) {
    const std::string identity = "QM7350 " + std::string(200, 'X');
    Thermostat device({.identity = identity});
    replyTo(device, "02 1 10");
    std::string commands;
    for (int i = 0; i < 100; ++i) {
        commands += "\r03\r";
    }
    // All hundred replies are queued at once and nothing reads them during the following hour, so
    // telemetry has to compete with them for room.
    device.receive(commands);
    device.advanceTo(3600 * 1000);
    EXPECT_LE(device.available(), Thermostat::kOutputCapacity);
    std::string out = device.readAll();

    EXPECT_EQ(test::firstBrokenLine(out, "<03 " + identity + ";"), "");
    const auto replies = framesOf(out, '<');
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "<03 " + identity + ";"), 100);
    // Thousands of lines can be dropped in one stall, but a single error reply stands for all of
    // them.
    EXPECT_EQ(std::count(replies.begin(), replies.end(), "<ERROR-80;"), 1);
    // One report every 10 s makes 3600 / 10 = 360, so only telemetry gives way when room is short.
    EXPECT_EQ(framesOf(out, '$').size(), 360u) << "status reports are kept";
    const auto telemetry = framesOf(out, '{');
    EXPECT_LT(telemetry.size(), 3600u);
    EXPECT_EQ(telemetry.back(), "{ 3600 22.0 22.0 22.0 }") << "the newest lines are kept";

    device.advanceTo(2 * 3600 * 1000);
    out = device.readAll();
    // "(?!)" is a pattern that never matches. No command was sent in the second hour, so only
    // status, telemetry and the overflow error may appear.
    EXPECT_EQ(test::firstBrokenLine(out, "(?!)"), "");
    EXPECT_EQ(framesOf(out, '<'), std::vector<std::string>{"<ERROR-80;"})
        << "read empty, the queue starts a new episode";
}

TEST(ThermostatNoise, strayBytesStayOutsideFrames) {
    Thermostat device({.noise = true});
    replyTo(device, "02 1 10");
    device.advanceTo(20000);
    const std::string out = device.readAll();
    const auto telemetry = framesOf(out, '{');
    ASSERT_EQ(telemetry.size(), 20u);
    for (const std::string& frame : telemetry) {
        // A noise byte or a line end inside a frame would corrupt it for the reader; between
        // frames it can be skipped.
        EXPECT_EQ(frame.find_first_of("\r\n*~!?x"), std::string::npos) << frame;
    }
    // A stray '>' would look like the device's prompt, so it must not occur as noise.
    EXPECT_EQ(out.find('>'), std::string::npos);
    // No frame contains these characters, so finding one proves that noise was really sent and the
    // checks above were not passed by a quiet device.
    EXPECT_NE(out.find_first_of("*~!?x\x7f"), std::string::npos) << "there was noise";
}

} // namespace
} // namespace qm::sim
