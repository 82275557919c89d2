// SPDX-License-Identifier: GPL-3.0-or-later
// Session benchmarks in the real window, offscreen, on the virtual thermostat with the program's
// own time constants:
//  - latency from a status frame's last byte reaching the link to its journal row (1000 reports,
//    each to a window that has shown the one before, as reports come 10 s apart; the device's
//    clock moves on its own thread), and the part of it after the session's thread woke
//  - CPU use of an open session without telemetry over SECONDS, the device sending its status
//    report every 10 s (its clock is moved on by 10 s every 10 s)
//  - cost of appending journal rows at 1,000 and at 100,000 rows
//  - the largest gap of the window's event loop during a start, reopen attempts and the end
//    against a silent device, at the link's own 10 s identity window
// Usage: qm7350_bench_session [--short | SECONDS]   (idle seconds, default 60; --short: 100
// reports, 3 s idle, journal rows up to 10,000)
// Goals: report p99 at most 1 ms; idle at most 0.1 % of a core; append ratio at most 1.5;
// largest gap at most 100 ms.

#include "AppLinkEnvironment.h"
#include "BenchLoop.h"
#include "Clock.h"
#include "Journal.h"
#include "JournalModel.h"
#include "LoopGapWatch.h"
#include "SimDriver.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "Thermostat.h"
#include "ThermostatSession.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace qm;
using bench::Percentile;
using bench::RunUntil;
using Clock = std::chrono::steady_clock;

namespace {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Notes when the link last read bytes from the device.
class TimedDriver : public sim::SimDriver {
public:
    using SimDriver::SimDriver;
    DriverStatus Read(DriverHandle handle, void* buffer, std::uint32_t toRead,
                      std::uint32_t* bytesRead) override {
        const DriverStatus status = SimDriver::Read(handle, buffer, toRead, bytesRead);
        if (status == DRV_OK && *bytesRead > 0)
            lastReadNs = NowNs();
        return status;
    }
    std::atomic<std::int64_t> lastReadNs{0};
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct Usage {
    double cpuSeconds = 0; // user and system
    long wakeUps = 0;      // voluntary context switches
};

Usage UsageOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_nvcsw};
}

// Its own timer ends the wait: the session's tick no longer wakes the loop every 50 ms.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window and its data module on the virtual thermostat, joined as start-up joins them.
struct Rig {
    explicit Rig(const QString& folder) {
        window =
            std::make_unique<TfrmThermostat>(WindowSettings{folder, QString(), false, QLocale()});
        dm = std::make_unique<TDM>(*window, driver, environment);
        dm->SetAppDataPath(folder);
        dm->AppStorage().SetFileName(folder + QStringLiteral("/qm7350.cfg"));
        window->SetDataModule(*dm);
        window->show();
    }
    ~Rig() {
        window.reset(); // the data module outlives the window, as in the program
        dm.reset();
    }
    ThermostatSession& Session() const { return *dm->Session(); }
    void Click() const {
        window->findChild<QToolButton*>(QStringLiteral("AdvShapeButton1"))->click();
    }
    bool Start() {
        Click();
        return RunUntil([this] { return Session().Running() && !Session().Starting(); });
    }
    bool WaitClosed() const {
        return RunUntil([this] { return !Session().Link().IsOpened(); });
    }

    sim::ManualClock clock;
    sim::Thermostat device;
    TimedDriver driver{device, clock};
    AppLinkEnvironment environment;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmThermostat> window;
};

// When the session's thread began on a call posted to the session (the link's report) and when
// a row was shown: a report's time splits into waking the thread (the system's scheduling) and
// the program's work.
class RowTimes : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            calledNs = NowNs();
        return QObject::eventFilter(watched, event);
    }
    std::int64_t calledNs = 0;
    std::int64_t shownNs = 0;
    std::int64_t shownCalledNs = 0;
};

void ReportLatency(Rig& rig, int reports) {
    JournalModel& mem = *rig.window->findChild<JournalModel*>(QStringLiteral("mem"));
    RowTimes times;
    rig.Session().installEventFilter(&times);
    QObject::connect(&mem, &QAbstractItemModel::rowsInserted, &times, [&times] {
        times.shownNs = NowNs();
        times.shownCalledNs = times.calledNs;
    });
    std::vector<double> latencies, work;
    int slowWakeUps = 0;
    for (int i = 0; i < reports; ++i) {
        RunFor(10); // the window shows the last report before the next one comes
        const int rows = mem.rowCount();
        // The device's time moves on its own thread, as a real device runs beside the program:
        // the window's thread waits in its event loop when the report comes.
        std::thread device([&rig] { rig.clock.advance(sim::Thermostat::kStatusInterval); });
        const bool shown = RunUntil([&] { return mem.rowCount() > rows; });
        device.join();
        if (!shown) {
            std::printf("report to journal row: report %d never reached the journal\n", i + 1);
            break;
        }
        const std::int64_t readNs = rig.driver.lastReadNs;
        latencies.push_back(static_cast<double>(times.shownNs - readNs) / 1e6);
        const std::int64_t startNs = std::max(readNs, times.shownCalledNs);
        work.push_back(static_cast<double>(times.shownNs - startNs) / 1e6);
        slowWakeUps += startNs - readNs > 1'000'000 ? 1 : 0;
    }
    rig.Session().removeEventFilter(&times);
    if (latencies.empty())
        return;
    std::printf("report to journal row (%zu reports): median %.3f ms, p99 %.3f ms, largest "
                "%.3f ms (goal: p99 <= 1 ms); from the session's call on its thread: median %.3f "
                "ms, p99 %.3f ms; late wake-ups of the thread (over 1 ms): %d\n",
                latencies.size(), Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                Percentile(latencies, 1.0), Percentile(work, 0.5), Percentile(work, 0.99),
                slowWakeUps);
}

