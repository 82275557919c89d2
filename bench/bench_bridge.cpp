// SPDX-License-Identifier: GPL-3.0-or-later
// The broker bridge with a lab's worth of thermostats: 50 virtual thermostats in process, each
// with its DeviceBridge (session, telemetry journal, broker connection) as `qm7350ctl serve`
// runs them, telemetry every second through a mosquitto on 127.0.0.1, and a subscriber to
// every telemetry topic. Printed, at device speed and at 10x (the devices' clocks run ten
// times as fast, so ten lines a second each):
//  - the CPU of the bridge: the process's, less the subscriber's thread (the virtual
//    thermostats' models are in it);
//  - the latency from the session taking a telemetry frame to the subscriber receiving its
//    message, p50 and p99;
//  - and, at device speed, the CPU of the same sessions and virtual thermostats without a
//    broker, the part of the figure that is not the bridge's publishing.
// Usage: qm7350_bench_bridge [--short]

#include "AppLinkEnvironment.h"
#include "BenchLoop.h"
#include "BridgedLab.h"
#include "BrokerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <mosquitto.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace qm;
using namespace qm::bench;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kDevices = 50;
constexpr int kPeriodTenths = 10;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id{};
    timespec t{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &t) != 0)
        return 0;
    return t.tv_sec + t.tv_nsec / 1e9;
}

// A frame's key: the device's index and its device time.
using FrameKey = std::pair<int, std::int32_t>;

// Stamps of both ends, from two threads.
struct Stamps {
    std::mutex lock;
    std::map<FrameKey, std::int64_t> taken;    // the session took the frame
    std::map<FrameKey, std::int64_t> received; // the subscriber got its message
    bool recording = false;

    void Note(std::map<FrameKey, std::int64_t>& side, const FrameKey& key) {
        const std::int64_t now = NowNs();
        std::lock_guard guard(lock);
        if (recording)
            side.emplace(key, now);
    }
    std::vector<double> LatenciesMs() {
        std::lock_guard guard(lock);
        std::vector<double> latencies;
        for (const auto& [key, at] : received)
            if (const auto it = taken.find(key); it != taken.end())
                latencies.push_back(static_cast<double>(at - it->second) / 1e6);
        return latencies;
    }
};

// "qm7350/B017/telemetry" gives 17; its payload's "device_time".
FrameKey KeyOf(const char* topic, const char* payload, int length) {
    const char* id = std::strchr(topic, '/');
    const int device = id ? std::atoi(id + 2) : -1;
    const std::string text(payload, static_cast<std::size_t>(length));
    const std::size_t at = text.find("\"device_time\":");
    const int deviceTime = at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 14);
    return {device, deviceTime};
}

// Subscribes to every device's telemetry on a thread of its own, whose CPU is not the bridge's.
class Subscriber {
public:
    Subscriber(int port, Stamps& stamps) : stamps_(stamps) {
        mosq_ = mosquitto_new(nullptr, true, this);
        mosquitto_username_pw_set(mosq_, test::kReaderUser, test::kReaderPassword);
        mosquitto_message_callback_set(
            mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto& s = *static_cast<Subscriber*>(self);
                const FrameKey key =
                    KeyOf(m->topic, static_cast<const char*>(m->payload), m->payloadlen);
                s.stamps_.Note(s.stamps_.received, key);
            });
        ok_ = mosquitto_connect(mosq_, "127.0.0.1", port, 10) == MOSQ_ERR_SUCCESS &&
              mosquitto_subscribe(mosq_, nullptr, "qm7350/+/telemetry", 0) == MOSQ_ERR_SUCCESS;
        if (ok_)
            thread_ = std::thread([this] { mosquitto_loop_forever(mosq_, 100, 1); });
    }
    ~Subscriber() {
        mosquitto_disconnect(mosq_);
        if (thread_.joinable())
            thread_.join();
        mosquitto_destroy(mosq_);
    }
    bool Ok() const { return ok_; }
    double CpuSeconds() {
        return thread_.joinable() ? ThreadCpuSeconds(thread_.native_handle()) : 0;
    }

