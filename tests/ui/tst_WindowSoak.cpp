// The window through a hundred cable pulls and plug-backs with telemetry on, offscreen, against
// the virtual thermostat on a manual clock. The test runs the polling tick itself right after
// each pull and each plug-back, so every loss and every recovery falls into a tick it knows.

#include "AppLinkEnvironment.h"
#include "Clock.h"
#include "Journal.h"
#include "JournalModel.h"
#include "Lamp.h"
#include "Messages.h"
#include "RegulationStrip.h"
#include "SessionController.h"
#include "SimDriver.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "Thermostat.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcustomplot.h>

#include <cstdio>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The runtime's own count of live heap bytes (its header is not installed with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace qm;

namespace {

constexpr int kCycles = 100;
constexpr int kWarmUpCycles = 10;
constexpr int kGenerousMs = 10000; // matters only when a test fails

int CountEntries(const char* folder) {
    return static_cast<int>(QDir(QString::fromLatin1(folder))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .size());
}

// Bytes the program holds on its heap now. AddressSanitizer keeps freed blocks in quarantine,
// so there its own count of live blocks is asked.
long long LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// Resident pages; printed only: the sanitizers' allocator keeps freed memory for a while.
long ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

// What could pile up per cycle in the window, the link or the process.
struct Census {
    int windowObjects = 0;
    int moduleObjects = 0;
    int threads = 0;
    int descriptors = 0;
    int journalRows = 0;
    int curvePoints = 0;
    long long heapBytes = 0;
    long residentKiB = 0;
};

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_WindowSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hundredCablePullsLeaveALiveSessionAndNothingPiledUp();

private:
    QTemporaryDir dir_;
};

void tst_WindowSoak::initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
    AppStartup().EventLogFileName = dir_.filePath(QStringLiteral("Log/EventLog.log"));
    AppStartup().UseLogEvents = false;
    AppStartup().AppDataPath = dir_.path(); // the telemetry journal's folder
}