// The device's clock runs on in steps of its status interval, so it reports as in real time.
void ReportIdleCpu(Rig& rig, int seconds) {
    QTimer deviceTime;
    QObject::connect(&deviceTime, &QTimer::timeout,
                     [&rig] { rig.clock.advance(sim::Thermostat::kStatusInterval); });
    deviceTime.start(static_cast<int>(sim::Thermostat::kStatusInterval));
    const Usage process = UsageOf(RUSAGE_SELF), window = UsageOf(RUSAGE_THREAD);
    const auto start = Clock::now();
    RunFor(seconds * 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage processEnd = UsageOf(RUSAGE_SELF), windowEnd = UsageOf(RUSAGE_THREAD);
    std::printf("open session without telemetry over %d s: %.3f %% of a core (goal <= 0.1 %%); "
                "window thread %.3f %%, %.1f wake-ups per second\n",
                seconds, 100.0 * (processEnd.cpuSeconds - process.cpuSeconds) / wall,
                100.0 * (windowEnd.cpuSeconds - window.cpuSeconds) / wall,
                static_cast<double>(windowEnd.wakeUps - window.wakeUps) / wall);
}

void ReportAppendCost(int thousands) {
    QWidget sheet;
    Journal journal(&sheet, TfrmThermostat::ErrorColor());
    sheet.resize(774, 300);
    sheet.show();
    JournalRow row;
    row.Date = QDateTime::currentDateTime();
    row.DeviceStatus = QStringLiteral("0x0040");
    row.Text = QStringLiteral("управление с компьютера; ");
    const auto appendThousand = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            journal.Append(row);
        QCoreApplication::processEvents();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double first = appendThousand();
    double last = 0;
    for (int thousand = 1; thousand < thousands; ++thousand)
        last = appendThousand();
    std::printf("journal append, 1000 rows: first thousand %.1f ms, at %d,000 rows %.1f ms "
                "(ratio %.2f, goal <= 1.5)\n",
                first, thousands, last, last / first);
}

// As an operator meets a silent device, from an ended session: a start cut short, a session whose
// cable is pulled and plugged back into the device gone silent, then the end. Every wait for the
// device runs on the session's worker.
bool ReportLoopGap(Rig& rig) {
    const auto failed = [&rig](const char* step) {
        const DeviceState& state = rig.Session().State();
        std::printf("against the silent device: %s (link state %d, starting %d, running %d)\n",
                    step, static_cast<int>(state.link), state.starting, state.sessionRunning);
        return false;
    };
    rig.Click(); // the session of the figures above ends
    if (!rig.WaitClosed())
        return failed("the session did not end");
    test::LoopGapWatch watch;
    watch.Start();
    rig.device.setSilent(true);
    rig.Click();
    RunFor(1000);
    if (rig.Session().State().link != LinkState::Connecting)
        return failed("the start did not wait for the device");
    rig.Click();
    if (!rig.WaitClosed())
        return failed("the start cut short did not close the link");
    rig.device.setSilent(false);
    if (!rig.Start())
        return failed("the session did not start again");
    rig.device.setSilent(true);
    rig.driver.pullCable();
    RunFor(1000);
    rig.driver.plugCable();
    RunFor(1000);
    if (rig.Session().State().link != LinkState::Reconnecting)
        return failed("the session did not try to reopen the link");
    rig.Click();
    if (!rig.WaitClosed())
        return failed("the end did not close the link");
    RunFor(50);
    std::printf("window event loop: largest gap %lld ms during a start, reopen attempts and the "
                "end against a silent device, identity window %d ms (goal <= 100 ms)\n",
                static_cast<long long>(watch.LargestMs()), LinkTiming{}.identityWindowMs);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int idleSeconds = quick ? 3 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    QTemporaryDir dir;
    AppStartup().UseLogEvents = false;

    Rig rig(dir.path());
    if (!rig.Start()) {
        std::printf("no session\n");
        return 1;
    }
    ReportLatency(rig, quick ? 100 : 1000);
    ReportIdleCpu(rig, idleSeconds);
    ReportAppendCost(quick ? 10 : 100);
    return ReportLoopGap(rig) ? 0 : 1;
}
