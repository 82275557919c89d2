// A week of one-second telemetry (604,800 lines) through the real drain into the real window,
// offscreen. Prints the drain's cost per line over the first and the last 10,000 lines, the
// process's resident memory at the end, one full redraw of the monitor chart and the time to
// write the whole CSV file.
// Usage: qm7350_bench_telemetry [--short]   (--short: a tenth of a week)
//
// Goals: flat cost per line (last at most 1.5 times the first), at most 150 MB resident, a
// redraw within 30 ms, the file within 1 s.

#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "ReplyDrain.h"
#include "Ribbon.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TelemetryMonitor.h"
#include "TfrmThermostat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

using namespace qm;

namespace {

constexpr int kWeek = 604800;
constexpr int kBatch = 1000; // lines the device sends between two drains
constexpr int kWindow = 10000;

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

std::string Batch(int first) {
    std::string text;
    for (int t = first; t < first + kBatch; ++t) {
        const double tMain = 25.0 + 5.0 * std::sin(t / 3600.0);
        char line[64];
        std::snprintf(line, sizeof line, "{ %d 22.5 31.0 %.2f }", t, tMain);
        text += line;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 && std::strcmp(argv[1], "--short") == 0 ? kWeek / 10 : kWeek;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    AppStartup().UseLogEvents = false;
    AppStartup().AppDataPath = dir.path();

    test::FakeDriver driver;
    driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
    test::FakeEnvironment environment;
    TfrmThermostat window;
    TDM dm(window, driver, environment);
    window.SetDataModule(dm);
    window.resize(1024, 768);
    window.show();
    window.ToolBarPager->SetActivePage(window.ToolBarPager->IndexOf(window.Monitor));

    NXLInterface& link = *dm.Link;
    link.SetTiming(LinkTiming{200, 200, 2});
    if (!link.Open()) {
        std::fprintf(stderr, "the link did not open\n");
        return 1;
    }
    std::mutex mutex;
    std::condition_variable framed;
    int frames = 0;
    link.SetReportCallback([&] {
        std::lock_guard lock(mutex);
        ++frames;
        framed.notify_all();
    });
    link.telemetryStream = true;

    double firstMs = 0.0, lastMs = 0.0;
    QElapsedTimer clock;
    for (int sent = 0; sent < lines; sent += kBatch) {
        {
            std::unique_lock lock(mutex);
            driver.Feed(Batch(sent + 1));
            framed.wait(lock, [&] { return frames >= sent + kBatch; });
        }
        clock.start();
        window.Drain().Drain(link);
        app.processEvents(); // the coalesced redraws that are due
        const double ms = clock.nsecsElapsed() / 1e6;
        if (sent < kWindow)
            firstMs += ms;
        if (sent >= lines - kWindow)
            lastMs += ms;
    }
    link.SetReportCallback(nullptr);

    clock.start();
    window.Telemetry().Charts().ReplotNow();
    const double replotMs = clock.nsecsElapsed() / 1e6;

    clock.start();
    QString error;
    const bool written = WriteWholeFile(
        dir.filePath("week.csv"), window.Telemetry().Tables().FileText(CsvLayout::Simple), &error);
    const double csvMs = clock.nsecsElapsed() / 1e6;

    std::printf("lines drained:                 %d\n", lines);
    std::printf("per line, first %d:        %.2f us\n", kWindow, firstMs * 1000.0 / kWindow);
    std::printf("per line, last %d:         %.2f us\n", kWindow, lastMs * 1000.0 / kWindow);
    std::printf("resident memory at the end:    %.1f MB\n", ResidentKiB() / 1024.0);
    std::printf("full redraw of the monitor:    %.1f ms\n", replotMs);
    std::printf("CSV file of %d rows:       %.1f ms%s\n", lines, csvMs,
                written ? "" : qPrintable(QStringLiteral(" (failed: %1)").arg(error)));
    return 0;
}
