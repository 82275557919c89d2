// Session benchmarks in the real window, offscreen, on the virtual thermostat:
//  - latency from a status frame's last byte reaching the link to its journal row (1000 reports)
//  - cost of appending journal rows at 1,000 and at 100,000 rows
//  - CPU use of an open session without telemetry
// Usage: qm7350_bench_session [idle seconds, default 60]

#include "AppLinkEnvironment.h"
#include "Clock.h"
#include "Journal.h"
#include "SessionController.h"
#include "SimDriver.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "Thermostat.h"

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
#include <memory>
#include <vector>

using namespace qm;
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

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

void ProcessUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void ReportLatency(TfrmThermostat& window, sim::ManualClock& clock, TimedDriver& driver) {
    JournalModel& mem = *window.JournalPage->mem;
    std::int64_t shownNs = 0;
    QObject::connect(&mem, &QAbstractItemModel::rowsInserted, &mem,
                     [&shownNs] { shownNs = NowNs(); });
    std::vector<double> latencies;
    for (int i = 0; i < 1000; ++i) {
        const int rows = mem.rowCount();
        clock.advance(sim::Thermostat::kStatusInterval);
        ProcessUntil([&] { return mem.rowCount() > rows; });
        latencies.push_back(static_cast<double>(shownNs - driver.lastReadNs) / 1e6);
    }
    std::printf("report to journal row: median %.2f ms, p99 %.2f ms (goal: p99 <= 1 ms)\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99));
}

void ReportAppendCost() {
    QWidget sheet;
    Journal journal(&sheet, QColor(255, 213, 213));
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
    for (int thousand = 1; thousand < 100; ++thousand)
        last = appendThousand();
    std::printf("journal append, 1000 rows: first thousand %.1f ms, at 100,000 rows %.1f ms "
                "(ratio %.2f, goal <= 1.5)\n",
                first, last, last / first);
}

void ReportIdleCpu(int seconds) {
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("open session without telemetry: %.3f %% of a core over %d s (goal <= 0.1 %%)\n",
                100.0 * (CpuSeconds() - cpuStart) / wall, seconds);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    QTemporaryDir dir;
    AppStartup().UseLogEvents = false;

    sim::ManualClock clock;
    sim::Thermostat device;
    TimedDriver driver(device, clock);
    AppLinkEnvironment environment;
    auto window = std::make_unique<TfrmThermostat>();
    auto dm = std::make_unique<TDM>(*window, driver, environment);
    dm->AppStorage.SetFileName(dir.filePath(QStringLiteral("qm7350.cfg")));
    window->SetDataModule(*dm);
    window->show();
    window->AdvShapeButton1->click();
    ProcessUntil([&] { return !window->Session->Starting(); });
    if (!window->sessionRunning) {
        std::printf("no session\n");
        return 1;
    }
    ReportLatency(*window, clock, driver);
    ReportIdleCpu(idleSeconds);
    ReportAppendCost();
    window.reset();
    dm.reset();
    return 0;
}