void tst_WindowSoak::hundredCablePullsLeaveALiveSessionAndNothingPiledUp() {
    sim::ManualClock clock;
    sim::Thermostat device;
    sim::SimDriver driver(device, clock);
    AppLinkEnvironment environment;
    // The window goes first, as in the program: the data module outlives it.
    std::unique_ptr<TDM> dm;
    auto window = std::make_unique<TfrmThermostat>();
    dm = std::make_unique<TDM>(*window, driver, environment);
    dm->AppStorage.SetFileName(dir_.filePath(QStringLiteral("qm7350.cfg")));
    NXLInterface& link = *dm->Link;
    LinkTiming timing;
    timing.pollMs = 2;
    timing.identityWindowMs = 200;
    link.SetTiming(timing);
    const QString logFile = dir_.filePath(QStringLiteral("Log/exchange.log"));
    link.SetLogDevice(true);
    link.SetLogFileName(logFile.toStdString());
    link.CreateExchangeLog();
    window->SetDataModule(*dm);
    window->Session->SetReplyWaitMs(100);
    window->show();

    window->AdvShapeButton1->click();
    QVERIFY(QTest::qWaitFor([&] { return !window->Session->Starting(); }, kGenerousMs));
    QVERIFY(window->sessionRunning);
    const QString caption = window->DeviceCaptionText();
    window->Strip->spinTelemetryPeriod->setValue(1.0); // the shortest period
    window->Strip->cbTelemetry->setChecked(true);
    QVERIFY(QTest::qWaitFor([&] { return device.snapshot().telemetryOn; }, kGenerousMs));

    auto* chart = window->findChild<QCustomPlot*>(QStringLiteral("Chart2"));
    QVERIFY(chart);
    // A second of device time at a time, until the curve has a new point.
    const auto curveGrows = [&] {
        const int before = chart->graph(0)->dataCount();
        return QTest::qWaitFor(
            [&] {
                clock.advance(1000);
                return chart->graph(0)->dataCount() > before;
            },
            kGenerousMs);
    };
    const auto census = [&] {
        return Census{static_cast<int>(window->findChildren<QObject*>().size()),
                      static_cast<int>(dm->findChildren<QObject*>().size()),
                      CountEntries("/proc/self/task"),
                      CountEntries("/proc/self/fd"),
                      window->JournalPage->mem->rowCount(),
                      chart->graph(0)->dataCount(),
                      LiveHeapBytes(),
                      ResidentKiB()};
    };

    Census warm;
    long long keptByReconnections = 0; // heap after each reconnection minus before its pull
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        QVERIFY2(curveGrows(), qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        const long long heapBeforePull = LiveHeapBytes();
        driver.pullCable();
        window->Session->ReadTimerTimer();
        QVERIFY(window->linkLost);
        QVERIFY(!window->LED_Connect->IsOn());
        clock.advance(2000); // the device goes on alone; what it sends meanwhile is lost
        driver.plugCable();
        window->Session->ReadTimerTimer();
        QVERIFY2(!window->linkLost, qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        window->Session->ReadTimerTimer(); // the tick after a recovery lights the lamp
        QVERIFY(window->LED_Connect->IsOn());
        QCOMPARE(window->DeviceCaptionText(), caption);
        if (cycle > kWarmUpCycles)
            keptByReconnections += LiveHeapBytes() - heapBeforePull;
        if (cycle == kWarmUpCycles)
            warm = census();
    }
    QVERIFY2(curveGrows(), "the curve goes on after the last recovery");
    const Census end = census();
    const int measured = kCycles - kWarmUpCycles;

    // The session goes on: a set point saved on the strip reaches the device.
    QVERIFY(window->sessionRunning);
    QVERIFY(link.IsSessionActive());
    window->Strip->edSetPoint->setValue(31.5);
    window->Strip->btSetPointSave->click();
    QVERIFY(
        QTest::qWaitFor([&] { return device.snapshot().status.setPoint == 31.5; }, kGenerousMs));

    const QString log = ReadAll(logFile);
    const int losses = log.count(QStringLiteral("[Main line 413] ") + caption + LoadStr2(9));
    const int recoveries = log.count(QStringLiteral("[Main line 424] ") + caption + LoadStr2(10));
    std::printf(
        "window soak: %d cable pulls, %d loss and %d recovery entries in the exchange log\n",
        kCycles, losses, recoveries);
    std::printf("window soak: after %d cycles / after %d: window objects %d / %d, data module "
                "objects %d / %d, threads %d / %d, file descriptors %d / %d\n",
                kWarmUpCycles, kCycles, warm.windowObjects, end.windowObjects, warm.moduleObjects,
                end.moduleObjects, warm.threads, end.threads, warm.descriptors, end.descriptors);
    std::printf("window soak: journal rows %d / %d, curve points %d / %d, live heap bytes %lld / "
                "%lld, resident KiB %ld / %ld\n",
                warm.journalRows, end.journalRows, warm.curvePoints, end.curvePoints,
                warm.heapBytes, end.heapBytes, warm.residentKiB, end.residentKiB);
    std::printf("window soak: heap growth per cycle %lld bytes (received data included), kept "
                "by the reconnection itself %lld bytes per cycle\n",
                (end.heapBytes - warm.heapBytes) / measured, keptByReconnections / measured);
    QCOMPARE(losses, kCycles);
    QCOMPARE(recoveries, kCycles);
    QCOMPARE(log.count(LoadStr2(9)), kCycles);
    QCOMPARE(log.count(LoadStr2(10)), kCycles);
    // Ninety cycles after the warm-up: nothing may grow with the count of reconnections.
    QCOMPARE(end.windowObjects, warm.windowObjects);
    QCOMPARE(end.moduleObjects, warm.moduleObjects);
    QCOMPARE(end.threads, warm.threads);
    QCOMPARE(end.descriptors, warm.descriptors);
    // Close, Open and the window's recovery replace what they hold; a few bytes of slack for
    // the allocator's bookkeeping, far below a thread's or a frame buffer's worth.
    QVERIFY2(keptByReconnections / measured <= 64, "the heap grows with every reconnection");
    // The whole cycle keeps its few received lines (terminal, curves, CSV table); the
    // containers grow in steps, so only a generous bound.
    QVERIFY2((end.heapBytes - warm.heapBytes) / measured < 16 * 1024, "the heap grows per cycle");

    window->AdvShapeButton1->click(); // ends the session
    QVERIFY(!window->sessionRunning);
}

QTEST_MAIN(tst_WindowSoak)
#include "tst_WindowSoak.moc"
