// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the link's figures:
//  (a) the frame reader's throughput over a realistic mix of device traffic;
//  (b) the latency from SendCommand to the wake-up byte reaching the driver;
//  (c) the latency from a status frame reaching the driver to the link's report callback;
//  (d) the wake-ups and CPU of the link's two threads while a session on the virtual
//      thermostat (in real time) is idle.
// Usage: qm7350_bench_link [--short]   (--short: a few seconds in all)
// Goals: (b) p99 at most 0.2 ms; (d) at most 2 wake-ups per second, at most 0.1 % of a core.

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "FrameReader.h"
#include "NXLInterface.h"
#include "VirtualThermostat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sizes {
    int readerRounds;
    int commands;
    int reports;
    int idleSeconds;
};

constexpr Sizes kFull{64, 1000, 1000, 60};
constexpr Sizes kShort{8, 200, 200, 3};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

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

void FrameReaderThroughput(const Sizes& sizes) {
    const std::string mix = TrafficMix();
    std::atomic<bool> telemetryStream{false}, statusRequest{false};
    std::size_t frames = 0, frameBytes = 0;
    qm::FrameReader reader(telemetryStream, statusRequest, [&](const qm::Frame& f) {
        ++frames;
        frameBytes += f.text.size();
    });
    constexpr std::size_t kRead = 1024, kReadsPerBurst = 4;
    const auto start = Clock::now();
    for (int round = 0; round < sizes.readerRounds; ++round) {
        for (std::size_t at = 0, reads = 0; at < mix.size(); at += kRead, ++reads) {
            if (reads % kReadsPerBurst == 0) {
                reader.BeginBurst();
            }
            reader.Feed(std::string_view(mix).substr(at, kRead));
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double megabytes = static_cast<double>(mix.size()) * sizes.readerRounds / 1e6;
    std::printf("frame reader: %.1f MB in %.3f s = %.1f MB/s (%zu frames, %zu frame bytes)\n",
                megabytes, seconds, megabytes / seconds, frames, frameBytes);
}

// A link on the scripted driver with the production time constants.
struct ScriptedLink {
    ScriptedLink() {
        driver.SetReply("03", "03 <03 BENCH;\r\n");
        link.SetTiming(qm::LinkTiming{1000, 1000, 10});
    }
    ~ScriptedLink() { link.Close(); }
    qm::test::FakeDriver driver;
    qm::test::FakeEnvironment env;
    qm::NXLInterface link{driver, env};
};

void SendCommandLatency(const Sizes& sizes) {
    ScriptedLink bench;
    if (!bench.link.Open()) {
        std::printf("SendCommand latency: open failed\n");
        return;
    }
    // 0 idle, 1 waiting for the wake-up, 2 waiting for the command and its CR (one write).
    std::atomic<int> phase{0};
    std::atomic<Clock::time_point> wokenAt{};
    bench.driver.OnWrite([&](std::string_view bytes) {
        const int p = phase;
        if (p == 1 && bytes == "\r") {
            wokenAt = Clock::now();
            phase = 2;
        } else if (p == 2 && bytes == "06 1\r") {
            phase = 0;
        }
    });
    // A hand-shake that has not finished within a second counts as lost and is sent again;
    // none should be.
    constexpr auto kLostAfter = std::chrono::seconds(1);
    int lost = 0;
    std::vector<double> micros;
    while (static_cast<int>(micros.size()) < sizes.commands) {
        phase = 1;
        const auto sent = Clock::now();
        bench.link.SendCommand("06 1");
        while (phase != 0 && Clock::now() - sent < kLostAfter) {
            std::this_thread::yield();
        }
        if (phase != 0) {
            ++lost;
            continue;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(wokenAt.load() - sent).count());
    }
    bench.driver.OnWrite(nullptr);
    std::printf("SendCommand -> wake-up byte over %d commands: median %.1f us, p99 %.1f us, "
                "max %.1f us (goal: p99 <= 200 us); hand-shakes lost and re-sent: %d\n",
                sizes.commands, Percentile(micros, 0.5), Percentile(micros, 0.99),
                *std::max_element(micros.begin(), micros.end()), lost);
}

void StatusReportLatency(const Sizes& sizes) {
    ScriptedLink bench;
    std::mutex mutex;
    std::condition_variable reported;
    Clock::time_point reportedAt{};
    int reports = 0;
    bench.link.SetReportCallback([&] {
        std::lock_guard lock(mutex);
        reportedAt = Clock::now();
        ++reports;
        reported.notify_all();
    });
    if (!bench.link.Open()) {
        std::printf("status report latency: open failed\n");
        return;
    }
    std::vector<double> micros;
    for (int i = 0; i < sizes.reports; ++i) {
        std::unique_lock lock(mutex);
        const int before = reports;
        const auto sent = Clock::now();
        bench.driver.Feed("$ 0 1 +25.0 +22.3 +31.0 +24.9 0040;");
        reported.wait(lock, [&] { return reports > before; });
        micros.push_back(std::chrono::duration<double, std::micro>(reportedAt - sent).count());
    }
    bench.link.SetReportCallback(nullptr);
    std::printf("status frame at the driver -> report callback over %d reports: median %.1f us, "
                "p99 %.1f us\n",
                sizes.reports, Percentile(micros, 0.5), Percentile(micros, 0.99));
}

// --- Idle session ---------------------------------------------------------------------------

std::set<std::string> TaskIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

struct ThreadCounters {
    long switches = 0; // voluntary and involuntary context switches
    double cpuSeconds = 0.0;
};

ThreadCounters CountersOf(const std::string& tid) {
    ThreadCounters counters;
    std::ifstream status("/proc/self/task/" + tid + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            status >> value;
            counters.switches += value;
        }
    }
    // Fields 14 and 15 of stat: user and system time in clock ticks, after the command in ().
    std::ifstream statFile("/proc/self/task/" + tid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> rest{std::istream_iterator<std::string>(fields), {}};
    if (rest.size() > 12) {
        const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
        counters.cpuSeconds = (std::stod(rest[11]) + std::stod(rest[12])) / tick;
    }
    return counters;
}

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void IdleSession(const Sizes& sizes) {
    qm::sim::VirtualThermostat device;
    qm::test::FakeEnvironment env;
    qm::NXLInterface link(device.driver(), env);
    const std::set<std::string> before = TaskIds();
    if (!link.Open()) {
        std::printf("idle session: the virtual thermostat did not open\n");
        return;
    }
    link.StartSession();
    std::vector<std::string> linkThreads;
    for (const std::string& tid : TaskIds()) {
        if (before.count(tid) == 0) {
            linkThreads.push_back(tid);
        }
    }
    std::vector<ThreadCounters> start;
    for (const std::string& tid : linkThreads) {
        start.push_back(CountersOf(tid));
    }
    const double processStart = ProcessCpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(sizes.idleSeconds));
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    long switches = 0;
    double cpu = 0.0;
    for (std::size_t i = 0; i < linkThreads.size(); ++i) {
        const ThreadCounters end = CountersOf(linkThreads[i]);
        switches += end.switches - start[i].switches;
        cpu += end.cpuSeconds - start[i].cpuSeconds;
    }
    const double processCpu = ProcessCpuSeconds() - processStart;
    std::printf("idle open session over %d s (virtual thermostat in real time, a status report "
                "every 10 s): the link's %zu threads woke %.2f times per second (goal <= 2) and "
                "used %.3f %% of a core; the whole process with the simulator %.3f %% "
                "(goal <= 0.1 %%)\n",
                sizes.idleSeconds, linkThreads.size(), static_cast<double>(switches) / wall,
                100.0 * cpu / wall, 100.0 * processCpu / wall);
    link.Close();
}

} // namespace

int main(int argc, char** argv) {
    // One line at a time, also into a pipe: a run cut short still shows what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const Sizes& sizes = quick ? kShort : kFull;
    FrameReaderThroughput(sizes);
    SendCommandLatency(sizes);
    StatusReportLatency(sizes);
    IdleSession(sizes);
    return 0;
}
