// SPDX-License-Identifier: GPL-3.0-or-later
// A week of one-second telemetry (604,800 lines) from a scripted device through the session
// into the real window, offscreen, with the telemetry journal on and the monitor page shown.
// Prints the window thread's CPU time per line (the session's drain, the journal, the charts,
// the tables, the terminal) over the first and the last 10,000 lines, the process's resident
// memory at the end, one full redraw of the monitor chart and the time to write the whole CSV
// file.
// Usage: qm7350_bench_telemetry [--short]   (--short: a tenth of a week)
//
// Goals: flat cost per line (last at most 1.5 times the first), at most 150 MB resident, a
// redraw within 30 ms, the file within 1 s.

#include "BenchLoop.h"
#include "FakeDriver.h"
#include "FakeEnvironment.h"
#include "Ribbon.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TelemetryMonitor.h"
#include "TfrmThermostat.h"
#include "ThermostatSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace qm;
using bench::RunUntil;
using bench::ThreadCpuMs;

namespace {

constexpr int kWeek = 604800;
constexpr int kBatch = 1000; // lines the device sends in one burst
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

    // A device that names itself and then only streams.
    test::FakeDriver driver;
    driver.SetReply("03", "03 <03 QM7350 FW 2.14 SN 004711;\r\n");
    test::FakeEnvironment environment;
    // The window goes first, as in the program: the data module outlives it.
    std::unique_ptr<TDM> dm;
    TfrmThermostat window(WindowSettings{dir.path(), QString(), false, QLocale()});
    dm = std::make_unique<TDM>(window, driver, environment);
    dm->SetAppDataPath(dir.path());
    dm->ReadFromAppStorage(); // the telemetry journal in the data folder, as the program has it
    ThermostatSession& session = *dm->Session();
    session.Link().SetTiming(LinkTiming{200, 200, 2});
    ThermostatSession::Timing timing;
    timing.replyWaitMs = 30; // the scripted device answers none of the start's requests
    session.SetTiming(timing);
    window.SetDataModule(*dm);
    window.resize(1024, 768);
    window.show();
    Ribbon& ribbon = *window.findChild<Ribbon*>(QStringLiteral("ToolBarPager"));
    ribbon.SetActivePage(ribbon.IndexOf(window.findChild<QWidget*>(QStringLiteral("Monitor"))));
    TelemetryMonitor& monitor =
        *window.findChild<TelemetryMonitor*>(QStringLiteral("TelemetryMonitor"));

    session.Start();
    if (!RunUntil([&] { return session.Running() && !session.Starting(); })) {
        std::fprintf(stderr, "the session did not start\n");
        return 1;
    }
    int received = 0;
    QObject::connect(&session, &ThermostatSession::telemetryReceived, [&received] { ++received; });
    session.Link().telemetryStream = true;

    double firstMs = 0.0, lastMs = 0.0;
    for (int sent = 0; sent < lines; sent += kBatch) {
        const double cpuStart = ThreadCpuMs();
        driver.Feed(Batch(sent + 1));
        if (!RunUntil([&] { return received >= sent + kBatch; })) {
            std::fprintf(stderr, "the window received %d of %d lines\n", received, sent + kBatch);
            return 1;
        }
        const double ms = ThreadCpuMs() - cpuStart;
        if (sent < kWindow)
            firstMs += ms;
        if (sent >= lines - kWindow)
            lastMs += ms;
    }

    QElapsedTimer clock;
    clock.start();
    monitor.Charts().ReplotNow();
    const double replotMs = clock.nsecsElapsed() / 1e6;

    clock.start();
    QString error;
    const bool written = WriteWholeFile(dir.filePath("week.csv"),
                                        monitor.Tables().FileText(CsvLayout::Simple), &error);
    const double csvMs = clock.nsecsElapsed() / 1e6;

    std::printf("lines received:                %d\n", lines);
    std::printf("window thread per line, first %d: %.2f us\n", kWindow, firstMs * 1000.0 / kWindow);
    std::printf("window thread per line, last %d:  %.2f us (goal: at most 1.5 x the first)\n",
                kWindow, lastMs * 1000.0 / kWindow);
    std::printf("resident memory at the end:    %.1f MB (goal <= 150 MB)\n",
                ResidentKiB() / 1024.0);
    std::printf("full redraw of the monitor:    %.1f ms (goal <= 30 ms)\n", replotMs);
    std::printf("CSV file of %d rows:       %.1f ms%s (goal <= 1000 ms)\n", lines, csvMs,
                written ? "" : qPrintable(QStringLiteral(" (failed: %1)").arg(error)));
    return 0;
}
