// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sessions of the link against the virtual thermostat on a manual clock.
#include "Clock.h"
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "SimDriver.h"
#include "Thermostat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qm::sim {
namespace {

constexpr int kGenerousMs = 5000; // matters only when a test fails

// For conditions of the model that no link signal reports; never used to let time pass.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // leaves the core to the link
    }
    return true;
}

// Pulls the cable right after the first write that carries a command's text, once armed.
class PullAfterCommandDriver : public SimDriver {
public:
    using SimDriver::SimDriver;
    std::atomic<bool> armed{false};

    DriverStatus Write(DriverHandle handle, const void* buffer, std::uint32_t toWrite,
                       std::uint32_t* bytesWritten) override {
        const DriverStatus status = SimDriver::Write(handle, buffer, toWrite, bytesWritten);
        if (status == DRV_OK && toWrite > 0 && *static_cast<const char*>(buffer) != '\r' &&
            armed.exchange(false)) {
            pullCable();
        }
        return status;
    }
};

class LinkSession : public testing::Test {
protected:
    void SetUp() override {
        LinkTiming timing;
        timing.pollMs = 2;
        timing.closePromptWaitMs = 200;
        link.SetTiming(timing);
    }

    void TearDown() override { link.Close(); }

    void openSession() {
        ASSERT_TRUE(link.Open());
        link.StartSession();
    }

    // Sends a command and waits for the signal its answer raises (reset first).
    bool command(const char* text, Event& answer) {
        answer.Reset();
        link.SendCommand(text);
        return answer.Wait(kGenerousMs);
    }

    std::vector<std::string> takeReplies() {
        std::vector<std::string> texts;
        for (ReceivedLine& line : link.TakeReplies()) {
            texts.push_back(std::move(line.text));
        }
        return texts;
    }

    // Lets the device run period by period until the link has queued a telemetry line. The
    // link frames braces only from the burst after one that held '{' (a notification turns
    // that off), so the first line after a notification may pass unframed.
    std::string nextTelemetryLine(Millis period) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            clock.advance(period);
            if (!waitUntil([&] { return device.available() == 0; })) {
                break;
            }
            link.hReplyQueued.Wait(500);
            for (const std::string& line : takeReplies()) {
                if (line.front() == '{') {
                    return line;
                }
            }
        }
        return {};
    }

    ManualClock clock;
    Thermostat device;
    PullAfterCommandDriver driver{device, clock};
    test::FakeEnvironment environment;
    NXLInterface link{driver, environment};
};

TEST_F(LinkSession, openAndSessionStartDecodeEveryReport) {
    openSession();
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");

    ASSERT_TRUE(command("02", link.hTelemetryOff));
    EXPECT_EQ(link.GetTelemetryPeriod(), 10);

    ASSERT_TRUE(command("06", link.hRegulationReply));
    ASSERT_TRUE(link.hStatusRemote.IsSet()) << "the first <06 is a status report";
    EXPECT_EQ(link.GetStatusWord(), 0x0040);
    EXPECT_DOUBLE_EQ(link.GetSetPoint(), 25.0);
    EXPECT_DOUBLE_EQ(link.GetTMain(), 22.0);
    EXPECT_FALSE(link.GetModeState());

    ASSERT_TRUE(command("07", link.hProgramState));
    EXPECT_EQ(link.GetProgNum(), 0);
    EXPECT_DOUBLE_EQ(link.GetLineSetPoint(), 30.0);
    EXPECT_EQ(link.GetLineTime(), 120);

    ASSERT_TRUE(command("14 -60 80", link.hLimits));
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -60.0f);
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 80.0f);
}

TEST_F(LinkSession, startIsReportedByTheDevicesStatusNotification) {
    openSession();
    ASSERT_TRUE(command("06", link.hRegulationReply)); // uses up the status request
    link.hStatusRemote.Reset();
    ASSERT_TRUE(command("06 1", link.hStatusRemote));
    EXPECT_TRUE(link.GetModeState());
    EXPECT_EQ(link.GetMode(), 0);
}

TEST_F(LinkSession, telemetryStreamsInBothLayouts) {
    openSession();
    link.SendCommand("02 1 10");
    ASSERT_TRUE(waitUntil([&] { return device.snapshot().telemetryOn; }));
    const std::string simple = nextTelemetryLine(1000);
    ASSERT_EQ(simple.substr(0, 2), "{ ") << simple;
    link.ParseTelemetry(simple);
    TelemetryRecord record = link.GetTelemetry();
    EXPECT_GT(record.deviceTime, 0);
    EXPECT_DOUBLE_EQ(record.tAmbient, 22.0);
    EXPECT_DOUBLE_EQ(record.tMain, 22.0);
    EXPECT_EQ(link.GetTimeOrigin(), static_cast<std::uint32_t>(record.deviceTime));

    link.hStatusRemote.Reset();
    device.setMasterMode(true);
    ASSERT_TRUE(link.hStatusRemote.Wait(kGenerousMs));
    EXPECT_EQ(link.GetStatusWord() & 0x80, 0x80);
    link.SetMasterMode(true); // what the status decoding does with bit 0x80
    const std::string extended = nextTelemetryLine(1000);
    link.ParseTelemetry(extended);
    record = link.GetTelemetry();
    EXPECT_NEAR(record.rMain, 108.57, 1e-9) << extended;
    EXPECT_DOUBLE_EQ(record.tHeatsink, 22.0);
    EXPECT_DOUBLE_EQ(record.rAmbient, 108.57);
}

