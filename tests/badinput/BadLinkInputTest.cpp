// SPDX-License-Identifier: GPL-3.0-or-later
// Frames cut off by the device: by the next frame, or by the device vanishing mid-frame.

#include "FrameReader.h"
#include "NXLInterface.h"
#include "Protocol.h"

#include "FakeDriver.h"
#include "FakeEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace qm {
namespace {

std::vector<std::string> FramesOf(std::initializer_list<std::string_view> reads, bool telemetry) {
    std::atomic<bool> telemetryStream{telemetry};
    std::atomic<bool> statusRequest{false};
    std::vector<std::string> frames;
    FrameReader reader(telemetryStream, statusRequest,
                       [&frames](const Frame& f) { frames.emplace_back(f.text); });
    for (const std::string_view read : reads) {
        reader.BeginBurst();
        reader.Feed(read);
    }
    return frames;
}

// A frame without its end character runs on into the next frame, which ends both; that one
// merged frame is lost to its decoder's defaults, and every frame after it arrives whole.
TEST(TruncatedFrame, OnlyTheNextFrameIsSwallowed) {
    const std::string status = "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;";
    const std::string telemetryLine = "{ 1201 22.5 31.0 25.0 }";
    const struct {
        const char* name;
        std::string cut, next, after;
        bool telemetry;
    } cases[] = {
        {"reply", "<06 1", "<02 01 050;", status, false},
        {"notification", "$ 0 1 +25.0 +2", "# -20 +60;", status, false},
        {"program state", "@ 3 04 +25", "<14 -90 +90;", status, false},
        {"telemetry line", "{ 1200 22.5 3", telemetryLine, telemetryLine, true},
        {"cut in the last read", "<02 01", "", "", false},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> frames = FramesOf({c.cut, c.next, c.after}, c.telemetry);
        std::vector<std::string> expected;
        if (!c.next.empty())
            expected = {c.cut + c.next, c.after};
        EXPECT_EQ(frames, expected) << c.name;
    }
    // A merged telemetry line keeps what it can read; the unreadable value stays 0.
    const TelemetryRecord merged =
        ParseTelemetryLine("{ 1200 22.5 3{ 1201 22.5 31.0 25.0 }", false, '.');
    EXPECT_EQ(merged.deviceTime, 1200);
    EXPECT_DOUBLE_EQ(merged.tAmbient, 22.5);
}

// The lines the link queues until one starts with `start`, or what came within five seconds.
std::vector<std::string> LinesUntilOneStartsWith(NXLInterface& link, std::string_view start) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<std::string> lines;
    while (std::none_of(lines.begin(), lines.end(),
                        [&](const std::string& line) { return line.starts_with(start); }) &&
           std::chrono::steady_clock::now() < deadline) {
        link.hReplyQueued.Wait(1000);
        for (ReceivedLine& line : link.TakeReplies()) {
            lines.push_back(std::move(line.text));
        }
    }
    return lines;
}

// The device goes away in the middle of a status report: the link notices, and after it is
// open again the first report is read whole, not joined to the half one. The test waits for
// the status line itself: the failing driver and the identity reply report too.
TEST(VanishingDevice, HalfFrameIsForgottenWhenTheLinkOpensAgain) {
    test::FakeDriver driver;
    test::FakeEnvironment env('.', ':');
    NXLInterface link(driver, env);
    driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
    link.SetTiming(LinkTiming{200, 200, 2});

    ASSERT_TRUE(link.Open());
    driver.Feed("$ 1 0 +40.0 +21.0 +25");
    ASSERT_TRUE(driver.WaitForInputRead());
    driver.FailCall("GetStatus");
    driver.FailCall("Read");
    EXPECT_FALSE(link.CheckConnection());
    link.Close();

    driver.ClearFailures();
    ASSERT_TRUE(link.Open());
    driver.Feed("$ 0 1 +20.0 +21.0 +25.5 +19.8 0000;");
    const std::vector<std::string> lines = LinesUntilOneStartsWith(link, "$");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "$ 0 1 +20.0 +21.0 +25.5 +19.8 0000");
    const DeviceValues values = link.GetValues();
    EXPECT_EQ(values.statusWord, 0x0000);
    EXPECT_EQ(values.tMainText, "+19.8");
    EXPECT_TRUE(link.Close());
}

} // namespace
} // namespace qm