private:
    Stamps& stamps_;
    mosquitto* mosq_ = nullptr;
    bool ok_ = false;
    std::thread thread_;
};

// The part of the bridge's CPU that is not the broker's: the same sessions, journals and
// virtual thermostats, with telemetry on, and nothing published.
void RunSessionsOnly(int seconds, const LinkEnvironment& environment, const QString& folder) {
    struct Plain {
        std::unique_ptr<sim::VirtualThermostat> device;
        std::unique_ptr<ThermostatSession> session;
    };
    std::vector<Plain> plains(kDevices);
    for (Plain& p : plains) {
        p.device = std::make_unique<sim::VirtualThermostat>();
        p.session = std::make_unique<ThermostatSession>(p.device->driver(), environment);
        ThermostatSession& session = *p.session;
        session.SetTelemetryJournal(true, folder);
        QObject::connect(&session, &ThermostatSession::sessionStarted, &session,
                         [&session] { session.SetTelemetry(true, kPeriodTenths / 10.0); });
        session.Start();
    }
    ProcessFor(5000);
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = SteadyClock::now();
    ProcessFor(seconds * 1000);
    const double wall = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
    std::printf("the same %d sessions and virtual thermostats without a broker: %.2f %% of a "
                "core\n",
                kDevices, 100.0 * (ProcessCpuSeconds() - cpuStart) / wall);
    for (Plain& p : plains)
        p.session->End();
    ProcessFor(1000);
}

void RunAt(double timeScale, int seconds, int port, const LinkEnvironment& environment,
           const QString& journalFolder) {
    Stamps stamps;
    Subscriber subscriber(port, stamps);
    if (!subscriber.Ok()) {
        std::printf("the subscriber did not connect\n");
        return;
    }
    auto lab = std::make_unique<BridgedLab>(kDevices, timeScale, port, environment, journalFolder,
                                            [&stamps](int i, const TelemetrySample& s) {
                                                stamps.Note(stamps.taken, {i, s.record.deviceTime});
                                            });
    const int online = lab->AwaitOnline();
    ProcessFor(3000); // every device streaming
    {
        std::lock_guard guard(stamps.lock);
        stamps.recording = true;
    }
    const double cpuStart = ProcessCpuSeconds() - subscriber.CpuSeconds();
    const auto wallStart = SteadyClock::now();
    ProcessFor(seconds * 1000);
    const double wall = std::chrono::duration<double>(SteadyClock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - subscriber.CpuSeconds() - cpuStart;
    {
        std::lock_guard guard(stamps.lock);
        stamps.recording = false;
    }
    ProcessFor(500); // the last messages in flight
    const std::vector<double> latencies = stamps.LatenciesMs();
    std::size_t taken = 0;
    {
        std::lock_guard guard(stamps.lock);
        taken = stamps.taken.size();
    }
    std::printf("%d thermostats at %gx (%.0f lines/s), %d s: bridge CPU %.2f %% of a core "
                "(goal <= 5 %% at 1x); session to subscriber p50 %.2f ms, p99 %.2f ms "
                "(goal: p99 <= 20 ms), %zu lines of %zu taken, %d of %d online\n",
                kDevices, timeScale, kDevices * timeScale * 10.0 / kPeriodTenths, seconds,
                100.0 * cpu / wall, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                latencies.size(), taken, online, kDevices);
    lab.reset();
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int seconds = quick ? 5 : 60;
    mosquitto_lib_init();

    QTemporaryDir folder;
    test::TestBroker broker; // with users and an ACL, as a lab's
    if (!broker.Start()) {
        std::printf("mosquitto did not start (package mosquitto): %s\n", qPrintable(broker.Log()));
        return 1;
    }
    const int port = broker.Port();

    AppLinkEnvironment environment;
    RunAt(1.0, seconds, port, environment, folder.filePath("Telemetry"));
    RunAt(10.0, seconds, port, environment, folder.filePath("Telemetry"));
    RunSessionsOnly(seconds, environment, folder.filePath("Telemetry"));

    mosquitto_lib_cleanup();
    return 0;
}
