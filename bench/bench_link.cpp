// Prints (a) the frame reader's throughput over a realistic mix of device traffic and
// (b) the latency from SendCommand to the wake-up byte reaching the driver.

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "FrameReader.h"
#include "NXLInterface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Status notifications, replies with their echo and prompt, telemetry lines and line noise.
std::string TrafficMix() {
    std::string block;
    block += "\r\n>06 1\r\n<06 1;";
    block += "$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;";
    block += "@ 3 04 +25.0 00600 05 001;";
    block += "\r\n>02 1 50\r\n<02 01 050;";
    for (int i = 0; i < 8; ++i) {
        block += "{ ";
        block += std::to_string(1200 + i);
        block += " 22.5 31.0 25.0 }\r\n";
    }
    block += "\x01\x7f garbage \xff\r\n";
    block += "<05 3 4 +25.00 600 5 1;# -90 +90;";
    std::string mix;
    while (mix.size() < (1u << 20)) {
        mix += block;
    }
    return mix;
}

void FrameReaderThroughput() {
    const std::string mix = TrafficMix();
    std::atomic<bool> telemetryStream{false}, statusRequest{false};
    std::size_t frames = 0, frameBytes = 0;
    qm::FrameReader reader(telemetryStream, statusRequest, [&](const qm::Frame& f) {
        ++frames;
        frameBytes += f.text.size();
    });
    constexpr int kRounds = 64;
    constexpr std::size_t kRead = 1024, kReadsPerBurst = 4;
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t at = 0, reads = 0; at < mix.size(); at += kRead, ++reads) {
            if (reads % kReadsPerBurst == 0) {
                reader.BeginBurst();
            }
            reader.Feed(std::string_view(mix).substr(at, kRead));
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double megabytes = static_cast<double>(mix.size()) * kRounds / 1e6;
    std::printf("frame reader: %.1f MB in %.3f s = %.1f MB/s (%zu frames, %zu frame bytes)\n",
                megabytes, seconds, megabytes / seconds, frames, frameBytes);
}

void SendCommandLatency() {
    qm::test::FakeDriver driver;
    qm::test::FakeEnvironment env;
    qm::NXLInterface link(driver, env);
    link.SetTiming(qm::LinkTiming{1000, 1000, 10}); // the production poll time
    driver.SetReply("03", "03 <03 BENCH;\r\n");
    if (!link.Open()) {
        std::printf("latency: open failed\n");
        return;
    }
    // 0 idle, 1 waiting for the wake-up, 2 waiting for the command, 3 for its terminator.
    std::atomic<int> phase{0};
    std::atomic<Clock::time_point> wokenAt{};
    driver.OnWrite([&](std::string_view bytes) {
        const int p = phase;
        if (p == 1 && bytes == "\r") {
            wokenAt = Clock::now();
            phase = 2;
        } else if (p == 2 && bytes == "06 1") {
            phase = 3;
        } else if (p == 3 && bytes == "\r") {
            phase = 0;
        }
    });
    // A hand-shake that has not finished within a second counts as lost and is sent again;
    // none should be.
    constexpr int kCommands = 1000;
    constexpr auto kLostAfter = std::chrono::seconds(1);
    int lost = 0;
    std::vector<double> micros;
    micros.reserve(kCommands);
    while (static_cast<int>(micros.size()) < kCommands) {
        phase = 1;
        const auto sent = Clock::now();
        link.SendCommand("06 1");
        while (phase != 0 && Clock::now() - sent < kLostAfter) {
            std::this_thread::yield();
        }
        if (phase != 0) {
            ++lost;
            continue;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(wokenAt.load() - sent).count());
    }
    driver.OnWrite(nullptr);
    link.Close();
    std::sort(micros.begin(), micros.end());
    std::printf("SendCommand -> wake-up byte over %d commands: median %.1f us, p99 %.1f us, "
                "max %.1f us; hand-shakes lost and re-sent: %d\n",
                kCommands, micros[micros.size() / 2], micros[micros.size() * 99 / 100],
                micros.back(), lost);
}

} // namespace

int main() {
    FrameReaderThroughput();
    SendCommandLatency();
    return 0;
}