TEST_F(LinkSession, programLineWrittenAndReadBack) {
    openSession();
    link.hProgramLineQueued.Reset();
    ASSERT_TRUE(link.WriteProgramLine(3, 4, 25.5, 600, 5, 1));
    ASSERT_TRUE(link.hProgramLineReply.Wait(kGenerousMs));
    EXPECT_TRUE(link.hProgramLineQueued.IsSet());
    EXPECT_EQ(device.programLine(3, 4), (ProgramLine{255, 600, 5, 1}));

    takeReplies();
    link.hProgramLineReply.Reset();
    ASSERT_TRUE(link.ReadProgramLine(3, 4));
    ASSERT_TRUE(link.hProgramLineReply.Wait(kGenerousMs));
    EXPECT_EQ(takeReplies(), std::vector<std::string>{"<05 3 4 25.5 600 5 1"});
}

// "05 0 3 25.00 102 1 0" holds "02 1": it must not switch the link to telemetry framing, which
// would drop its answer and the next one.
TEST_F(LinkSession, programLinesHoldingTheTelemetryCommandsTextAreWrittenAndReadBackIntact) {
    openSession();
    for (const int next : {1, 0}) {
        link.hProgramLineReply.Reset();
        ASSERT_TRUE(link.WriteProgramLine(0, 3, 25.0, 102, next, 0));
        ASSERT_TRUE(link.hProgramLineReply.Wait(kGenerousMs)) << next;
        EXPECT_FALSE(link.telemetryStream);
        EXPECT_EQ(device.programLine(0, 3), (ProgramLine{250, 102, next, 0}));

        takeReplies();
        link.hProgramLineReply.Reset();
        ASSERT_TRUE(link.ReadProgramLine(0, 3));
        ASSERT_TRUE(link.hProgramLineReply.Wait(kGenerousMs)) << next;
        const std::string expected = "<05 0 3 25.0 102 " + std::to_string(next) + " 0";
        EXPECT_EQ(takeReplies(), std::vector<std::string>{expected});
    }
}

TEST_F(LinkSession, errorRepliesBecomeTheirTexts) {
    openSession();
    struct Case {
        std::function<void()> prepare;
        const char* command;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {[] {}, "99", 0x08, "M31 ;"},
        {[] {}, "08 abc", 0x10, "M32 ;"},
        {[&] { device.injectErrorReply(0x09); }, "14", 0x09, "M28 ;M31 ;"},
        {[&] { device.setLocalControl(true); }, "06 1", 0x20, "M33 ;"},
    };
    for (const Case& c : cases) {
        c.prepare();
        link.ClearError();
        ASSERT_TRUE(command(c.command, link.hErrorReply)) << c.command;
        EXPECT_EQ(link.GetErrorCode(), c.code) << c.command;
        EXPECT_EQ(link.GetErrorText(), c.text) << c.command;
    }
    EXPECT_TRUE(link.IsLocalControl()) << "the switch to local control was announced";
}

TEST_F(LinkSession, oversizeFrameAndNoiseDoNotDisturbTheNextReply) {
    openSession();
    device.setNoise(true);
    device.injectOversizeFrame();
    ASSERT_TRUE(waitUntil([&] { return device.available() == 0; })) << "read by the link";
    clock.advance(Thermostat::kStatusInterval); // a noisy steady report
    ASSERT_TRUE(command("14", link.hLimits));
    for (const std::string& line : takeReplies()) {
        EXPECT_LT(line.size(), 100u) << "the oversize frame was dropped";
    }
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -90.0f);
}

TEST_F(LinkSession, pulledCableIsNoticedAndTheLinkReopensAfterPlugBack) {
    openSession();
    EXPECT_TRUE(link.CheckConnection());
    driver.pullCable();
    EXPECT_FALSE(link.CheckConnection());
    link.Close();
    EXPECT_FALSE(link.Open()) << "no thermostat on the bus";

    driver.plugCable();
    openSession();
    EXPECT_TRUE(link.CheckConnection());
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
    ASSERT_TRUE(command("14", link.hLimits));
}

// The wait is longer than the test's time limit: a Close that waited would fail the test.
TEST_F(LinkSession, closeAfterAPullDoesNotWaitForAPromptThatCannotCome) {
    LinkTiming timing;
    timing.pollMs = 2;
    timing.closePromptWaitMs = 10 * 60 * 1000;
    link.SetTiming(timing);
    openSession();
    driver.pullCable();
    link.Close();
    EXPECT_FALSE(link.IsOpened());
}

// Text left in the device's input by a pull would be run by the wake-up of the reopening, and
// the identity query would read that command's answer instead of the prompt.
TEST_F(LinkSession, cablePulledRightAfterACommandLeavesNoHalfCommandForTheReopen) {
    openSession();
    driver.armed = true;
    link.SendCommand("14");
    ASSERT_TRUE(waitUntil([&] { return !driver.armed; }));
    EXPECT_FALSE(link.CheckConnection());
    link.Close();
    driver.plugCable();
    openSession();
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 2.14 SN 004711");
}

TEST_F(LinkSession, silentDeviceOpensWithoutIdentity) {
    LinkTiming timing;
    timing.identityWindowMs = 0;
    timing.pollMs = 2;
    timing.closePromptWaitMs = 50;
    link.SetTiming(timing);
    device.setSilent(true);
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "");
}

} // namespace
} // namespace qm::sim
